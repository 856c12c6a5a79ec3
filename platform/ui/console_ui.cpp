/*
 * Answers the program's dialogs on a stream when no window can be shown. Each message starts with
 * a line led by the program's name. A question gets the caller's safe answer, a form takes its
 * default button, and a file choice is always cancelled, each reply printed with unattended_ as
 * the reason nothing was asked. waitWhileBusy and showProgress each keep one flag or activity, so
 * a repeated wait or step prints once.
 */
#include "platform/ui/console_ui.h"

#include <chrono>
#include <ostream>
#include <thread>

namespace platform::ui {

std::string_view toText(MessageKind kind) {
    switch (kind) {
        case MessageKind::Information:
            return "information";
        case MessageKind::Warning:
            return "warning";
        case MessageKind::Error:
            return "error";
        case MessageKind::Confirmation:
            return "question";
    }
    // Reached only by a value outside the enumerators, as a cast can make.
    return "message";
}

std::string_view toText(Beep beep) {
    switch (beep) {
        case Beep::None:
            return "none";
        case Beep::Default:
            return "default";
        case Beep::Asterisk:
            return "asterisk";
        case Beep::Exclamation:
            return "exclamation";
        case Beep::Hand:
            return "hand";
        case Beep::Question:
            return "question";
    }
    return "none";
}

std::string_view toText(Answer answer) {
    switch (answer) {
        case Answer::Ok:
            return "OK";
        case Answer::Cancel:
            return "Cancel";
        case Answer::Yes:
            return "Yes";
        case Answer::No:
            return "No";
        case Answer::Retry:
            return "Retry";
        case Answer::Ignore:
            return "Ignore";
    }
    return "OK";
}

std::string_view toText(FormResult result) {
    switch (result) {
        case FormResult::Next:
            return "Next";
        case FormResult::Back:
            return "Back";
        case FormResult::Ok:
            return "OK";
        case FormResult::Cancel:
            return "Cancel";
    }
    return "Cancel";
}

ConsoleUi::ConsoleUi(std::ostream& out, std::string program)
    : out_(out), program_(std::move(program)) {}

void tellLine(std::ostream& out, std::string_view program, MessageKind kind,
              std::string_view text) {
    // For program "sorter", Warning and "Disk full", this writes "sorter warning: Disk full".
    out << program << ' ' << toText(kind) << ": " << text << '\n';
    out.flush();
}

Answer ConsoleUi::showMessage(MessageKind kind, Beep, std::string_view text, Buttons buttons,
                              Answer safe) {
    tellLine(out_, program_, kind, text);
    // With OK as the only button there is nothing to choose. Otherwise the safe answer is printed
    // and returned, so a Yes/No question whose safe answer is No gets No.
    if (buttons != Buttons::Ok)
        out_ << "  (" << unattended_ << ": answered " << toText(safe) << ")\n";
    out_.flush();
    return buttons == Buttons::Ok ? Answer::Ok : safe;
}

FormResult ConsoleUi::run(Form& form) {
    const FormResult taken = form.defaultButton();
    // A form whose default is Cancel is not run: the line says why and adds the form's
    // command-line alternative when it has one.
    if (taken == FormResult::Cancel) {
        if (unattended_ == "no screen")
            out_ << program_ << ": the " << form.title() << " window needs a screen; cancelled.";
        else
            out_ << program_ << ": " << unattended_ << ": the " << form.title()
                 << " window is not shown; cancelled.";
        const std::string instead = form.commandLineInstead();
        if (!instead.empty()) out_ << ' ' << instead;
        out_ << '\n';
        out_.flush();
        return taken;
    }
    out_ << program_ << ": " << unattended_ << ": the " << form.title() << " window takes "
         << toText(taken) << '\n';
    const std::string summary = form.summary();
    // The summary gets a newline only when it lacks one at its end.
    if (!summary.empty()) out_ << summary << (summary.back() == '\n' ? "" : "\n");
    out_.flush();
    return taken;
}

std::optional<std::string> ConsoleUi::chooseOpenFile(const FileChoice& choice) {
    // No file is picked without a person, so both choosers print the title and return nothing.
    out_ << program_ << ": " << unattended_ << ": no file chosen (" << choice.title
         << "); cancelled.\n";
    return std::nullopt;
}

std::optional<std::string> ConsoleUi::chooseSaveFile(const FileChoice& choice) {
    out_ << program_ << ": " << unattended_ << ": no file chosen (" << choice.title
         << "); cancelled.\n";
    return std::nullopt;
}

bool Ui::waitWhileBusy(const std::string&) {
    // The other program is a whole run: a pause of this length between tries
    // costs nothing it would notice.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Always true: this pause never ends the wait by itself.
    return true;
}

bool ConsoleUi::waitWhileBusy(const std::string& waiting) {
    // The waiting text prints on the first call only, since toldWaiting_ is set here and never
    // cleared by the code shown.
    if (!toldWaiting_) {
        out_ << program_ << ": " << waiting << '\n';
        out_.flush();
        toldWaiting_ = true;
    }
    // A terminal has no Cancel: the run waits as long as the caller allows.
    return Ui::waitWhileBusy(waiting);
}

void ConsoleUi::showProgress(const ProgressState& state) {
    // One line per activity is enough on a terminal; the picture's steps are not.
    if (!state.visible || state.activity == lastActivity_) return;
    lastActivity_ = state.activity;
    out_ << program_ << ": " << state.activity;
    if (!state.fileName.empty()) out_ << ' ' << state.fileName;
    out_ << '\n';
}

}  // namespace platform::ui
