// With a screen, every box is said on the terminal as it comes up, and a
// question with the answer it got.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/ui/console_ui.h"
#include "platform/ui/scripted_ui.h"
#include "platform/ui/switched_ui.h"

namespace {

using platform::Beep;
using platform::ui::Answer;
using platform::ui::Buttons;
using platform::ui::MessageKind;
using platform::ui::ScriptedUi;

// Each kind of box a window shows, a question among them, as the terminal
// hears it: the box as it comes up, the answer once it is given.
void showEveryKind(platform::ui::Ui& ui, ScriptedUi& window) {
    ui.information("You must sort a file before you print.");
    ui.error("The list could not be read.");
    window.expectMessage("Go on with the installed values", Answer::Yes);
    ui.message(MessageKind::Warning, Beep::Exclamation,
               "mailtype.dat, line 2, holds \"X\".\nGo on with the installed values?",
               Buttons::YesNo, Answer::No);
    window.expectMessage("Add barcodes", Answer::No);
    ui.message(MessageKind::Confirmation, Beep::Question, "Add barcodes now?", Buttons::YesNo,
               Answer::Yes);
}

const char* const everyKindSaid =
    "zalvort information: You must sort a file before you print.\n"
    "zalvort error: The list could not be read.\n"
    "zalvort warning: mailtype.dat, line 2, holds \"X\".\nGo on with the installed values?\n"
    "  (answered Yes)\n"
    "zalvort question: Add barcodes now?\n"
    "  (answered No)\n";

TEST(SaidBoxes, AWindowSaysEveryBoxOnItsTerminalWithTheAnswerOnce) {
    // A program started without a list.
    {
        std::ostringstream terminal;
        ScriptedUi window;
        window.sayBoxesOn(terminal, "zalvort");
        showEveryKind(window, window);
        EXPECT_EQ(terminal.str(), everyKindSaid);
        EXPECT_EQ(window.shown().size(), 4u);
    }
    // A keyword run on a list: the window shows, its console stands by; each
    // box is said once, by the Ui that shows it.
    {
        std::ostringstream terminal;
        ScriptedUi window;
        platform::ui::ConsoleUi console(terminal);
        const platform::ui::RunTerminal run{&terminal, "zalvort", "nothing was sorted"};
        window.tellRunOn(run);
        console.tellRunOn(run);
        platform::ui::SwitchedUi keywordRun(window, console);
        showEveryKind(keywordRun, window);
        EXPECT_EQ(terminal.str(), everyKindSaid);
    }
    // A Ui told nowhere says nothing.
    {
        std::ostringstream terminal;
        ScriptedUi window;
        showEveryKind(window, window);
        EXPECT_EQ(terminal.str(), "");
    }
}

}  // namespace
