#pragma once
#include <iosfwd>
#include <string>

#include "platform/ui/ui.h"

namespace platform::ui {

// A message as the terminal hears it: "zalvort error: text", a line of its own.
void tellLine(std::ostream& out, std::string_view program, MessageKind kind, std::string_view text);

// The Ui of a run without a screen. Every message goes to the error stream with
// its kind, after the program's name; every question takes the answer that
// changes nothing and says which it took; a form takes its default button
// (Cancel unless it names another) and prints what it took; a file chooser
// counts as cancelled, so the caller's default applies. Nothing waits but a
// run that finds its list held by another program, which says so once.
class ConsoleUi : public Ui {
  public:
    explicit ConsoleUi(std::ostream& out, std::string program = "zalvort");

    FormResult run(Form& form) override;
    std::optional<std::string> chooseOpenFile(const FileChoice& choice) override;
    std::optional<std::string> chooseSaveFile(const FileChoice& choice) override;
    void setCursor(Cursor) override {}
    void showProgress(const ProgressState& state) override;
    void waitTick() override {}
    bool interactive() const override { return false; }
    bool waitWhileBusy(const std::string& waiting) override;
    void endBusyWait() override { toldWaiting_ = false; }
    // Why nobody answers, said with each answer the run takes itself: "no
    // screen", or the keyword of a run that ends by itself on a screen.
    void setUnattendedReason(std::string reason) { unattended_ = std::move(reason); }

  protected:
    Answer showMessage(MessageKind kind, Beep beep, std::string_view text, Buttons buttons,
                       Answer safe) override;

  private:
    std::ostream& out_;
    std::string program_;
    std::string unattended_ = "no screen";
    std::string lastActivity_;
    bool toldWaiting_ = false;
};

}  // namespace platform::ui
