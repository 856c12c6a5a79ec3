/*
 * Runs the main menu's commands. Static tables give the menu tree, the postal list captions and
 * the help pages, and invoke maps a menu item's handler string onto a MainCommands method. Most
 * commands call optional functions in s_.services, and an unset function shows a "not available"
 * message instead. guarded wraps work so that a UserError or runtime_error resets the sort state
 * and is shown to the user. The sort path in sortOneFile takes the home-folder lock, opens the
 * list, checks the presort minimums, then presorts, prints and writes results back, and sets the
 * command-line exit status.
 */
#include "zalvort/frame/commands.h"

#include <cmath>
#include <exception>
#include <filesystem>
#include <iostream>

#include "platform/text/folder_lock.h"
#include "platform/text/numbers.h"
#include "zalvort/settings/table_registry.h"

namespace zalvort {

using platform::Beep;
using platform::ui::Answer;
using platform::ui::Buttons;
using platform::ui::MessageKind;

// Each caption's position is the number after the colon in the "editPostalList:" and
// "printPostalList:" handlers, and it is the index passed to the service. Reordering the list
// changes which list each menu item opens.
const std::vector<std::string>& postalListItems() {
    static const std::vector<std::string> items = {"3-Digit Labels",
                                                   "3-Digit Scheme Trays",
                                                   "3-digit Scheme Bundles",
                                                   "SCF Labels",
                                                   "ADC Labels - Standard",
                                                   "ADC Labels - Periodicals",
                                                   "AADC Labels - Std/Per",
                                                   "AADC Labels - 1st Class",
                                                   "NDC/ASF Entry",
                                                   "Non NDC/ASF - Standard",
                                                   "Non NDC/ASF - Periodicals",
                                                   "Mixed ADC Flats - Standard",
                                                   "Mixed ADC Flats - Periodicals",
                                                   "Periodical Zones",
                                                   "OMX Entry",
                                                   "OMX Destinations",
                                                   "NDC Labels",
                                                   "ASF Labels"};
    return items;
}

// Each handler here must equal a help item's handler in menuTree, because invoke looks pages up by
// that string.
const std::vector<HelpPage>& helpPages() {
    static const std::vector<HelpPage> pages = {
        {"Contents1Click", "contents.html"},        {"ForAccessUsers1Click", "access.html"},
        {"ForActUsers1Click", "act.html"},          {"ForAscii1Click", "ascii.html"},
        {"ForChurchWindowsUsers1Click", "cw.html"}, {"FordBaseUsers1Click", "dbase.html"},
        {"ForExcelFiles1Click", "excel.html"},      {"ForFilemakerProUsers1Click", "fmp.html"},
        {"ForMailTrackerUsers1Click", "mt.html"},   {"ForOtherFileTypes1Click", "othersoft.html"}};
    return pages;
}

namespace {

// The parameters are caption, handler, shortcut, but MenuItem is built in the order caption,
// shortcut, handler, children.
MenuItem item(std::string caption, std::string handler, std::string shortcut = "") {
    return {std::move(caption), std::move(shortcut), std::move(handler), {}};
}
MenuItem separator() {
    return {"-", "", "", {}};
}
MenuItem menu(std::string caption, std::vector<MenuItem> items) {
    return {std::move(caption), "", "", std::move(items)};
}

// Builds one item per postal list, with handler "<handler>:<index>". Postal &Lists uses it twice,
// once for editing and once for printing.
std::vector<MenuItem> postalListMenu(const std::string& handler) {
    std::vector<MenuItem> items;
    for (std::size_t i = 0; i < postalListItems().size(); ++i)
        items.push_back(item(postalListItems()[i], handler + ":" + std::to_string(i)));
    return items;
}

}  // namespace

// Built once on first call. Every handler string must be matched in invoke, otherwise invoke
// returns false for it. The letter after "&" marks the menu's access key.
const std::vector<MenuItem>& menuTree() {
    static const std::vector<MenuItem> tree = {
        menu("&File", {item("Print Postage Statement", "PrintPostageStatement1Click"),
                       item("Print Mail Preparation Instructions", "ReprintClick"),
                       item("Print Price Qualification Report", "PrintQualificationReport1Click"),
                       item("Print Tray/Sack Tags", "PntLabelsClick"), separator(),
                       item("Page Setup", "PageSetupClick"), separator(),
                       item("E&xit", "ExitClick", "Ctrl+E")}),
        menu("&Sort", {item("Sort Wizard", "SortWizard1Click", "Ctrl+S"), separator(),
                       item("Sort But Skip Mailing Setup Screens", "SortOneFileClick"),
                       item("Verify Without Sorting", "VerifyWOSortingClick", "Ctrl+V")}),
        menu("Se&ttings", {item("Mail Categories", "MailType1Click"),
                           item("Mailer Information", "MailerInformationClick"),
                           item("Periodicals Settings", "Periodicals1Click"),
                           item("Statement Information", "StatementInfo1Click"),
                           item("Preferences", "PreferencesClick"),
                           item("Tag Style and Fonts", "SetLabelFonts1Click")}),
        menu("&Rates", {item("Standard Class Prices", "StandardRatesClick"),
                        item("First Class Prices", "FirstClassRatesClick"),
                        item("Periodical Class Prices", "PeriodicalRatesClick")}),
        menu("Postal &Lists", {menu("Edit Postal Lists", postalListMenu("editPostalList")),
                               menu("Print Postal Lists", postalListMenu("printPostalList"))}),
        menu("Instructions/&Help",
             {item("Table of &Contents", "Contents1Click"),
              menu("Step-by-Step",
                   {item("For Access Files", "ForAccessUsers1Click"),
                    item("For Act! Files (dBase Versions)", "ForActUsers1Click"),
                    item("For Ascii, CSV, Mail Merge, Other Text Files", "ForAscii1Click"),
                    item("For Church Windows Users", "ForChurchWindowsUsers1Click"),
                    item("For dBase Files", "FordBaseUsers1Click"),
                    item("For Excel Files", "ForExcelFiles1Click"),
                    item("For Filemaker Pro Users", "ForFilemakerProUsers1Click"),
                    item("For MailTracker Users", "ForMailTrackerUsers1Click"),
                    item("For Other File Types", "ForOtherFileTypes1Click")}),
              separator(), item("&About", "About1Click")}),
    };
    return tree;
}

namespace {

// weight x pieces reaches 800 ounces (50 pounds). Weights are decimal texts,
// so the product is compared at a millionth of an ounce, not to the last bit.
bool reachesFiftyPounds(double ounces, int pieces) {
    // For example, 1.6 ounces times 500 pieces should be exactly 800 but could land a hair either
    // side. Scaled to 800,000,000 and rounded, it meets the limit.
    return std::llround(ounces * pieces * 1e6) >= 800'000'000LL;
}

}  // namespace

int presortMinimum(const platform::text::TextList& mailtype) {
    // Field 1 of the mailtype list set to "1" needs 500 pieces; any other value needs 200.
    return mailtype.at(1) == "1" ? 500 : 200;
}

std::string nowarnBelowMinimumText(int pieces, int minimum) {
    return std::to_string(pieces) + " pieces, below the minimum of " + std::to_string(minimum) +
           " for presort prices: priced at presort prices as NOWARN asks";
}

// When field 4 is "1", weight can stand in for count. For example, 150 pieces at 6 ounces is 900
// ounces, which reaches 800, so the mailing is not too small.
bool tooSmallForPresort(const platform::text::TextList& mailtype, int usable) {
    const std::string& mailClass = mailtype.at(1);
    if (mailClass == "2") return false;  // Periodicals have no minimum here
    if (usable >= presortMinimum(mailtype)) return false;
    if (mailtype.at(4) == "1" && reachesFiftyPounds(pieceOunces(mailtype), usable)) return false;
    return true;
}

bool tooFewZip4ForCoSack(const platform::text::TextList& mailtype, int usable, int noPlus4Count) {
    // Applies only when field 1 is "0" and field 11 is "2". For example, 250 usable pieces with 60
    // lacking ZIP+4 leaves 190, which is below 200 and is refused unless field 4 is "1" and the
    // 190 pieces reach 800 ounces.
    if (mailtype.at(1) != "0" || mailtype.at(11) != "2") return false;
    int zip4Pieces = usable - noPlus4Count;
    if (zip4Pieces >= 200) return false;
    if (mailtype.at(4) == "1" && reachesFiftyPounds(pieceOunces(mailtype), zip4Pieces))
        return false;
    return true;
}

template <class F>
void MainCommands::guarded(F&& work) {
    // The work stopped: the list is let go before the person reads why.
    try {
        // UserError is caught before runtime_error, so it gets ui.show rather than a plain message
        // box. Any other exception type leaves without failed() or showHeldBack().
        work();
    } catch (const platform::UserError& e) {
        failed();
        s_.ui.show(e);
    } catch (const std::runtime_error& e) {
        // A fault from a part below (a disk error in the write-back, say) ends
        // the command with its message instead of ending the program.
        failed();
        s_.ui.message(MessageKind::Error, Beep::Hand, e.what());
    }
    // The boxes kept back while the list was held come up once it is let go.
    s_.ui.showHeldBack();
}

void MainCommands::failed() {
    // Only command-line runs record the failure in exitStatus_. The sort lists are reset either
    // way.
    if (s_.commandLine.hasArguments()) exitStatus_ = 1;
    resetSortLists();
}

std::string anotherSortMessage(const std::string& homeFolder) {
    return "Another sort is running in " + homeFolder +
           ". Zalvort sorts one list at a time there; try again when that sort has ended.";
}

void MainCommands::notBuilt(std::string_view caption) {
    s_.ui.message(MessageKind::Information, Beep::Asterisk,
                  "\"" + std::string(caption) + "\" is not available in this version yet.");
}

void MainCommands::sortMessage(MessageKind kind, std::string_view text) {
    if (!s_.noWarn()) {
        // With NOWARN set, nothing goes to the Ui and the text goes to standard error with a
        // "zalvort: " prefix.
        s_.ui.message(kind, Beep::Asterisk, text);
    } else {
        // NOWARN asks for no message boxes; its terminal still hears why the
        // run stopped, whatever Ui the run has.
        std::cerr << "zalvort: " << text << '\n';
    }
}

bool MainCommands::sortsBelowMinimum(int pieces) {
    if (!s_.noWarn()) {
        // Cancel is the default answer, so only an explicit OK sorts the mailing below its
        // minimum.
        return s_.ui.message(MessageKind::Information, Beep::Asterisk, tooSmallQuestion,
                             Buttons::OkCancel, Answer::Cancel) == Answer::Ok;
    }
    // NOWARN counts the question as answered OK; whoever started the run
    // hears that the mailing was priced below its minimum.
    std::cerr << "zalvort: "
              << nowarnBelowMinimumText(pieces, presortMinimum(s_.tables.list(table::mailtype)))
              << '\n';
    return true;
}

void MainCommands::resetSortLists() {
    // The list is free for other programs once the run is over.
    s_.list.lock.reset();
    s_.records.reset();
    s_.sortResult.reset();
    s_.sortIndex = {};
    platform::ui::ProgressState hidden;
    hidden.visible = false;
    s_.ui.showProgress(hidden);
    s_.ui.setCursor(platform::ui::Cursor::Arrow);
}

void MainCommands::SortOneFileClick() {
    guarded([&] { sortOneFile(); });
    // Runs sortOneFile inside guarded and then ends the program whenever sortsWithoutStopping
    // holds, whether the sort succeeded or failed.
    if (s_.sortsWithoutStopping()) EndApplication();
}

void MainCommands::sortOneFile() {
    // A command-line run that did not do what it was asked says so in its exit
    // status, whichever way the road ended.
    bool done = false;
    // The destructor runs on every return and on any exception leaving this frame. It sets exit
    // status 1 unless done was set true at the end.
    struct Status {
        MainCommands& commands;
        const bool& done;
        ~Status() {
            if (!done && commands.s_.commandLine.hasArguments()) commands.exitStatus_ = 1;
        }
    } status{*this, done};

    // Two sorts in one home folder would share the saved sort result and the
    // tray serial numbers.
    std::optional<platform::text::FolderLock> lock =
        platform::text::FolderLock::tryLock(s_.folders.homeDir);
    // The lock is a local, so it is held for the rest of this call.
    if (!lock) {
        sortMessage(MessageKind::Error, anotherSortMessage(s_.folders.homeDir.string()));
        return;
    }
    // Each record list restarts with one element before the opener fills it, and the counters
    // start from zero.
    s_.records.zipList.assign(1, 0);
    s_.records.rawLineList.assign(1, "");
    s_.records.lineEndList.assign(1, platform::tables::LineEnd::None);
    s_.records.lineNumberList.assign(1, 0);
    s_.counters = {};
    s_.printRun.statementIncomplete = false;
    s_.printRun.tagsWithoutBarcode = false;
    if (s_.services.resetReadProgress) s_.services.resetReadProgress(s_);
    if (!s_.services.openMailingList) {
        notBuilt("Open a mailing list");
        resetSortLists();
        return;
    }
    std::optional<std::string> listName = s_.services.openMailingList(s_, "sort");
    // A missing or empty list name means the user backed out. Nothing more is checked, and the
    // lists are reset.
    if (!listName || listName->empty()) {
        resetSortLists();
        return;
    }
    // The list opener's messages and the in-county question are behind us.
    if (s_.noWarn() && s_.services.hushSortRoad) s_.services.hushSortRoad(s_);
    const platform::text::TextList& mailtype = s_.tables.list(table::mailtype);
    // Usable pieces are read records minus rejected ones, as counted by openMailingList.
    int usable = s_.counters.recordCount - s_.counters.rejectedCount;
    // A refusal ends the run: the list is free before the person reads it.
    auto refuse = [&](std::string_view text) {
        s_.list.lock.reset();
        sortMessage(MessageKind::Error, text);
    };
    // The branches run in order. The below-minimum question is asked only when tooSmallForPresort
    // holds, and the ZIP+4 check runs only when that question was not cancelled.
    if (usable <= 0) {
        refuse(noRecordsMessage);
    } else if (tooSmallForPresort(mailtype, usable) && !sortsBelowMinimum(usable)) {
        // not sorted: the user kept the list for single-piece prices
        s_.ui.stopped(
            "the question whether to sort a mailing too small for presort prices was "
            "answered Cancel");
    } else if (tooFewZip4ForCoSack(mailtype, usable, s_.counters.noPlus4Count)) {
        refuse(tooFewZip4Message);
    } else {
        if (s_.services.presortMailing) {
            s_.services.presortMailing(s_);
            // A sort that placed no piece did not do its job, whatever follows.
            const bool sorted = s_.sortResult.placedPieces > 0;
            // Printing runs even when nothing was placed. The placed check only decides whether
            // results are written back.
            s_.printRun.printingAfterSort = true;
            if (s_.services.printAfterSort) s_.services.printAfterSort(s_);
            bool writtenAsAsked = true;
            // Nor has it anything to write back: no kind of list, nor the
            // separate file, gets results that place no record.
            if (!sorted)
                refuse(nothingPlacedMessage);
            else if (s_.tables.value(table::prefs, 2) != "2" && s_.services.writeBackSortResults)
                writtenAsAsked = s_.services.writeBackSortResults(s_);
            // done needs every part: pieces placed, write-back as asked, a complete statement and
            // tags with barcodes. Otherwise the Status destructor sets exit status 1.
            done = sorted && writtenAsAsked && !s_.printRun.statementIncomplete &&
                   !s_.printRun.tagsWithoutBarcode;
        } else {
            notBuilt("Presort");
        }
    }
    resetSortLists();
}

void MainCommands::SortWizard1Click() {
    // A step returns -1 to go back, 1 to go forward, and anything else to stop. An unset step
    // counts as 1.
    auto step = [&](const SetupSteps::Step& f) { return f ? f(s_, true) : 1; };
    int n = 1;
    int r = 0;
    guarded([&] {
        // Steps 3 and 5 can be skipped without setting r, so the previous step's answer repeats.
        // Backing out of step 4 with r = -1 on a non-Periodicals mailing passes over step 3 to
        // step 2. Step 6 is reached only with r = 1, so after the sort n becomes 7 and the loop
        // ends. A -1 from step 1 makes n 0.
        while (n >= 1 && n < 7) {
            switch (n) {
                case 1:
                    r = step(s_.services.setup.mailCategories);
                    break;
                case 2:
                    r = step(s_.services.setup.mailerInformation);
                    break;
                case 3:
                    // Only Periodicals have this step; otherwise the wizard
                    // passes over it in the direction it was moving.
                    if (s_.tables.value(table::mailtype, 1) == "2")
                        r = step(s_.services.setup.periodicals);
                    break;
                case 4:
                    r = step(s_.services.setup.statementInformation);
                    break;
                case 5:
                    if (s_.commandLine.keyword != "IDATA") r = step(s_.services.setup.preferences);
                    break;
                case 6:
                    SortOneFileClick();
                    break;
            }
            if (r == -1) {
                --n;
            } else if (r == 1) {
                ++n;
            } else {
                break;
            }
        }
        // A command-line wizard left before its sort did not do its job.
        if (n < 6 && s_.commandLine.hasArguments()) exitStatus_ = 1;
    });
    if (s_.commandLine.hasArguments()) EndApplication();
}

void MainCommands::VerifyWOSortingClick() {
    guarded([&] {
        s_.records.zipList.assign(1, 0);
        s_.counters = {};
        if (s_.services.resetReadProgress) s_.services.resetReadProgress(s_);
        if (!s_.services.openMailingList) {
            notBuilt("Verify Without Sorting");
        } else if (std::optional<std::string> name = s_.services.openMailingList(s_, "verify");
                   name && !name->empty() && s_.counters.recordCount >= 1) {
            s_.printRun.printingAfterSort = false;
            if (s_.services.printInstructions) {
                s_.services.printInstructions(s_, 0);
            } else {
                notBuilt("Verification Report");
            }
        }
        resetSortLists();
    });
}

void MainCommands::reprint(std::string_view mode, const std::string& caption,
                           const std::function<void()>& report, bool reportBuilt) {
    guarded([&] {
        // reportBuilt tells whether the report's service is set, so the report lambda is called
        // only when its service exists and loadSortResult returned 1.
        if (!s_.services.loadSortResult || !reportBuilt) {
            notBuilt(caption);
        } else {
            int loaded = s_.services.loadSortResult(s_, mode);
            s_.printRun.printingAfterSort = false;
            if (loaded == 1) report();
        }
        resetSortLists();
    });
}

void MainCommands::PrintPostageStatement1Click() {
    // The Postage Statement, Mail Preparation Instructions and Qualification Report reload the
    // saved result in "complete" mode, while tags use "labels". Instructions get 1 here and 0 in
    // VerifyWOSortingClick.
    reprint(
        "complete", "Print Postage Statement", [&] { s_.services.printStatement(s_); },
        bool(s_.services.printStatement));
}

void MainCommands::ReprintClick() {
    reprint(
        "complete", "Print Mail Preparation Instructions",
        [&] { s_.services.printInstructions(s_, 1); }, bool(s_.services.printInstructions));
}

void MainCommands::PrintQualificationReport1Click() {
    reprint(
        "complete", "Print Price Qualification Report", [&] { s_.services.printQualReport(s_); },
        bool(s_.services.printQualReport));
}

void MainCommands::PntLabelsClick() {
    reprint(
        "labels", "Print Tray/Sack Tags", [&] { s_.services.printTags(s_); },
        bool(s_.services.printTags));
}

void MainCommands::PageSetupClick() {
    if (s_.services.pageSetup) {
        // When the service is unset the notice is shown directly, outside guarded, so nothing is
        // reset.
        guarded([&] { s_.services.pageSetup(s_); });
    } else {
        notBuilt("Page Setup");
    }
}

void MainCommands::About1Click() {
    if (s_.services.about) {
        guarded([&] { s_.services.about(s_); });
    } else {
        notBuilt("About");
    }
}

void MainCommands::runSetup(const SetupSteps::Step& step, std::string_view caption) {
    if (!step) {
        notBuilt(caption);
        return;
    }
    // Setup steps run from the Settings menu get false, while the wizard passes true.
    guarded([&] { step(s_, false); });
}

void MainCommands::openHelp(const std::string& page) {
    std::filesystem::path path = s_.folders.programDir / "Help" / page;
    // A missing file and a failed or unset openDocument give different warnings.
    if (!std::filesystem::exists(path)) {
        s_.ui.message(MessageKind::Warning, Beep::Exclamation,
                      "The help page " + path.string() + " was not found.");
        return;
    }
    bool opened = s_.services.openDocument && s_.services.openDocument(path.string());
    if (!opened) {
        s_.ui.message(MessageKind::Warning, Beep::Exclamation,
                      "The help page " + path.string() + " could not be opened.");
    }
}

void MainCommands::runKeyword() {
    // The version check runs only when version.dat exists in the program's tables folder. Its
    // failure is caught by guarded and does not stop the keyword run that follows.
    if (s_.services.versionCheck &&
        std::filesystem::exists(s_.folders.programTablesDir / "version.dat")) {
        guarded([&] { s_.services.versionCheck(s_, true); });
    }
    if (s_.commandLine.keyword == "IDATA") {
        SortWizard1Click();
    } else if (s_.sortsWithoutStopping()) {
        SortOneFileClick();
    }
}

bool MainCommands::invoke(std::string_view handler) {
    // The index is the text after "<prefix>:". A handler of "printPostalList:17" gives "Print ASF
    // Labels". Index 18, a negative index or text that does not parse returns false, as an unknown
    // handler does.
    auto postal = [&](std::string_view prefix, const auto& service, std::string_view verb) {
        int index =
            static_cast<int>(platform::text::parseIntOr(handler.substr(prefix.size() + 1), -1));
        if (index < 0 || index >= static_cast<int>(postalListItems().size())) return false;
        std::string caption =
            std::string(verb) + " " + postalListItems()[static_cast<std::size_t>(index)];
        if (!service) {
            notBuilt(caption);
        } else {
            guarded([&] {
                // Printing a postal list is marked as not following a sort; editing leaves that
                // flag unchanged.
                if (prefix == "printPostalList") s_.printRun.printingAfterSort = false;
                service(s_, index);
            });
        }
        return true;
    };
    // Pages 0, 1 and 2 are Standard, First Class and Periodical prices, matching the Rates menu.
    auto prices = [&](int page, std::string_view caption) {
        if (!s_.services.editPrices) {
            notBuilt(caption);
        } else {
            guarded([&] { s_.services.editPrices(s_, page); });
        }
        return true;
    };
    const SetupSteps& setup = s_.services.setup;
    // "return X(), true" calls the void method and then returns true through the comma operator.
    if (handler == "SortWizard1Click") return SortWizard1Click(), true;
    if (handler == "SortOneFileClick") return SortOneFileClick(), true;
    if (handler == "VerifyWOSortingClick") return VerifyWOSortingClick(), true;
    if (handler == "ReprintClick") return ReprintClick(), true;
    if (handler == "PntLabelsClick") return PntLabelsClick(), true;
    if (handler == "PrintQualificationReport1Click") return PrintQualificationReport1Click(), true;
    if (handler == "PrintPostageStatement1Click") return PrintPostageStatement1Click(), true;
    if (handler == "PageSetupClick") return PageSetupClick(), true;
    if (handler == "ExitClick") return ExitClick(), true;
    if (handler == "About1Click") return About1Click(), true;
    if (handler == "MailType1Click") return runSetup(setup.mailCategories, "Mail Categories"), true;
    if (handler == "MailerInformationClick")
        return runSetup(setup.mailerInformation, "Mailer Information"), true;
    if (handler == "Periodicals1Click")
        return runSetup(setup.periodicals, "Periodicals Settings"), true;
    if (handler == "StatementInfo1Click")
        return runSetup(setup.statementInformation, "Statement Information"), true;
    if (handler == "PreferencesClick") return runSetup(setup.preferences, "Preferences"), true;
    if (handler == "SetLabelFonts1Click")
        return runSetup(setup.tagFonts, "Tag Style and Fonts"), true;
    if (handler == "StandardRatesClick") return prices(0, "Standard Class Prices");
    if (handler == "FirstClassRatesClick") return prices(1, "First Class Prices");
    if (handler == "PeriodicalRatesClick") return prices(2, "Periodical Class Prices");
    if (handler.starts_with("editPostalList:"))
        return postal("editPostalList", s_.services.editPostalList, "Edit");
    if (handler.starts_with("printPostalList:"))
        return postal("printPostalList", s_.services.printPostalList, "Print");
    // Help handlers are matched last. Any handler not listed anywhere returns false.
    for (const HelpPage& page : helpPages()) {
        if (handler == page.handler) return openHelp(page.page), true;
    }
    return false;
}

}  // namespace zalvort
