#pragma once
#include "platform/ui/ui.h"

namespace platform::ui {

// A Ui that shows everything on one Ui until told to hush, and from then on
// tells it through another: a run on a screen that shows the person some of
// its boxes and, past a point, none (a NOWARN sort after its list was read).
// The cursor stays with the shown Ui, so a wait cursor set before the switch
// is put back there.
class SwitchedUi : public Ui {
  public:
    SwitchedUi(Ui& shown, Ui& told) : shown_(shown), told_(told) {}

    void hush() { current_ = &told_; }
    bool hushed() const { return current_ == &told_; }

    FormResult run(Form& form) override { return current_->run(form); }
    std::optional<std::string> chooseOpenFile(const FileChoice& choice) override {
        return current_->chooseOpenFile(choice);
    }
    std::optional<std::string> chooseSaveFile(const FileChoice& choice) override {
        return current_->chooseSaveFile(choice);
    }
    void setCursor(Cursor cursor) override { shown_.setCursor(cursor); }
    void showProgress(const ProgressState& state) override { current_->showProgress(state); }
    void waitTick() override { current_->waitTick(); }
    bool interactive() const override { return current_->interactive(); }
    bool repeatsOnTerminal() const override { return current_->repeatsOnTerminal(); }
    bool waitWhileBusy(const std::string& waiting) override {
        return current_->waitWhileBusy(waiting);
    }
    void endBusyWait() override {
        shown_.endBusyWait();
        told_.endBusyWait();
    }
    // The boxes a window keeps back are kept by the shown Ui, so they come up
    // there even once the run was hushed.
    std::shared_ptr<void> holdBackInforming() override { return shown_.holdBackInforming(); }
    void showHeldBack() override {
        shown_.showHeldBack();
        told_.showHeldBack();
    }
    void stopped(std::string_view why) override { current_->stopped(why); }
    void informDone(MessageKind kind, Beep beep, std::string_view text) override {
        current_->informDone(kind, beep, text);
    }

  protected:
    Answer showMessage(MessageKind kind, Beep beep, std::string_view text, Buttons buttons,
                       Answer safe) override {
        return current_->message(kind, beep, text, buttons, safe);
    }

  private:
    Ui& shown_;
    Ui& told_;
    Ui* current_ = &shown_;
};

}  // namespace platform::ui
