#include "zalvort/setup/setup_welcome.h"

#include "zalvort/settings/start_up.h"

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
    if (Tag != splash) {
        okBtnVisible = true;
        // The About box opened over a splash that is still waiting: the timer
        // must not hide it (or start the wizard behind it); its closing does
        // what the splash's closing would have done.
        if (timerEnabled) {
            timerEnabled = false;
            splashPending_ = true;
        }
    } else {
        timerEnabled = true;
    }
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
    if (!visible) return after;
    visible = false;
    after.versionCheck = (Tag == splash || splashPending_) && versionCheckWanted_;
    splashPending_ = false;
    return after;
}

}  // namespace zalvort::setup
