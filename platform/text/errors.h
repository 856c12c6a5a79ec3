#pragma once
#include <stdexcept>
#include <string>

namespace platform {

// The sound that goes with a message box, as the desktop plays it.
enum class Beep { None, Default, Asterisk, Exclamation, Hand, Question };

// A fault the user must see: the message text is the program's own wording and
// the beep kind is the one the message box plays. The command that started the
// work catches it, shows it through the Ui and leaves every file as it was.
class UserError : public std::runtime_error {
  public:
    explicit UserError(const std::string& message, Beep beep = Beep::Hand)
        : std::runtime_error(message), beep_(beep) {}
    Beep beep() const { return beep_; }

  private:
    Beep beep_;
};

}  // namespace platform
