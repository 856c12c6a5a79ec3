// Every road of both programs, on the programs' own parts, with a scripted
// person: no box that only informs comes up while the list is held or before
// its results are written, and a run started on a list that stops before its
// work is done says why on its terminal.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "lumatag/app/barcode_road.h"
#include "lumatag/app/start_up.h"
#include "lumatag/app/verify_dlog.h"
#include "platform/print/recording.h"
#include "platform/text/list_lock.h"
#include "platform/text/text_list.h"
#include "platform/ui/scripted_ui.h"
#include "tests/platform/tables/dbase_writer.h"
#include "tests/support/temp_dir.h"
#include "zalvort/frame/commands.h"
#include "zalvort/input/field_identification.h"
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
// Each box with OK alone is checked as it shows: the list must be free for
// another program, and must already hold what it will hold in the end. Each
// question is seen with whether the run held the list and what it held.
class Person : public platform::ui::ScriptedUi {
  public:
    explicit Person(fs::path list) : list_(std::move(list)) {
        keepInformingBack(true);
        whileShowing([this](std::string_view text) { look(text); });
    }

    std::string cancel;
    bool giveUpWaiting = false;
    // What the person does at a window's `showing` (1 for its first), and
    // presses; nothing for the usual OK.
    std::function<std::optional<FormResult>(Form&, int showing)> atWindow;

    FormResult run(Form& form) override {
        const int showing = ++shownInARow_[form.title()];
        forms.push_back(form.title());
        seenInOrder.push_back("window: " + form.title());
        if (atWindow)
            if (std::optional<FormResult> pressed = atWindow(form, showing)) return *pressed;
        // A form that keeps refusing what the person entered would come
        // back for ever: it counts as cancelled, and the road fails.
        if (form.title() == cancel || showing > 3) return FormResult::Cancel;
        return FormResult::Ok;
    }
    std::optional<std::string> chooseOpenFile(const platform::ui::FileChoice&) override {
        return list_.string();
    }
    bool waitWhileBusy(const std::string&) override { return !giveUpWaiting; }
    void showProgress(const platform::ui::ProgressState& state) override {
        if (state.readingSheet && (seenInOrder.empty() || seenInOrder.back() != working))
            seenInOrder.push_back(working);
        ScriptedUi::showProgress(state);
    }

    // The informing boxes seen while the list was held, and the list's bytes
    // at each informing box.
    std::vector<std::string> shownWhileHeld;
    std::vector<std::pair<std::string, std::string>> listAtBox;
    std::vector<std::string> forms;
    // "window: " and its title, "box: " and its text, in the order they came,
    // with `working` where the picture of the work on the list came up.
    std::vector<std::string> seenInOrder;
    static constexpr const char* working = "the picture of the work";
    struct Asked {
        std::string text;
        bool listHeld;
        std::string listBytes;
    };
    std::vector<Asked> questions;
    // The list as the test wrote it, before the run reads it.
    void listWritten() { readInode_ = platform::text::identityOf(list_).inode; }

  protected:
    Answer showMessage(MessageKind kind, platform::Beep beep, std::string_view text,
                       Buttons buttons, Answer safe) override {
        seenInOrder.push_back("box: " + std::string(text));
        if (buttons == Buttons::Ok) return ScriptedUi::showMessage(kind, beep, text, buttons, safe);
        questions.push_back(
            {std::string(text), listHeld(), fs::exists(list_) ? readFileBytes(list_) : ""});
        if (!cancel.empty() && text.find(cancel) != std::string_view::npos) return Answer::Cancel;
        return buttons == Buttons::OkCancel ? Answer::Ok : safe;
    }

  private:
    // Whether the run holds the list: another program could not take it, or
    // the file the run read, which a new list may have replaced, is still
    // locked by this process (as /proc/locks shows every lock of the system).
    bool listHeld() const {
        std::ifstream locks("/proc/locks");
        const std::string pid = std::to_string(::getpid());
        for (std::string line; std::getline(locks, line);) {
            std::istringstream fields(line);
            std::string number, type, mode, access, owner, where;
            fields >> number >> type >> mode >> access >> owner >> where;
            const std::size_t inode = where.rfind(':');
            if (type != "->" && owner == pid && inode != std::string::npos &&
                where.substr(inode + 1) == std::to_string(readInode_))
                return true;
        }
        try {
            platform::text::ListLock::hold(list_, {"a test", "looking", ""}, false,
                                           std::chrono::milliseconds(0));
        } catch (const platform::text::ListBusy&) {
            return true;
        } catch (const platform::UserError&) {
            // A list that cannot be opened is held by nobody.
        }
        return false;
    }
    void look(std::string_view text) {
        if (fs::exists(list_)) listAtBox.emplace_back(std::string(text), readFileBytes(list_));
        if (listHeld()) shownWhileHeld.emplace_back(text);
    }

    fs::path list_;
    ino_t readInode_ = 0;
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

// The list of mergeList as a dBase file, with an empty SORT field the guess
// takes for the sort order.
std::string dbaseMergeList(int count) {
    std::vector<zvtest::DbaseRecord> records;
    for (int i = 1; i <= count; ++i)
        records.push_back({{"N" + std::to_string(i), std::to_string(i) + " Main St", "ALBANY", "NY",
                            "12203-" + std::to_string(1000 + i), ""}});
    return zvtest::dbaseBytes(
        {{"NAME", 20}, {"ADDRESS", 20}, {"CITY", 15}, {"STATE", 2}, {"ZIP", 10}, {"SORT", 6}},
        records);
}

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Field Identification of either program, as its view's buttons reach it.
bool finish(Form& form) {
    if (auto* z = dynamic_cast<zalvort::input::TVerifyDlog*>(&form)) return z->OKBtnClick();
    return dynamic_cast<lumatag::app::FieldIdentification&>(form).OKBtnClick();
}

void clearSelections(Form& form) {
    if (auto* z = dynamic_cast<zalvort::input::TVerifyDlog*>(&form))
        z->ClearBtnClick();
    else
        dynamic_cast<lumatag::app::FieldIdentification&>(form).ClearBtnClick();
}

// zalvort as main() puts it together, on a home folder of its own, started
// with `args` after the program's name ({} for the main window).
struct Zalvort {
    zvtest::TempDir dir;
    fs::path list;
    Person ui{list};
    zalvort::Folders folders = zalvort::makeFolders(fs::path(ZV_SOURCE_DIR) / "data", dir / "home");
    std::optional<zalvort::TableLists> tables;
    platform::print::RecordingPrinter printer;
    zalvort::NoPrintingWindow window;
    zalvort::OnlineSite site;
    std::optional<zalvort::Session> session;
    std::optional<zalvort::MainCommands> commands;
    std::ostringstream terminal;

    Zalvort(const std::string& listBytes, const std::vector<std::string>& after, bool onList,
            const std::string& listName = "list.txt")
        : list(dir / listName) {
        writeFileAtomically(list, listBytes);
        ui.listWritten();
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
    fs::path list;
    Person ui{list};
    fs::path programDir = fs::path(ZV_SOURCE_DIR) / "data" / "lumatag";
    std::optional<lumatag::app::Settings> settings;
    lumatag::app::CommandLine commandLine;
    std::ostringstream terminal;

    Lumatag(const std::string& listBytes, const std::vector<std::string>& after, bool onList,
            const std::string& listName = "list.txt")
        : list(dir / listName) {
        writeFileAtomically(list, listBytes);
        ui.listWritten();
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
        // A question once the results are written finds the list free: a Yes
        // to adding barcodes starts the other program on it. zalvort started
        // from its window ends its sort on that question.
        bool barcodesOffered = false;
        for (const Person::Asked& asked : ui->questions) {
            if (after == before || asked.listBytes != after) continue;
            EXPECT_FALSE(asked.listHeld) << "asked while the list was held: " << asked.text;
            barcodesOffered |= asked.text.find("add barcodes") != std::string::npos;
        }
        EXPECT_EQ(barcodesOffered, zalvort && !road.onList && !verifies);
    }
}

// A list that cannot take the results (here a workbook of Excel 95, which
// is read but not written) is left as it was and the results go to the
// separate file: every box of finished work, the one that says why among
// them, comes once that file is written, on every road of zalvort.
TEST(RoadBoxes, TheBoxesOfARunThatFellBackComeOnceTheSeparateFileIsWritten) {
    const std::string before =
        readFileBytes(fs::path(ZV_SOURCE_DIR) / "tests/platform/workbooks/fixtures/old_biff5.xls");
    for (const Road& road : everyRoad()) {
        if (std::string_view(road.program) != "zalvort" ||
            std::string_view(road.handler) == "VerifyWOSortingClick")
            continue;
        SCOPED_TRACE(nameOf(road));
        Zalvort zalvort(before, road.after, road.onList, "list.xls");
        // Its ZIP codes have no ZIP+4: a mailing without barcodes.
        zalvort.tables->setValue(zalvort::table::mailtype, 11, "1");
        zalvort.tables->save(zalvort::table::mailtype);
        const fs::path separate = zalvort.dir / "home" / "ZvSort1.txt";
        std::vector<std::string> boxes, beforeTheFile;
        zalvort.ui.whileShowing([&](std::string_view text) {
            boxes.emplace_back(text);
            // The warning about the old workbook comes as it is opened.
            const bool beforeTheWork = text.find("before Excel 97") != std::string_view::npos;
            if (!beforeTheWork && !fs::exists(separate)) beforeTheFile.emplace_back(text);
        });
        zalvort.run(road.handler);
        EXPECT_EQ(readFileBytes(zalvort.list), before);
        ASSERT_TRUE(fs::exists(separate)) << zalvort.terminal.str();
        // The box that says why names the file by its path.
        const std::string why =
            "goes into a separate file instead. That file is " + separate.string() + ".";
        const bool toldWhy = std::any_of(boxes.begin(), boxes.end(), [&](const std::string& b) {
            return b.find(why) != std::string::npos;
        });
        // A keyword run says it on its terminal rather than in a box.
        EXPECT_TRUE(toldWhy || zalvort.terminal.str().find(why) != std::string::npos)
            << zalvort.terminal.str();
        EXPECT_TRUE(beforeTheFile.empty())
            << "shown before the separate file was written: " << beforeTheFile.front();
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
        {"zalvort",
         {"NOWARN"},
         "Name,\"Address,City,State,Zip\r\n",
         "",
         false,
         "Line 1 opens a quote"},
        {"lumatag",
         {"NOWARN"},
         "Name,\"Address,City,State,Zip\r\n",
         "",
         false,
         "Line 1 opens a quote"},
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
        // The box that ends the run comes once the list is let go, so a run
        // waiting for it goes on while the box is open.
        EXPECT_TRUE(ui->shownWhileHeld.empty())
            << "shown while the list was held: " << ui->shownWhileHeld.front();
    }
}

// The boxes of the window the person works in come up while it is open, the
// list held or not: a refusal of Finish before the window comes back, a
// warning about the field just chosen while it can still be changed. A person
// who reads the warning chooses again, and the field is never written over.
TEST(RoadBoxes, TheBoxesOfTheWindowComeUpWhileItIsOpen) {
    using zalvort::input::TVerifyDlog;
    using LumatagRole = lumatag::app::Role;
    struct Case {
        const char* what;
        const char* program;
        std::vector<std::string> after;
        const char* listName;
        std::string list;
        std::function<void(Form&)> choose;  // at the first showing, before Finish
        const char* box;                    // what comes up while the window is open
        // What the person does on reading it: chooses again and finishes, or,
        // with nothing to choose, cancels.
        std::function<void(Form&)> chooseAgain;
        const char* kept;  // a value of the list that must stay in every record
        int status;
    };
    const std::vector<Case> cases = {
        {"zalvort, selections cleared",
         "zalvort",
         {},
         "list.txt",
         mergeList(250),
         clearSelections,
         "Zalvort cannot proceed until you tell it which field(s) contains the zip codes.",
         nullptr,
         " Main St",
         1},
        {"zalvort, a dBase list's ADDRESS chosen for the sort order",
         "zalvort",
         {},
         "list.dbf",
         dbaseMergeList(250),
         [](Form& form) { dynamic_cast<TVerifyDlog&>(form).sortChange(1); },
         "Be careful. You have just told Zalvort to replace information that is in your mailing "
         "list file.",
         [](Form& form) { dynamic_cast<TVerifyDlog&>(form).sortChange(5); },
         " Main St",
         0},
        {"lumatag, selections cleared",
         "lumatag",
         {"NOWARN"},
         "list.txt",
         mergeList(250),
         clearSelections,
         "Lumatag cannot proceed until you tell it which field(s) contains the zip codes.",
         nullptr,
         " Main St",
         1},
        {"lumatag, the City field chosen for the barcodes",
         "lumatag",
         {"NOWARN"},
         "list.txt",
         mergeList(250),
         [](Form& form) {
             dynamic_cast<lumatag::app::FieldIdentification&>(form).roleChange(LumatagRole::barcode,
                                                                               2);
         },
         "Be careful. You have told Lumatag to put its barcodes into your field",
         [](Form& form) {
             dynamic_cast<lumatag::app::FieldIdentification&>(form).labelDblClick(
                 LumatagRole::barcode);
         },
         "ALBANY",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Zalvort> zalvort;
        std::unique_ptr<Lumatag> lumatag;
        Person* ui = nullptr;
        fs::path list;
        if (std::string_view(c.program) == "zalvort") {
            zalvort = std::make_unique<Zalvort>(c.list, c.after, true, c.listName);
            ui = &zalvort->ui;
            list = zalvort->list;
        } else {
            lumatag = std::make_unique<Lumatag>(c.list, c.after, true, c.listName);
            ui = &lumatag->ui;
            list = lumatag->list;
        }
        bool seenWhileOpen = false;
        ui->atWindow = [&](Form& form, int showing) -> std::optional<FormResult> {
            if (form.title() != "Field Identification") return std::nullopt;
            if (showing > 3) return FormResult::Cancel;
            if (showing == 1) c.choose(form);
            bool choseAgain = false;
            for (;;) {
                const bool seen = ui->sawMessageContaining(c.box) ||
                                  std::any_of(ui->questions.begin(), ui->questions.end(),
                                              [&](const Person::Asked& q) {
                                                  return q.text.find(c.box) != std::string::npos;
                                              });
                if (seen && !choseAgain) {
                    seenWhileOpen = true;
                    if (!c.chooseAgain) return FormResult::Cancel;
                    c.chooseAgain(form);
                    choseAgain = true;
                }
                if (finish(form)) return FormResult::Ok;
                if (choseAgain) return FormResult::Cancel;
            }
        };
        const int status = zalvort ? zalvort->run() : lumatag->run();
        EXPECT_TRUE(seenWhileOpen) << "not shown while the window was open: " << c.box;
        EXPECT_EQ(status, c.status)
            << (zalvort ? zalvort->terminal.str() : lumatag->terminal.str());
        const std::string after = readFileBytes(list);
        EXPECT_EQ(occurrences(after, c.kept), occurrences(c.list, c.kept));
        if (c.status != 0) {
            EXPECT_EQ(after, c.list);
        }
    }
}

// A workbook older than Excel 97 is warned of as its list is opened, while
// the person can still cancel to convert it: after the steps that come
// before the list, and before anything of the list (Field Identification,
// a box of the reading, the work), on every road of both programs.
TEST(RoadBoxes, TheWarningAboutAnOldWorkbookComesAsTheListIsOpened) {
    const std::string workbook =
        readFileBytes(fs::path(ZV_SOURCE_DIR) / "tests/platform/workbooks/fixtures/old_biff5.xls");
    for (const Road& road : everyRoad()) {
        SCOPED_TRACE(nameOf(road));
        std::unique_ptr<Zalvort> zalvort;
        std::unique_ptr<Lumatag> lumatag;
        Person* ui = nullptr;
        fs::path list;
        if (std::string_view(road.program) == "zalvort") {
            zalvort = std::make_unique<Zalvort>(workbook, road.after, road.onList, "list.xls");
            zalvort->run(road.handler);
            ui = &zalvort->ui;
            list = zalvort->list;
        } else {
            lumatag = std::make_unique<Lumatag>(workbook, road.after, road.onList, "list.xls");
            lumatag->run();
            ui = &lumatag->ui;
            list = lumatag->list;
        }
        const std::vector<std::string>& seen = ui->seenInOrder;
        std::string order;
        for (const std::string& s : seen) order += "[" + s.substr(0, 60) + "] ";
        auto isWarning = [](const std::string& s) {
            return s.starts_with("box: ") &&
                   s.find("was created by a version of Excel before Excel 97") != std::string::npos;
        };
        const auto at = std::find_if(seen.begin(), seen.end(), isWarning);
        ASSERT_NE(at, seen.end()) << order;
        EXPECT_EQ(std::count_if(seen.begin(), seen.end(), isWarning), 1) << order;
        EXPECT_NE(at + 1, seen.end()) << "nothing came after the warning: " << order;
        for (auto before = seen.begin(); before != at; ++before) {
            const bool ofTheList = *before == "window: Field Identification" ||
                                   *before == "window: " + list.string() ||
                                   !before->starts_with("window: ");
            EXPECT_FALSE(ofTheList) << "before the warning: " << *before << "\n" << order;
        }
    }
}
