#include "platform/ui/ui.h"

#include <ostream>
#include <utility>

#include "platform/ui/console_ui.h"

namespace platform::ui {

Answer Ui::message(MessageKind kind, Beep beep, std::string_view text, Buttons buttons,
                   Answer safe) {
    if (buttons == Buttons::Ok && *boxesAsDone_ > 0) {
        informDone(kind, beep, text);
        return Answer::Ok;
    }
    // What was kept back while a list was held comes first, once it is let go.
    showHeldBack();
    return showNow(kind, beep, text, buttons, safe);
}

void Ui::informDone(MessageKind kind, Beep beep, std::string_view text) {
    // Only a window stands in the way of another program: a terminal line
    // keeps its place among the run's other lines.
    if (*holds_ > 0 && keepsInformingBack()) {
        heldBack_.push_back({kind, beep, std::string(text)});
        return;
    }
    showHeldBack();
    showNow(kind, beep, text, Buttons::Ok, Answer::Ok);
}

void Ui::warnBeforeWork(std::string_view text, Beep beep) {
    showHeldBack();
    showNow(MessageKind::Warning, beep, text, Buttons::Ok, Answer::Ok);
}

Answer Ui::showNow(MessageKind kind, Beep beep, std::string_view text, Buttons buttons,
                   Answer safe) {
    // A terminal Ui says every box itself. A Ui that only passes its boxes
    // on to another has no terminal of its own, so none is said twice.
    const bool said = boxesSaidOn_ && interactive();
    if (said) tellLine(*boxesSaidOn_, boxesSaidBy_, kind, text);
    const Answer answer = showMessage(kind, beep, text, buttons, safe);
    if (said && buttons != Buttons::Ok) {
        *boxesSaidOn_ << "  (" << answerNote(answer) << ")\n";
        boxesSaidOn_->flush();
    }
    return answer;
}

void Ui::sayBoxShownElsewhere(MessageKind kind, std::string_view text) {
    if (!boxesSaidOn_ || !interactive()) return;
    tellLine(*boxesSaidOn_, boxesSaidBy_, kind, text);
    boxesSaidOn_->flush();
}

void Ui::sayAnswerShownElsewhere(std::string_view answer) {
    if (!boxesSaidOn_ || !interactive()) return;
    *boxesSaidOn_ << "  (answered " << answer << ")\n";
    boxesSaidOn_->flush();
}

std::string Ui::answerNote(Answer answer) const {
    return "answered " + std::string(toText(answer));
}

std::shared_ptr<void> Ui::holdBackInforming() {
    ++*holds_;
    return std::shared_ptr<void>(nullptr, [holds = holds_](void*) { --*holds; });
}

std::shared_ptr<void> Ui::treatBoxesAsDone() {
    ++*boxesAsDone_;
    return std::shared_ptr<void>(nullptr, [count = boxesAsDone_](void*) { --*count; });
}

void Ui::showHeldBack() {
    if (*holds_ > 0) return;
    // A box shown here may itself be followed by others kept back meanwhile.
    while (!heldBack_.empty()) {
        HeldBack next = std::move(heldBack_.front());
        heldBack_.erase(heldBack_.begin());
        showNow(next.kind, next.beep, next.text, Buttons::Ok, Answer::Ok);
    }
}

std::string stopLine(const RunTerminal& terminal, std::string_view why) {
    return terminal.program + ": " + std::string(why) + ": " + terminal.notDone +
           "; the list was left as it was.";
}

void Ui::stopped(std::string_view why) {
    if (!terminal_.out || stopTold_) return;
    stopTold_ = true;
    *terminal_.out << stopLine(terminal_, why) << '\n';
    terminal_.out->flush();
}

}  // namespace platform::ui
