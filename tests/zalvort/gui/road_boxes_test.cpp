// Every road of both programs, on the programs' own parts, with a scripted
// person: no box that only informs comes up while the list is held or before
// its results are written, and a run started on a list that stops before its
// work is done says why on its terminal.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "lumatag/app/barcode_road.h"
#include "lumatag/app/start_up.h"
#include "platform/print/recording.h"
#include "platform/text/list_lock.h"
#include "platform/text/text_list.h"
#include "platform/ui/scripted_ui.h"
#include "tests/support/temp_dir.h"
#include "zalvort/frame/commands.h"
#include "zalvort/session/session.h"
#include "zalvort/settings/start_up.h"
#include "zalvort/settings/table_registry.h"
#include "zalvort/wiring.h"

namespace fs = std::filesystem;
using platform::text::readFileBytes;
using platform::text::writeFileAtomically;
using platform::ui::Answer;
using platform::ui::Buttons;
using platform::ui::Form;
using platform::ui::FormResult;
using platform::ui::MessageKind;

namespace {

// A person who goes on at every window (OK, Next, Finish), picks the list in
// every file chooser and agrees to every question, except the one window
// (by its title) or question (by a part of its text) named in `cancel`.
// Each box that only informs is checked as it shows: the list must be free
// for another program, and must already hold what it will hold in the end.
class Person : public platform::ui::ScriptedUi {
  public:
    explicit Person(fs::path list) : list_(std::move(list)) {
        keepInformingBack(true);
        whileShowing([this](std::string_view text) { look(text); });
    }

    std::string cancel;
    bool giveUpWaiting = false;

    FormResult run(Form& form) override {
        forms.push_back(form.title());
        // A form that keeps refusing what the person entered would come
        // back for ever: it counts as cancelled, and the road fails.
        if (form.title() == cancel || ++shownInARow_[form.title()] > 3) return FormResult::Cancel;
        return FormResult::Ok;
    }
    std::optional<std::string> chooseOpenFile(const platform::ui::FileChoice&) override {
        return list_.string();
    }
    bool waitWhileBusy(const std::string&) override { return !giveUpWaiting; }

    // The informing boxes seen while the list was held, and the list's bytes
    // at each informing box.
    std::vector<std::string> shownWhileHeld;
    std::vector<std::pair<std::string, std::string>> listAtBox;
    std::vector<std::string> forms;
    std::vector<std::string> questions;

  protected:
    Answer showMessage(MessageKind kind, platform::Beep beep, std::string_view text,
                       Buttons buttons, Answer safe) override {
        if (buttons == Buttons::Ok) return ScriptedUi::showMessage(kind, beep, text, buttons, safe);
        questions.emplace_back(text);
        if (!cancel.empty() && text.find(cancel) != std::string_view::npos) return Answer::Cancel;
        return buttons == Buttons::OkCancel ? Answer::Ok : safe;
    }

  private:
    void look(std::string_view text) {
        if (fs::exists(list_)) listAtBox.emplace_back(std::string(text), readFileBytes(list_));
        try {
            platform::text::ListLock::hold(list_, {"a test", "looking", ""}, false,
                                           std::chrono::milliseconds(0));
        } catch (const platform::text::ListBusy&) {
            shownWhileHeld.emplace_back(text);
        } catch (const platform::UserError&) {
            // A list that cannot be opened is held by nobody.
        }
    }

    fs::path list_;
    std::map<std::string, int> shownInARow_;
};

// `count` records of one ZIP code with ZIP+4, and one of a ZIP code no table
// knows, so that the reading has something to tell.
std::string mergeList(int count) {
    std::string text = "\"Name\",\"Address\",\"City\",\"State\",\"Zip\"\r\n";
    for (int i = 1; i <= count; ++i)
        text += "\"N" + std::to_string(i) + "\",\"" + std::to_string(i) +
                " Main St\",\"ALBANY\",\"NY\",\"12203-" + std::to_string(1000 + i) + "\"\r\n";
    text += "\"Nobody\",\"1 Nowhere Rd\",\"NOWHERE\",\"ZZ\",\"00000\"\r\n";
    return text;
}

// zalvort as main() puts it together, on a home folder of its own, started
// with `args` after the program's name ({} for the main window).
struct Zalvort {
    zvtest::TempDir dir;
    fs::path list = dir / "list.txt";
    Person ui{list};
    zalvort::Folders folders = zalvort::makeFolders(fs::path(ZV_SOURCE_DIR) / "data", dir / "home");
    std::optional<zalvort::TableLists> tables;
    platform::print::RecordingPrinter printer;
    zalvort::NoPrintingWindow window;
    zalvort::OnlineSite site;
    std::optional<zalvort::Session> session;
    std::optional<zalvort::MainCommands> commands;
    std::ostringstream terminal;

    Zalvort(const std::string& listBytes, const std::vector<std::string>& after, bool onList) {
        writeFileAtomically(list, listBytes);
        zalvort::seedDataFolder(folders);
        tables = zalvort::loadTables(folders.programTablesDir, folders.dataTablesDir, ui);
        std::vector<std::string> args;
        if (onList) args.push_back(list.string());
        args.insert(args.end(), after.begin(), after.end());
        session.emplace(folders, zalvort::parseCommandLine(args, dir.path()), *tables, ui, printer,
                        window);
        zalvort::wireParts(session->services, site,
                           [](const std::string&) { return std::vector<std::string>{"Arial"}; });
        session->services.versionCheck = nullptr;
        session->services.openDocument = [](const std::string&) { return true; };
        // The reports go to files, and each file is told.
        printer.printToFiles();
        if (onList) ui.tellRunOn({&terminal, "zalvort", "nothing was sorted"});
        commands.emplace(*session);
    }

    // Runs the road as the program starts it: a keyword run, the wizard of a
    // start on a list alone, or the menu command `handler`.
    int run(const std::string& handler = "") {
        if (!handler.empty())
            commands->invoke(handler);
        else if (session->commandLine.keywordRun())
            commands->runKeyword();
        else
            commands->SortWizard1Click();
        return commands->exitStatus();
    }
};

// lumatag's add-barcodes road, on a data folder of its own.
struct Lumatag {
    zvtest::TempDir dir;
    fs::path list = dir / "list.txt";
    Person ui{list};
    fs::path programDir = fs::path(ZV_SOURCE_DIR) / "data" / "lumatag";
    std::optional<lumatag::app::Settings> settings;
    lumatag::app::CommandLine commandLine;
    std::ostringstream terminal;

    Lumatag(const std::string& listBytes, const std::vector<std::string>& after, bool onList) {
        writeFileAtomically(list, listBytes);
        lumatag::app::initDataDir(programDir, dir / "home");
        settings = lumatag::app::loadSettingsAndTables(
            dir / "home", {ui, platform::ui::DamagedLines::Stop, programDir});
        std::vector<std::string> args;
        if (onList) args.push_back(list.string());
        args.insert(args.end(), after.begin(), after.end());
        commandLine = lumatag::app::parseCommandLine(args, dir.path());
        if (onList) {
            settings->setInMemoryOnly(2, "0");
            ui.tellRunOn({&terminal, "lumatag", "nothing was barcoded"});
        }
    }

    int run() { return lumatag::app::runAddBarcodesRoad(ui, *settings, commandLine).done ? 0 : 1; }
};

struct Road {
    const char* program;
    std::vector<std::string> after;  // the words after the list
    bool onList;                     // started with the list on the command line
    const char* handler;             // zalvort's menu command, for a start without one
};

const std::vector<Road>& everyRoad() {
    static const std::vector<Road> roads = {
        {"zalvort", {"NOSTOP"}, true, ""},
        {"zalvort", {"NOWARN"}, true, ""},
        {"zalvort", {"IDATA"}, true, ""},
        {"zalvort", {}, true, ""},
        {"zalvort", {}, false, "SortWizard1Click"},
        {"zalvort", {}, false, "SortOneFileClick"},
        {"zalvort", {}, false, "VerifyWOSortingClick"},
        {"lumatag", {"NOSTOP"}, true, ""},
        {"lumatag", {"NOWARN"}, true, ""},
        {"lumatag", {"IDATA"}, true, ""},
        {"lumatag", {}, true, ""},
        {"lumatag", {}, false, ""},
    };
    return roads;
}

std::string nameOf(const Road& road) {
    std::string name = road.program;
    for (const std::string& word : road.after) name += " " + word;
    if (!road.onList) name += std::string(" from the window ") + road.handler;
    return name;
}

}  // namespace

// The boxes that say where the printouts went, what was written or what the
// reading left out come after the list is written and let go, on every road;
// the road itself still does its work.
TEST(RoadBoxes, NoInformingBoxShowsWhileTheListIsHeld) {
    for (const Road& road : everyRoad()) {
        SCOPED_TRACE(nameOf(road));
        const std::string before = mergeList(250);
        std::unique_ptr<Zalvort> zalvort;
        std::unique_ptr<Lumatag> lumatag;
        Person* ui = nullptr;
        fs::path list;
        if (std::string_view(road.program) == "zalvort") {
            zalvort = std::make_unique<Zalvort>(before, road.after, road.onList);
            EXPECT_EQ(zalvort->run(road.handler), 0) << zalvort->terminal.str();
            ui = &zalvort->ui;
            list = zalvort->list;
        } else {
            lumatag = std::make_unique<Lumatag>(before, road.after, road.onList);
            EXPECT_EQ(lumatag->run(), 0) << lumatag->terminal.str();
            ui = &lumatag->ui;
            list = lumatag->list;
        }
        EXPECT_TRUE(ui->shownWhileHeld.empty())
            << "shown while the list was held: " << ui->shownWhileHeld.front();
        const std::string after = readFileBytes(list);
        const bool verifies = std::string_view(road.handler) == "VerifyWOSortingClick";
        EXPECT_EQ(after != before, !verifies) << "the road did not write its results";
        // Something was told on every road but lumatag's NOSTOP, which shows
        // no box once the list is written; each box saw the list as it was
        // left.
        const bool quiet = std::string_view(road.program) == "lumatag" &&
                           road.after == std::vector<std::string>{"NOSTOP"};
        EXPECT_EQ(ui->listAtBox.empty(), quiet);
        for (const auto& [text, bytes] : ui->listAtBox)
            EXPECT_TRUE(bytes == after) << "shown before the results were written: " << text;
    }
}

// A run started on a list that stops at a window, a question or a wait says
// why on its terminal, in the one form both programs share; its exit status
// is 1 and the list is as it was. Where a box tells why, the box is said
// there too.
TEST(RoadBoxes, EveryStopOfARunOnAListIsSaidOnItsTerminal) {
    struct Case {
        const char* program;
        std::vector<std::string> after;
        std::string list;
        const char* cancel;  // window title or question part; "" for none
        bool heldByAnother;  // another program holds the list, and the person gives up waiting
        const char* said;
    };
    const std::string enough = mergeList(250);
    const std::vector<Case> cases = {
        {"zalvort",
         {"IDATA"},
         enough,
         "Mailing Categories",
         false,
         "zalvort: the Mailing Categories step was cancelled: nothing was sorted; the list was "
         "left as it was.\n"},
        {"zalvort",
         {},
         enough,
         "Mailer Information",
         false,
         "zalvort: the Mailer Information step was cancelled: nothing was sorted; the list was "
         "left as it was.\n"},
        {"zalvort",
         {},
         enough,
         "Preferences",
         false,
         "zalvort: the Preferences step was cancelled: nothing was sorted; the list was left as "
         "it was.\n"},
        {"zalvort",
         {},
         enough,
         "Field Identification",
         false,
         "zalvort: the Field Identification window was cancelled: nothing was sorted; the list "
         "was left as it was.\n"},
        {"zalvort",
         {"NOSTOP"},
         mergeList(150),
         "too small for bulk/presort prices",
         false,
         "zalvort: the question whether to sort a mailing too small for presort prices was "
         "answered Cancel: nothing was sorted; the list was left as it was.\n"},
        {"zalvort",
         {"NOWARN"},
         enough,
         "",
         true,
         "zalvort: waiting for list.txt, in use by another program, was given up: nothing was "
         "sorted; the list was left as it was.\n"},
        {"zalvort",
         {"NOWARN"},
         "",
         "",
         false,
         "zalvort warning: The file list.txt is empty: there is no mailing list in it.\n"},
        {"zalvort",
         {"NOSTOP"},
         "",
         "",
         false,
         "zalvort warning: The file list.txt is empty: there is no mailing list in it.\n"},
        {"lumatag",
         {},
         enough,
         "Preferences",
         false,
         "lumatag: the Preferences step was cancelled: nothing was barcoded; the list was left as "
         "it was.\n"},
        {"lumatag",
         {"IDATA"},
         enough,
         "Intelligent Barcode Setup",
         false,
         "lumatag: the Intelligent Barcode Setup step was cancelled: nothing was barcoded; the "
         "list was left as it was.\n"},
        {"lumatag",
         {"NOWARN"},
         enough,
         "Field Identification",
         false,
         "lumatag: the Field Identification window was cancelled: nothing was barcoded; the list "
         "was left as it was.\n"},
        {"lumatag",
         {"NOWARN"},
         enough,
         "",
         true,
         "lumatag: waiting for list.txt, in use by another program, was given up: nothing was "
         "barcoded; the list was left as it was.\n"},
        {"lumatag", {"NOSTOP"}, "", "", false, "lumatag warning: The file list.txt is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + (c.after.empty() ? "" : c.after[0]) + " " +
                     c.cancel + (c.heldByAnother ? " held" : ""));
        std::unique_ptr<Zalvort> zalvort;
        std::unique_ptr<Lumatag> lumatag;
        Person* ui = nullptr;
        fs::path list;
        if (std::string_view(c.program) == "zalvort") {
            zalvort = std::make_unique<Zalvort>(c.list, c.after, true);
            ui = &zalvort->ui;
            list = zalvort->list;
        } else {
            lumatag = std::make_unique<Lumatag>(c.list, c.after, true);
            ui = &lumatag->ui;
            list = lumatag->list;
        }
        ui->cancel = c.cancel;
        ui->giveUpWaiting = c.heldByAnother;
        std::optional<platform::text::ListLock> other;
        if (c.heldByAnother)
            other.emplace(platform::text::ListLock::hold(list, {"another", "reading", ""}));
        const int status = zalvort ? zalvort->run() : lumatag->run();
        const std::string said = zalvort ? zalvort->terminal.str() : lumatag->terminal.str();
        EXPECT_EQ(status, 1) << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        // One stop, said once.
        EXPECT_EQ(said.find("left as it was"), said.rfind("left as it was")) << said;
        EXPECT_EQ(readFileBytes(list), c.list);
    }
}
