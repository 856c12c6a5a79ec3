// Page Setup and Printer Setup of both programs, driven the way a person
// drives them on a screen of the test's own with no window manager, and what
// the printouts made afterwards are: the page chosen there, checked in the PDF
// files the programs write.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/text/text_list.h"
#include "tests/support/program_run.h"
#include "tests/support/screen_person.h"
#include "tests/support/temp_dir.h"
#include "tests/support/virtual_screen.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// The paper of a PDF's first page, "W x H" in points.
std::string paperOf(const fs::path& pdf) {
    std::istringstream info(zvtest::commandOutput("pdfinfo '" + pdf.string() + "'"));
    for (std::string line; std::getline(info, line);) {
        double width = 0, height = 0;
        if (std::sscanf(line.c_str(), "Page size: %lf x %lf", &width, &height) == 2)
            return std::to_string(static_cast<int>(width + 0.5)) + " x " +
                   std::to_string(static_cast<int>(height + 0.5));
    }
    return "no page";
}

// The PDF files in `folder` whose names begin with `report`.
std::set<fs::path> printouts(const fs::path& folder, const std::string& report) {
    std::set<fs::path> found;
    if (!fs::is_directory(folder)) return found;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().starts_with(report)) found.insert(entry.path());
    return found;
}

// A printout that appears in `folder` within 20 seconds, beside those `before`.
fs::path newPrintout(const fs::path& folder, const std::string& report,
                     const std::set<fs::path>& before) {
    const auto until = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < until) {
        for (const fs::path& file : printouts(folder, report))
            if (!before.count(file)) return file;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return {};
}

class ScreenPageSetup : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string missing = zvtest::missingTools(
            {{"xdotool", "xdotool"}, {"xwininfo", "x11-utils"}, {"pdfinfo", "poppler-utils"}});
        ASSERT_TRUE(missing.empty()) << missing;
        ASSERT_FALSE(screen_.display().empty()) << screen_.whyNot();
    }

    // Starts `binary` with `homeVariable` naming its home, with no printer to be
    // found; returns the person at its screen.
    zvtest::ScreenPerson start(const char* binary, const char* homeVariable) {
        zvtest::ProgramStart start;
        start.argv = {binary};
        start.environment = {{"WAYLAND_DISPLAY", std::nullopt},
                             {"QT_QPA_PLATFORM", std::nullopt},
                             {"CUPS_SERVER", "/nonexistent/cups.sock"},
                             {homeVariable, home().string()},
                             {"DISPLAY", screen_.display()}};
        start.errors = dir_ / "program.err";
        program_.emplace(zvtest::spawnProgram(start));
        return zvtest::ScreenPerson(screen_.display(), program_->pid);
    }

    // Page Setup (Printer Setup) is open as `title`: Properties is clicked,
    // Landscape chosen there when `landscape`, its window closed with Return,
    // and Return is pressed in Page Setup, which closes it with OK.
    void chooseInProperties(const zvtest::ScreenPerson& person, const std::string& title,
                            bool landscape) {
        const std::string setup = person.waitFor(title);
        ASSERT_FALSE(setup.empty()) << title << " did not open";
        person.click(setup, person.place(setup).width - 67, 49);
        const std::string properties = person.waitFor("^Printer Properties$");
        ASSERT_FALSE(properties.empty()) << "Properties did not open";
        if (landscape) person.click(properties, 40, 236);
        person.press(properties, "Return");
        ASSERT_TRUE(person.gone("^Printer Properties$")) << "Return did not close Properties";
        person.press(setup, "Return");
        EXPECT_TRUE(person.gone(title)) << "Return after Properties did not close " << title;
        EXPECT_TRUE(person.windows("^Printer Properties$").empty())
            << "Return after Properties opened Properties again";
        if (!person.windows("^Printer Properties$").empty())
            person.press(person.windows("^Printer Properties$").front(), "Escape");
        if (!person.windows(title).empty()) person.press(setup, "Escape");
    }

    fs::path home() const { return dir_ / "home"; }

    zvtest::VirtualScreen screen_;
    zvtest::TempDir dir_;
    std::optional<zvtest::RunningProgram> program_;
};

// lumatag: Printer Setup's Properties opens on US Letter portrait, which a
// single reply barcode printed after it is on; Landscape chosen there makes
// the next one landscape. Return after Properties closes Printer Setup.
TEST_F(ScreenPageSetup, LumatagsPrinterSetupGivesTheSingleReplyBarcodeItsPage) {
    const zvtest::ScreenPerson person = start(LUMATAG_BIN, "LUMATAG_HOME");
    const std::string main = person.mainWindow("^Lumatag$");
    ASSERT_FALSE(main.empty()) << "no main window: "
                               << platform::text::readFileBytes(dir_ / "program.err");
    // The splash over it closes by itself.
    ASSERT_TRUE(person.gone("^Lumatag$", main)) << "the splash stayed";

    struct Round {
        bool landscape;
        const char* paper;
    };
    for (const Round round : {Round{false, "612 x 792"}, Round{true, "792 x 612"}}) {
        SCOPED_TRACE(round.landscape ? "Landscape chosen" : "Properties left as it opened");
        // File > Printer Setup.
        person.click(main, 20, 9);
        const std::string file = person.popupMenu("Lumatag", 100);
        ASSERT_FALSE(file.empty()) << "the File menu did not open";
        person.click(file, 60, 11);
        chooseInProperties(person, "^Printer Setup$", round.landscape);
        if (HasFatalFailure()) return;

        // Barcodes for Addresses > Create a Single Reply Mail Barcode, ZIP
        // 12345-6789, Print Code, Print.
        person.click(main, 115, 9);
        const std::string barcodes = person.popupMenu("Lumatag", 200);
        ASSERT_FALSE(barcodes.empty()) << "the Barcodes for Addresses menu did not open";
        person.click(barcodes, 100, 33);
        const std::string single = person.waitFor("Single Reply");
        ASSERT_FALSE(single.empty()) << "no Single Reply window";
        person.click(single, 290, 256);
        person.type("12345");
        person.click(single, 470, 256);
        person.type("6789");
        const std::set<fs::path> before = printouts(home() / "printouts", "Single-Barcode");
        person.click(single, 100, 415);
        const std::string print = person.waitFor("^Print$");
        ASSERT_FALSE(print.empty()) << "no Print dialog";
        person.press(print, "Return");
        const fs::path pdf = newPrintout(home() / "printouts", "Single-Barcode", before);
        ASSERT_FALSE(pdf.empty()) << "no barcode was printed";
        EXPECT_EQ(paperOf(pdf), round.paper);
        const std::string told = person.waitFor("^Lumatag$", {main});
        ASSERT_FALSE(told.empty()) << "no box said where the barcode went";
        person.press(told, "Return");
        ASSERT_TRUE(person.gone("^Lumatag$", main)) << "the box stayed";
        person.press(single, "Escape");
        ASSERT_TRUE(person.gone("Single Reply")) << "the Single Reply window stayed";
    }
}

// zalvort: Landscape chosen in File > Page Setup is the page of the reports
// printed after it, the postage statement's too; the print dialog's own Page
// Setup button opens Properties on it, and Return after Properties there
// closes Page Setup and then prints.
TEST_F(ScreenPageSetup, ZalvortsPageSetupGivesTheReportsTheirPage) {
    // A sort without a screen leaves the sort result the reprints read.
    std::string list = "\"Name\",\"Address\",\"City\",\"State\",\"Zip\"\r\n";
    for (int i = 1; i <= 250; ++i)
        list += "\"N" + std::to_string(i) + "\",\"" + std::to_string(i) +
                " Main St\",\"ALBANY\",\"NY\",\"12203-" + std::to_string(1000 + i) + "\"\r\n";
    platform::text::writeFileAtomically(dir_ / "list.txt", list);
    zvtest::ProgramStart sort;
    sort.argv = {ZALVORT_BIN, (dir_ / "list.txt").string(), "NOWARN"};
    sort.environment = {{"DISPLAY", std::nullopt},
                        {"WAYLAND_DISPLAY", std::nullopt},
                        {"ZALVORT_HOME", home().string()}};
    sort.errors = dir_ / "sort.err";
    ASSERT_EQ(zvtest::runProgram(sort).status, 0) << platform::text::readFileBytes(sort.errors);
    const fs::path folder = home() / "printouts";

    const zvtest::ScreenPerson person = start(ZALVORT_BIN, "ZALVORT_HOME");
    const std::string main = person.mainWindow("^Zalvort$");
    ASSERT_FALSE(main.empty()) << "no main window";
    // The splash over it waits for a click.
    const std::string splash = person.waitFor("^Welcome$");
    if (!splash.empty()) {
        person.click(splash, 100, 100);
        ASSERT_TRUE(person.gone("^Welcome$")) << "the splash stayed";
    }

    // File > Page Setup: Landscape.
    person.click(main, 20, 9);
    std::string file = person.popupMenu("Zalvort", 200);
    ASSERT_FALSE(file.empty()) << "the File menu did not open";
    person.click(file, 60, 101);
    chooseInProperties(person, "^Page Setup$", true);
    if (HasFatalFailure()) return;

    struct Report {
        int item;  // down the File menu
        const char* caption;
        const char* file;
        bool pageSetupThere;  // Page Setup opened from the print dialog first
    };
    const std::vector<Report> reports = {
        {33, "^Ready to print mail preparation instructions.$", "mail-preparation-instructions",
         true},
        {11, "^Ready to print postage statement.$", "postage-statement", false},
    };
    for (const Report& report : reports) {
        SCOPED_TRACE(report.file);
        person.click(main, 20, 9);
        file = person.popupMenu("Zalvort", 200);
        ASSERT_FALSE(file.empty()) << "the File menu did not open";
        person.click(file, 60, report.item);
        const std::string dialog = person.waitFor(report.caption);
        ASSERT_FALSE(dialog.empty()) << "no print dialog";
        if (report.pageSetupThere) {
            person.click(dialog, person.place(dialog).width - 64, 50);
            chooseInProperties(person, "^Page Setup$", false);
            if (HasFatalFailure()) return;
        }
        const std::set<fs::path> before = printouts(folder, report.file);
        person.press(dialog, "Return");
        const fs::path pdf = newPrintout(folder, report.file, before);
        ASSERT_FALSE(pdf.empty()) << "Return in the print dialog printed nothing";
        EXPECT_EQ(paperOf(pdf), "792 x 612");
        const std::string told = person.waitFor("^Zalvort$", {main});
        ASSERT_FALSE(told.empty()) << "no box said where the report went";
        person.press(told, "Return");
        ASSERT_TRUE(person.gone("^Zalvort$", main)) << "the box stayed";
    }
}

}  // namespace
