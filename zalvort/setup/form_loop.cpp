/*
 * Shared control helpers and the one loop every setup step runs through. runUntilValid shows a
 * StepForm, turns the pressed button into a step result and hands a fresh Faults to the form's
 * validate. A rejecting answer clears the valid flag, so store runs only after a pass with no
 * fault standing.
 */
#include "zalvort/setup/form_loop.h"

#include "platform/text/numbers.h"

namespace zalvort::setup {

using platform::Beep;
using platform::ui::Answer;
using platform::ui::Buttons;
using platform::ui::FormResult;
using platform::ui::MessageKind;

void RadioGroup::choose(const std::string& line) {
    auto n = platform::text::parseInt(line);
    // Text that does not parse, or a number outside 0 to items.size()-1, leaves nothing chosen:
    // "3" on a three-item group gives -1.
    index = n && *n >= 0 && static_cast<std::size_t>(*n) < items.size() ? static_cast<int>(*n) : -1;
}

bool validFontSize(const Edit& size) {
    // Only all-digit text is parsed, so a sign or space is refused before parseInt sees it.
    auto n =
        platform::text::isDigits(size.text) ? platform::text::parseInt(size.text) : std::nullopt;
    return n && *n > 0;
}

void selectFont(ComboBox& fonts, const std::string& name) {
    fonts.index = fonts.items.empty() ? -1 : 0;
    for (std::size_t i = 0; i < fonts.items.size(); ++i)
        if (fonts.items[i] == name) fonts.index = static_cast<int>(i);
}

void Edit::assign(std::string typed) {
    // Case is changed before the cut, so the limit counts the converted text; maxLength 0 skips
    // the cut.
    if (upperCase) typed = upperAscii(std::move(typed));
    if (maxLength > 0 && typed.size() > maxLength) typed.resize(maxLength);
    text = std::move(typed);
}

std::string upperAscii(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

void Faults::add(std::string_view message) {
    valid_ = false;
    ui_.message(MessageKind::Warning, Beep::Exclamation, message, Buttons::Ok, Answer::Ok);
}

bool Faults::confirm(std::string_view notice) {
    Answer a = ui_.message(MessageKind::Warning, Beep::Exclamation, notice, Buttons::OkCancel,
                           Answer::Cancel);
    // Any answer but OK invalidates the entries, and the call then returns false.
    if (a != Answer::Ok) valid_ = false;
    return a == Answer::Ok;
}

bool Faults::retryOrIgnore(std::string_view warning) {
    Answer a = ui_.message(MessageKind::Warning, Beep::Exclamation, warning, Buttons::RetryIgnore,
                           Answer::Retry);
    if (a != Answer::Ignore) valid_ = false;
    return a == Answer::Ignore;
}

void StepForm::setMode(Mode mode, bool hasBack) {
    bool wizard = mode == Mode::Wizard;
    backBtn.visible = wizard && hasBack;
    nextBtn.visible = wizard;
    okBtn.visible = !wizard;
}

int runUntilValid(platform::ui::Ui& ui, StepForm& form) {
    for (;;) {
        form.activate();
        FormResult shown = ui.run(form);
        // Back counts only while its button is shown; any other result, including Back from a form
        // that hides it, ends the step as cancelled.
        int result = stepCancel;
        if (shown == FormResult::Next || shown == FormResult::Ok)
            result = stepNext;
        else if (shown == FormResult::Back && form.backBtn.visible)
            result = stepBack;
        if (result == stepCancel) {
            ui.stopped("the " + form.title() + " step was cancelled");
            return stepCancel;
        }
        // A new Faults per pass starts valid again, so earlier faults do not linger.
        Faults faults(ui);
        form.validate(faults);
        if (faults.valid()) {
            form.store();
            return result;
        }
        // Without a person the same entries would be refused again and again:
        // the faults were told, and the step ends as if cancelled.
        if (!ui.interactive()) {
            ui.stopped("the entries of the " + form.title() + " step were refused");
            return stepCancel;
        }
    }
}

}  // namespace zalvort::setup
