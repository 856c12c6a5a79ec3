#pragma once
#include <string>

#include "platform/ui/ui.h"

namespace zalvort::setup {

// The splash window, which is also the About box. It is shown without waiting,
// so the view drives it by these handlers rather than through Ui::run; each
// handler says what the program does next.
class WelcomeForm : public platform::ui::Form {
  public:
    enum Role { splash = 0, about = 1 };
    // What follows the window's closing.
    struct AfterHide {
        bool startWizard = false;   // the sort wizard of the list on the command line
        bool versionCheck = false;  // the online check with its version warning
    };

    // `hasArguments`: the program was started with a list; `versionCheckWanted`:
    // the installation asks for the start-up check.
    WelcomeForm(bool hasArguments, bool versionCheckWanted);
    std::string_view formType() const override { return "TWelcomeDlog"; }
    std::string title() const override { return caption; }

    std::string caption = "Welcome";
    int width = 375;  // borderless, teal, centred on the screen
    int height = 203;
    std::string Version;  // "Version " + versionText + " - Updated " + releaseDate
    std::string Label3;   // the notice under it
    bool okBtnVisible = false;
    int timerInterval = 5000;  // ms
    bool timerEnabled = false;
    bool visible = false;
    int Tag = splash;

    // Shows the window in its role (splash at start-up, About from the menu).
    void show(int tag);
    void FormActivate();
    AfterHide TimerTimer();
    AfterHide FormClick() { return closeByUser(); }
    AfterHide FormKeyPress() { return closeByUser(); }
    AfterHide okBtnClick() { return FormHide(); }
    AfterHide FormHide();

  private:
    AfterHide closeByUser();
    bool hasArguments_;
    bool versionCheckWanted_;
    bool splashPending_ = false;  // the About box took over a waiting splash
};

}  // namespace zalvort::setup
