// lumatag's dialogs looked at from outside the program: the built program on a
// screen of the test's own with no window manager, driven the way a person
// drives it, each window captured by its X window id.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "tests/support/program_run.h"
#include "tests/support/screen_person.h"
#include "tests/support/temp_dir.h"
#include "tests/support/virtual_screen.h"

namespace {

// lumatag on a screen of the test's own, at its main window once the splash
// over it has gone.
class LumatagScreenDialogs : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string missing = zvtest::missingTools(
            {{"xdotool", "xdotool"}, {"xwd", "x11-apps"}, {"xwininfo", "x11-utils"}});
        if (!missing.empty()) GTEST_FAIL() << missing;
        if (screen_.display().empty()) GTEST_FAIL() << screen_.whyNot();
        zvtest::ProgramStart start;
        start.argv = {LUMATAG_BIN};
        start.environment = {{"WAYLAND_DISPLAY", std::nullopt},
                             {"QT_QPA_PLATFORM", std::nullopt},
                             {"CUPS_SERVER", "/nonexistent/cups.sock"},
                             {"LUMATAG_HOME", (dir_ / "home").string()},
                             {"DISPLAY", screen_.display()}};
        start.errors = dir_ / "lumatag.err";
        program_.emplace(zvtest::spawnProgram(start));
        person_.emplace(screen_.display(), program_->pid);

        main_ = person_->mainWindow("^Lumatag$");
        ASSERT_FALSE(main_.empty()) << "no main window";
        // The splash over it closes by itself.
        person_->gone("^Lumatag$", main_, 15);
    }

    // Opens the menu whose title stands `across` pixels into the main
    // window's menu bar, a menu between `narrowest` and `widest` pixels wide,
    // and picks the item `across` and `down` pixels into it.
    void pick(int across, zvtest::WindowPlace item, int narrowest = 200, int widest = 400) {
        person_->click(main_, across, 9);
        const std::string menu = person_->popupMenu("Lumatag", narrowest, widest, 80);
        ASSERT_FALSE(menu.empty()) << "the menu at " << across << " did not open";
        person_->click(menu, item.x, item.y);
    }

    // The window titled `title` that opens next, drawn within a moment, not
    // only once something else happens; then Return on it.
    void drawnWhenItOpens(const char* what, const char* title) {
        const std::string id = person_->waitFor(title, known_);
        ASSERT_FALSE(id.empty()) << what << " did not open";
        known_.insert(id);
        EXPECT_TRUE(person_->drawn(id)) << what << " is black: nothing of it reached the screen";
        person_->press(id, "Return");
    }

    zvtest::VirtualScreen screen_;
    zvtest::TempDir dir_;
    std::optional<zvtest::RunningProgram> program_;
    std::optional<zvtest::ScreenPerson> person_;
    std::string main_;
    std::set<std::string> known_;
};

TEST_F(LumatagScreenDialogs, TheDialogsOfTheSingleReplyWindowAreDrawnWhenTheyOpen) {
    // Barcodes for Addresses > Create a Single Reply Mail Barcode.
    pick(115, {100, 33});
    const zvtest::ScreenPerson& person = *person_;
    const std::string single = person.waitFor("Single Reply");
    ASSERT_FALSE(single.empty()) << "no Single Reply window";
    EXPECT_GT(person.distinctPixels(single), 2u) << "the Single Reply window is black";

    person.click(single, 290, 256);
    person.type("12345");
    person.click(single, 470, 256);
    person.type("6789");
    person.click(single, 100, 415);

    // Print Code opens the print dialog over the window; printing says where
    // the barcode went, in a box over both.
    known_ = {main_, single};
    drawnWhenItOpens("the Print dialog", "^Print$");
    drawnWhenItOpens("the box saying where the barcode went", "^Lumatag$");
}

// Printer Setup sends the printout to a file named there; the tags of Tag
// Information, printed through the print dialog over it, go to that file and
// the box saying so opens over three of the program's windows.
TEST_F(LumatagScreenDialogs, ThePrintTagsDialogAndTheBoxAfterPrinterSetupWithAFileAreDrawn) {
    const zvtest::ScreenPerson& person = *person_;
    // File > Printer Setup: the output file named, Return for OK.
    pick(20, {60, 11}, 100, 200);
    const std::string setup = person.waitFor("^Printer Setup$");
    ASSERT_FALSE(setup.empty()) << "no Printer Setup dialog";
    const std::string named = (dir_ / "Tray Tags").string();
    person.press(setup, "alt+f ctrl+a");
    person.type("'" + named + "'");
    person.press(setup, "Return");
    person.gone("^Printer Setup$");

    // Barcoded Tray/Sack Tags > Create and Print Traditional Tags: the mailer's
    // city in Mail Type, then one tag.
    pick(273, {100, 11});
    const std::string mailType = person.waitFor("^Mail Type$");
    ASSERT_FALSE(mailType.empty()) << "no Mail Type window";
    const zvtest::WindowPlace t = person.place(mailType);
    person.click(mailType, 320, t.height - 51);
    person.type("'ALBANY NY'");
    person.click(mailType, t.width - 138, t.height - 23);
    const std::string tags = person.waitFor("^Tag Information");
    ASSERT_FALSE(tags.empty()) << "no Tag Information window";
    EXPECT_GT(person.distinctPixels(tags), 2u) << "the Tag Information window is black";
    person.click(tags, 166, 75);
    person.type("'ALBANY NY 12203'");
    person.click(tags, 376, 75);
    person.run("xdotool sleep 0.5 key Down Return");
    person.click(tags, 505, 75);
    person.type("C001");
    person.click(tags, 295, 355);

    known_ = {main_, tags};
    drawnWhenItOpens("the Print dialog of Print Tags", "^Print$");
    drawnWhenItOpens("the box saying where the tags went", "^Lumatag$");
    EXPECT_TRUE(std::filesystem::exists(named + ".pdf")) << "the tags did not go to the file named";
}

}  // namespace
