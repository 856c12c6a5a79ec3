#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/ui.h"

namespace platform::ui {

// The Ui of tests: the test queues the answers it expects to give, in order, and
// every message is recorded with its kind and beep. A dialog the test did not
// expect throws UnexpectedDialog, so the test fails where it happened.
class ScriptedUi : public Ui {
  public:
    struct Shown {
        MessageKind kind;
        Beep beep;
        std::string text;
    };
    struct UnexpectedDialog : std::logic_error {
        using std::logic_error::logic_error;
    };

    // The next message box whose text contains `textPart` gets `answer`. Boxes
    // with only an OK button need no expectation unless `strict` is set.
    void expectMessage(std::string textPart, Answer answer = Answer::Ok);
    // The next form of this type runs `act`, which may change the model and
    // returns what the user pressed.
    void expectForm(std::string formType, std::function<FormResult(Form&)> act);
    void expectOpenFile(std::optional<std::string> path);
    void expectSaveFile(std::optional<std::string> path);
    // Every message box must be expected, OK-only ones too.
    void setStrict(bool strict) { strict_ = strict; }
    // The boxes that tell about finished work (informDone) are kept back
    // while a list is held, as a window keeps them; by default each is seen
    // where it is given, so a test of one part reads them at once.
    void keepInformingBack(bool keep) { keepsInformingBack_ = keep; }
    bool keepsInformingBack() const override { return keepsInformingBack_; }
    // Each pause of a wait for a busy list runs `act` with the text shown,
    // which answers whether to go on waiting (the test may let the list go
    // there). Without it the wait goes on, pause after pause, at once.
    void onBusyWait(std::function<bool(const std::string& waiting)> act) {
        onBusyWait_ = std::move(act);
    }

    // Each message box, while it is shown, runs `act` with its text (the test
    // may do there what another program would meanwhile).
    void whileShowing(std::function<void(std::string_view text)> act) {
        whileShowing_ = std::move(act);
    }

    const std::vector<Shown>& shown() const { return shown_; }
    // Every file chooser shown, as the program set it up.
    const std::vector<FileChoice>& fileChoices() const { return fileChoices_; }
    bool sawMessageContaining(std::string_view part) const;
    // Nothing queued is left over.
    bool allAnswered() const { return expected_.empty(); }
    int ticks() const { return ticks_; }
    const std::vector<ProgressState>& progress() const { return progress_; }
    // Every pause of a busy wait, with its text; the waits that ended.
    const std::vector<std::string>& busyWaits() const { return busyWaits_; }
    int busyWaitsEnded() const { return busyWaitsEnded_; }

    FormResult run(Form& form) override;
    std::optional<std::string> chooseOpenFile(const FileChoice& choice) override;
    std::optional<std::string> chooseSaveFile(const FileChoice& choice) override;
    void setCursor(Cursor cursor) override { cursor_ = cursor; }
    Cursor cursor() const { return cursor_; }
    void showProgress(const ProgressState& state) override { progress_.push_back(state); }
    void waitTick() override { ++ticks_; }
    bool interactive() const override { return true; }
    bool waitWhileBusy(const std::string& waiting) override {
        busyWaits_.push_back(waiting);
        return !onBusyWait_ || onBusyWait_(waiting);
    }
    void endBusyWait() override { ++busyWaitsEnded_; }

  protected:
    Answer showMessage(MessageKind kind, Beep beep, std::string_view text, Buttons buttons,
                       Answer safe) override;

  private:
    enum class Kind { Message, Form, OpenFile, SaveFile };
    struct Expected {
        Kind kind;
        std::string match;
        Answer answer = Answer::Ok;
        std::function<FormResult(Form&)> act;
        std::optional<std::string> path;
    };
    Expected take(Kind kind, std::string_view what);

    std::deque<Expected> expected_;
    std::vector<Shown> shown_;
    std::vector<FileChoice> fileChoices_;
    std::vector<ProgressState> progress_;
    std::function<bool(const std::string&)> onBusyWait_;
    std::function<void(std::string_view)> whileShowing_;
    std::vector<std::string> busyWaits_;
    int busyWaitsEnded_ = 0;
    Cursor cursor_ = Cursor::Arrow;
    int ticks_ = 0;
    bool strict_ = false;
    bool keepsInformingBack_ = false;
};

}  // namespace platform::ui
