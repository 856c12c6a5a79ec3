/*
 * Tracks the welcome form's visibility and tells the caller what follows its hiding. A splash tag
 * starts the timer, any other shows OK; the timer's hide asks for the wizard when there are
 * arguments, and only a visible splash's hide asks for the version check.
 */
#include "zalvort/frame/setup_welcome.h"

#include "zalvort/frame/start_up.h"

namespace zalvort::setup {

WelcomeForm::WelcomeForm(bool hasArguments, bool versionCheckWanted)
    : hasArguments_(hasArguments), versionCheckWanted_(versionCheckWanted) {
    Version = std::string("Version ") + versionText + " - Updated " + releaseDate;
    Label3 = "Presort and postage for USPS bulk mail";
}

void WelcomeForm::show(int tag) {
    Tag = tag;
    visible = true;
    FormActivate();
}

void WelcomeForm::FormActivate() {
    if (Tag != splash)
        okBtnVisible = true;
    else
        timerEnabled = true;
}

WelcomeForm::AfterHide WelcomeForm::TimerTimer() {
    timerEnabled = false;
    AfterHide after = FormHide();
    after.startWizard = hasArguments_;
    return after;
}

WelcomeForm::AfterHide WelcomeForm::closeByUser() {
    timerEnabled = false;
    return FormHide();
}

WelcomeForm::AfterHide WelcomeForm::FormHide() {
    AfterHide after;
    // A hide of a form already hidden returns an empty AfterHide, so the version check is asked
    // for once.
    if (!visible) return after;
    visible = false;
    after.versionCheck = Tag == splash && versionCheckWanted_;
    return after;
}

}  // namespace zalvort::setup
