// Which boxes wait while a list is held: only those that tell about finished
// work, and only on a Ui whose boxes a person may leave open.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/text/atomic_file.h"
#include "platform/ui/console_ui.h"
#include "platform/ui/list_hold.h"
#include "platform/ui/scripted_ui.h"
#include "platform/ui/switched_ui.h"
#include "tests/support/temp_dir.h"

namespace {

using platform::Beep;
using platform::ui::Answer;
using platform::ui::Buttons;
using platform::ui::MessageKind;
using platform::ui::ScriptedUi;

std::vector<std::string> textsOf(const ScriptedUi& ui) {
    std::vector<std::string> texts;
    for (const ScriptedUi::Shown& s : ui.shown()) texts.push_back(s.text);
    return texts;
}

struct HeldBoxes : ::testing::Test {
    zvtest::TempDir dir;
    std::filesystem::path list = dir / "list.txt";
    void SetUp() override { platform::text::writeFileAtomically(list, "\"Zip\"\r\n\"12203\"\r\n"); }
    platform::ui::HeldList hold(platform::ui::Ui& ui) {
        platform::ui::HeldList held = platform::ui::holdList(ui, list, {"zalvort", "sorting", ""});
        EXPECT_TRUE(held.lock);
        return held;
    }
};

// While the list is held, a refusal, a warning and a question come up where
// they are given; what tells about finished work waits until the last holder
// of the list lets it go, and then comes before any later box, in its order.
TEST_F(HeldBoxes, OnlyWhatTellsAboutFinishedWorkWaitsForTheList) {
    ScriptedUi ui;
    ui.keepInformingBack(true);
    platform::ui::HeldList held = hold(ui);
    std::shared_ptr<platform::text::ListLock> otherHolder = held.lock;

    ui.informDone(MessageKind::Information, Beep::None, "The report went to a file.");
    ui.message(MessageKind::Error, Beep::Hand, "Tell which field holds the zip codes.");
    ui.message(MessageKind::Warning, Beep::None, "Be careful with that field.");
    ui.expectMessage("Write over it?", Answer::Yes);
    EXPECT_EQ(ui.message(MessageKind::Warning, Beep::None, "Write over it?",
                         Buttons::YesNoDefaultNo, Answer::No),
              Answer::Yes);
    ui.informDone(MessageKind::Warning, Beep::Exclamation, "Two pieces were left out.");
    const std::vector<std::string> atOnce = {"Tell which field holds the zip codes.",
                                             "Be careful with that field.", "Write over it?"};
    EXPECT_EQ(textsOf(ui), atOnce);

    held.lock.reset();
    ui.showHeldBack();
    EXPECT_EQ(textsOf(ui), atOnce) << "shown while another copy still held the list";

    otherHolder.reset();
    ui.message(MessageKind::Information, Beep::None, "The list was written.");
    std::vector<std::string> all = atOnce;
    all.insert(all.end(), {"The report went to a file.", "Two pieces were left out.",
                           "The list was written."});
    EXPECT_EQ(textsOf(ui), all);
    ui.showHeldBack();
    EXPECT_EQ(textsOf(ui).size(), all.size()) << "a kept box was shown twice";
}

// A terminal's line stands in nobody's way: a run without a screen, and a
// hushed run, say what was done where it is given. What a window kept back
// before the run was hushed still comes up there once the list is let go.
TEST_F(HeldBoxes, ATerminalSaysWhatWasDoneAtOnce) {
    std::ostringstream terminal;
    platform::ui::ConsoleUi console(terminal);
    {
        platform::ui::HeldList held = hold(console);
        console.informDone(MessageKind::Information, Beep::None, "The report went to a file.");
        EXPECT_EQ(terminal.str(), "zalvort information: The report went to a file.\n");
    }

    terminal.str("");
    ScriptedUi window;
    window.keepInformingBack(true);
    platform::ui::SwitchedUi run(window, console);
    platform::ui::HeldList held = hold(run);
    run.informDone(MessageKind::Information, Beep::None, "Sorted.");
    run.message(MessageKind::Error, Beep::Hand, "Tell which field holds the zip codes.");
    run.hush();
    run.informDone(MessageKind::Information, Beep::None, "Written.");
    EXPECT_EQ(terminal.str(), "zalvort information: Written.\n");
    EXPECT_EQ(textsOf(window), std::vector<std::string>{"Tell which field holds the zip codes."});
    held.lock.reset();
    run.showHeldBack();
    EXPECT_EQ(textsOf(window),
              (std::vector<std::string>{"Tell which field holds the zip codes.", "Sorted."}));
}

// While a list is read and held, a box with OK alone waits for the list to
// be let go, but the warning the person may act on at the next window comes
// where it is given, and is said there; so on a window alone and on a
// keyword run's window whose reading scope is the run's.
TEST_F(HeldBoxes, AWarningBeforeTheWorkComesAtOnceTheRestWhenTheListIsLetGo) {
    for (const bool keywordRun : {false, true}) {
        SCOPED_TRACE(keywordRun ? "keyword run" : "window");
        std::ostringstream terminal;
        ScriptedUi window;
        window.keepInformingBack(true);
        window.sayBoxesOn(terminal, "zalvort");
        platform::ui::ConsoleUi console(terminal);
        platform::ui::SwitchedUi switched(window, console);
        platform::ui::Ui& ui = keywordRun ? static_cast<platform::ui::Ui&>(switched) : window;

        platform::ui::HeldList held = hold(ui);
        {
            const std::shared_ptr<void> reading = ui.treatBoxesAsDone();
            ui.information("3 records were left out.");
            ui.warnBeforeWork("list.txt was created by a version of Excel before Excel 97.");
            EXPECT_EQ(textsOf(window),
                      std::vector<std::string>{"list.txt was created by a version of Excel before "
                                               "Excel 97."});
            EXPECT_EQ(window.shown().front().kind, MessageKind::Warning);
            EXPECT_EQ(window.shown().front().beep, Beep::Exclamation);
            EXPECT_EQ(terminal.str(),
                      "zalvort warning: list.txt was created by a version of Excel before Excel "
                      "97.\n");
        }
        held.lock.reset();
        ui.showHeldBack();
        EXPECT_EQ(
            textsOf(window),
            (std::vector<std::string>{"list.txt was created by a version of Excel before Excel 97.",
                                      "3 records were left out."}));
    }
}

}  // namespace
