/*
 * Answers a test's dialogs from a queue of expectations, front first. Each expect call appends one
 * entry, and each dialog the program shows takes the front entry only when it is of the same kind;
 * otherwise it throws UnexpectedDialog naming what was shown. Messages are recorded in shown_
 * before any matching, so a test can still read them after the call threw. File choosers are
 * recorded before they take their entry.
 */
#include "platform/ui/scripted_ui.h"

namespace platform::ui {

void ScriptedUi::expectMessage(std::string textPart, Answer answer) {
    expected_.push_back({Kind::Message, std::move(textPart), answer, {}, {}});
}

void ScriptedUi::expectForm(std::string formType, std::function<FormResult(Form&)> act) {
    expected_.push_back({Kind::Form, std::move(formType), Answer::Ok, std::move(act), {}});
}

void ScriptedUi::expectOpenFile(std::optional<std::string> path) {
    expected_.push_back({Kind::OpenFile, "", Answer::Ok, {}, std::move(path)});
}

void ScriptedUi::expectSaveFile(std::optional<std::string> path) {
    expected_.push_back({Kind::SaveFile, "", Answer::Ok, {}, std::move(path)});
}

bool ScriptedUi::sawMessageContaining(std::string_view part) const {
    for (const auto& s : shown_)
        if (s.text.find(part) != std::string::npos) return true;
    return false;
}

// Shared by every dialog: the front entry must be of this kind. It is moved out and removed, so
// each expectation answers one dialog and no more.
ScriptedUi::Expected ScriptedUi::take(Kind kind, std::string_view what) {
    if (expected_.empty() || expected_.front().kind != kind) {
        throw UnexpectedDialog("unexpected dialog: " + std::string(what));
    }
    Expected e = std::move(expected_.front());
    expected_.pop_front();
    return e;
}

Answer ScriptedUi::showMessage(MessageKind kind, Beep beep, std::string_view text, Buttons buttons,
                               Answer) {
    shown_.push_back({kind, beep, std::string(text)});
    // The test's hook runs before the answer is chosen, so what it does happens while the box
    // would be open.
    if (whileShowing_) whileShowing_(text);
    // Only the front entry is tried, by substring: an expectation for a later message never
    // answers an unexpected one shown before it.
    bool queued = !expected_.empty() && expected_.front().kind == Kind::Message &&
                  text.find(expected_.front().match) != std::string_view::npos;
    // An OK-only box nobody queued is answered Ok without taking an entry, unless strict mode is
    // on; any other unqueued box throws.
    if (!queued && buttons == Buttons::Ok && !strict_) return Answer::Ok;
    if (!queued) throw UnexpectedDialog("unexpected message: " + std::string(text));
    return take(Kind::Message, text).answer;
}

FormResult ScriptedUi::run(Form& form) {
    // A form must match the front entry's type exactly, not by substring as messages do.
    if (expected_.empty() || expected_.front().kind != Kind::Form ||
        expected_.front().match != form.formType()) {
        throw UnexpectedDialog("unexpected form: " + std::string(form.formType()));
    }
    // The test's act decides the result and may change the form's model first.
    return take(Kind::Form, form.formType()).act(form);
}

std::optional<std::string> ScriptedUi::chooseOpenFile(const FileChoice& choice) {
    // Recorded before take, so even a chooser that throws as unexpected shows in fileChoices().
    fileChoices_.push_back(choice);
    return take(Kind::OpenFile, "open file: " + choice.title).path;
}

std::optional<std::string> ScriptedUi::chooseSaveFile(const FileChoice& choice) {
    fileChoices_.push_back(choice);
    return take(Kind::SaveFile, "save file: " + choice.title).path;
}

}  // namespace platform::ui
