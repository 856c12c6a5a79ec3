/*
 * Drives MainCommands against a SessionFixture whose services are replaced by lambdas, so each
 * test sees which steps a command ran, which messages it showed, and which exit status and quit
 * request it leaves. StepScript scripts the sort wizard's setup steps, and Road fakes the read,
 * presort, print and write-back road of a one-file sort. Table-driven cases vary mail class,
 * weight, barcoding and saving through setMailtype and setPrefs. Sessions started with arguments
 * run on a list and report failure through exitStatus; sessions started without arguments leave 0
 * in these cases.
 */
#include <gtest/gtest.h>

#include "platform/text/folder_lock.h"

#include <stdexcept>

#include "tests/zalvort/session/session_fixture.h"
#include "zalvort/frame/commands.h"

namespace {

using platform::ui::Answer;
using zalvort::MainCommands;
using zalvort::Session;
using zvtest::SessionFixture;

// The setup steps answer from a script and log the steps shown.
struct StepScript {
    // Names of the steps in the order they were shown, compared whole with each case's expected
    // walk.
    std::vector<std::string> shown;
    // Answers handed out in order. In the cases, 1 moves on, -1 goes back and 0 cancels.
    std::deque<int> answers;
    void install(Session& s) {
        auto step = [this](std::string name) {
            // Each step must be called in wizard mode. The returned lambda captures its own name,
            // so one factory serves all five steps.
            return [this, name](Session&, bool wizard) {
                EXPECT_TRUE(wizard);
                shown.push_back(name);
                // Throwing when the script runs out stops a wizard that shows more steps than
                // scripted, rather than letting it loop.
                if (answers.empty()) throw std::logic_error("no answer left for " + name);
                int r = answers.front();
                answers.pop_front();
                return r;
            };
        };
        s.services.setup.mailCategories = step("categories");
        s.services.setup.mailerInformation = step("mailer");
        s.services.setup.periodicals = step("periodicals");
        s.services.setup.statementInformation = step("statement");
        s.services.setup.preferences = step("preferences");
    }
};

TEST(SortWizard, StepsMoveByNextBackAndCancel) {
    struct Case {
        std::string name;
        std::string mailClass;
        std::vector<std::string> args;
        std::deque<int> answers;
        std::vector<std::string> shown;
        bool sorted;
        bool quits;
    };
    // Each case gives the class, the start arguments, the answers in order, the steps that must be
    // shown, whether the sort ran and whether the program quits.
    const std::vector<Case> cases = {
        {"all next, Standard",
         "0",
         {},
         {1, 1, 1, 1},
         {"categories", "mailer", "statement", "preferences"},
         true,
         false},
        {"Periodicals has its step",
         "2",
         {},
         {1, 1, 1, 1, 1},
         {"categories", "mailer", "periodicals", "statement", "preferences"},
         true,
         false},
        {"back from statement skips the Periodicals step",
         "1",
         {},
         {1, 1, -1, 1, 1, 1},
         {"categories", "mailer", "statement", "mailer", "statement", "preferences"},
         true,
         false},
        {"back on a Periodicals run visits it",
         "2",
         {},
         {1, 1, 1, -1, 1, 1, 1},
         {"categories", "mailer", "periodicals", "statement", "periodicals", "statement",
          "preferences"},
         true,
         false},
        {"cancel stops", "0", {}, {1, 0}, {"categories", "mailer"}, false, false},
        {"IDATA has no Preferences and quits",
         "0",
         {"list.txt", "IDATA"},
         {1, 1, 1},
         {"categories", "mailer", "statement"},
         true,
         true},
        {"IDATA quits after a cancel too",
         "0",
         {"list.txt", "idata"},
         {0},
         {"categories"},
         false,
         true},
        {"a Back from the first step ends the wizard", "0", {}, {-1}, {"categories"}, false, false},
        {"a window start with a list quits after a cancel",
         "0",
         {"list.txt"},
         {0},
         {"categories"},
         false,
         true},
    };
    // For example, First-Class with answers 1, 1, -1, 1, 1, 1 shows categories, mailer and
    // statement, goes back to mailer since that class has no Periodicals step, then shows
    // statement again and preferences, whose Next starts the sort.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionFixture f(c.args);
        // Row 1 of the mailtype table holds the class. In these cases 2 is the only class whose
        // walk includes the periodicals step.
        f.setMailtype(1, c.mailClass);
        // Each case gets a fresh fixture and script, so no step or answer carries over between
        // cases.
        StepScript script{{}, c.answers};
        script.install(f.session);
        int opened = 0;
        // The sort shows up only as a call to open the list in sort mode. Returning no path means
        // nothing is read.
        f.session.services.openMailingList = [&](Session&, std::string_view mode) {
            EXPECT_EQ(mode, "sort");
            ++opened;
            return std::optional<std::string>();
        };
        MainCommands commands(f.session);
        commands.SortWizard1Click();
        EXPECT_EQ(script.shown, c.shown);
        // Every scripted answer must be used, so a wizard that stops early fails as surely as one
        // that asks too much.
        EXPECT_TRUE(script.answers.empty());
        EXPECT_EQ(opened, c.sorted ? 1 : 0);
        EXPECT_EQ(commands.quitRequested(), c.quits);
        // A run started on a list ends with 1 when the list was not sorted,
        // here always: nothing is read.
        EXPECT_EQ(commands.exitStatus(), c.args.empty() ? 0 : 1);
    }
}

TEST(SortWizard, StepsNotBuiltYetPassAsNext) {
    SessionFixture f;
    int opened = 0;
    f.session.services.openMailingList = [&](Session&, std::string_view) {
        ++opened;
        return std::optional<std::string>();
    };
    // No script is installed, so the setup steps are the fixture's own, and the wizard must still
    // reach the sort exactly once.
    MainCommands(f.session).SortWizard1Click();
    EXPECT_EQ(opened, 1);
}

TEST(SortCommand, MinimumQuantityRules) {
    struct Case {
        std::string name;
        std::string mailClass, weightGiven, ounces, barcoding;
        int usable, noPlus4;
        bool tooSmall, tooFewZip4;
    };
    // Standard needs 200 pieces unless it weighs more than 4 oz: 199 at 4 oz is too small, but 199
    // at 4.1 oz is not. First-Class needs 500, or 250 at 3.2 oz or more. With barcoding 2, 150 of
    // 300 Standard pieces lacking ZIP+4 is too many while 100 is not, heavy pieces pass, and
    // First-Class is not held to the co-sack rule.
    const std::vector<Case> cases = {
        {"Standard 199 at 4 oz", "0", "1", "4", "0", 199, 0, true, false},
        {"Standard 199 at 4.1 oz", "0", "1", "4.1", "0", 199, 0, false, false},
        {"Standard 200", "0", "0", "1.0", "0", 200, 0, false, false},
        {"Standard 199 without weight", "0", "0", "9", "0", 199, 0, true, false},
        {"First-Class 499", "1", "0", "1.0", "0", 499, 0, true, false},
        {"First-Class 500", "1", "0", "1.0", "0", 500, 0, false, false},
        {"First-Class 250 at 3.2 oz", "1", "1", "3.2", "0", 250, 0, false, false},
        {"First-Class 250 at 3.19 oz", "1", "1", "3.19", "0", 250, 0, true, false},
        {"Periodicals 3", "2", "0", "1.0", "0", 3, 0, false, false},
        {"co-sacked 300 with 150 lacking ZIP+4", "0", "0", "1.0", "2", 300, 150, false, true},
        {"co-sacked 300 with 100 lacking ZIP+4", "0", "0", "1.0", "2", 300, 100, false, false},
        {"co-sacked heavy pieces", "0", "1", "8", "2", 300, 200, false, false},
        {"co-sack rule is Standard's only", "1", "0", "1.0", "2", 600, 500, false, false},
        {"bad weight text counts as none", "0", "1", "abc", "0", 150, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionFixture f;
        // Mailtype rows 1, 4, 5 and 11 take the case's class, weight-given flag, ounces and
        // barcoding.
        f.setMailtype(1, c.mailClass);
        f.setMailtype(4, c.weightGiven);
        f.setMailtype(5, c.ounces);
        f.setMailtype(11, c.barcoding);
        const auto& mailtype = f.tables.list(zalvort::table::mailtype);
        // Both rules read the mailtype table, with the usable and no-ZIP+4 counts passed in.
        EXPECT_EQ(zalvort::tooSmallForPresort(mailtype, c.usable), c.tooSmall);
        EXPECT_EQ(zalvort::tooFewZip4ForCoSack(mailtype, c.usable, c.noPlus4), c.tooFewZip4);
    }
}

// The sort road on a list of `records` read records of which `rejected` were
// refused; logs the steps it reached. The presort places every usable piece,
// or `placed` when given.
struct Road {
    std::vector<std::string> steps;
    // A `placed` of -1 means every usable piece, which is records minus rejected.
    void install(Session& s, int records, int rejected, int noPlus4 = 0, int placed = -1) {
        s.services.openMailingList = [=, this](Session& session, std::string_view) {
            steps.push_back("read");
            session.counters.recordCount = records;
            session.counters.rejectedCount = rejected;
            session.counters.noPlus4Count = noPlus4;
            // An entry beyond row 0 lets the tests see the per-record lists cut back to row 0
            // after the command.
            session.records.zipList.push_back(12345);
            // A path means the list was read, and the counters set just before are what the
            // quantity checks see.
            return std::optional<std::string>("/tmp/list.txt");
        };
        s.services.presortMailing = [=, this](Session& session) {
            steps.push_back("presort");
            session.sortResult.placedPieces = placed >= 0 ? placed : records - rejected;
        };
        s.services.printAfterSort = [this](Session& session) {
            // Printing during the road must be flagged as printing after a sort.
            EXPECT_TRUE(session.printRun.printingAfterSort);
            steps.push_back("print");
        };
        s.services.writeBackSortResults = [this](Session&) {
            steps.push_back("write back");
            return true;
        };
    }
};

// A statement that left pieces off its lines, or tags printed without their
// barcode (each named when printed), do not stop the road: the reports print
// and the list is written back, and then the keyword run reports that it did
// not do its whole job.
TEST(SortCommand, PaperShortOfWhatWasAskedFailsTheKeywordRunAtTheEnd) {
    struct Case {
        bool unpriced, withoutBarcode;
    };
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(std::to_string(c.unpriced) + std::to_string(c.withoutBarcode));
        // NOWARN on a list start runs without the quantity question, and 600 pieces are above the
        // minimums here anyway.
        SessionFixture f({"list.txt", "NOWARN"});
        Road road;
        road.install(f.session, 600, 0);
        // Left from an earlier run.
        f.session.printRun.statementIncomplete = true;
        f.session.printRun.tagsWithoutBarcode = true;
        f.session.services.printAfterSort = [&](Session& session) {
            road.steps.push_back("print");
            if (c.unpriced) session.printRun.statementIncomplete = true;
            if (c.withoutBarcode) session.printRun.tagsWithoutBarcode = true;
        };
        MainCommands commands(f.session);
        commands.SortOneFileClick();
        EXPECT_EQ(road.steps, (std::vector<std::string>{"read", "presort", "print", "write back"}));
        // Either fault alone turns the exit status to 1, after the full road has run.
        EXPECT_EQ(commands.exitStatus(), c.unpriced || c.withoutBarcode ? 1 : 0);
    }
}

TEST(SortCommand, RunsTheRoadAndAsksOnlyWhatTheQuantitiesNeed) {
    struct Case {
        std::string name;
        std::vector<std::string> args;
        int records, rejected, noPlus4;
        std::string mailClass, barcoding, saving;
        Answer answer;  // to the quantity question, when asked
        std::string message;
        std::vector<std::string> steps;
        int exitStatus;
        bool quits;
    };
    const std::vector<std::string> read = {"read"};
    const std::vector<std::string> all = {"read", "presort", "print", "write back"};
    // Saving set to 2 in prefs row 2 drops the write-back. All rejected stops after reading. Too
    // small asks, and Cancel stops after reading. The co-sack refusal stops after reading even
    // with Ok.
    const std::vector<Case> cases = {
        {"enough pieces", {}, 600, 10, 0, "0", "0", "0", Answer::Ok, "", all, 0, false},
        {"nothing saved back",
         {},
         600,
         0,
         0,
         "0",
         "0",
         "2",
         Answer::Ok,
         "",
         {"read", "presort", "print"},
         0,
         false},
        {"all rejected",
         {},
         5,
         5,
         0,
         "0",
         "0",
         "0",
         Answer::Ok,
         "there were no records found",
         read,
         0,
         false},
        {"too small, sort anyway",
         {},
         100,
         0,
         0,
         "0",
         "0",
         "0",
         Answer::Ok,
         "too small for bulk/presort prices",
         all,
         0,
         false},
        {"too small, cancelled",
         {},
         100,
         0,
         0,
         "0",
         "0",
         "0",
         Answer::Cancel,
         "too small for bulk/presort prices",
         read,
         0,
         false},
        {"co-sacked without ZIP+4s",
         {},
         300,
         0,
         150,
         "0",
         "2",
         "0",
         Answer::Ok,
         "too few zip+4s",
         read,
         0,
         false},
        {"NOWARN sorts a small list without asking",
         {"list.txt", "NOWARN"},
         100,
         0,
         0,
         "0",
         "0",
         "0",
         Answer::Ok,
         "",
         all,
         0,
         true},
        {"NOWARN all rejected: silent, quits, fails",
         {"list.txt", "nowarn"},
         5,
         5,
         0,
         "0",
         "0",
         "0",
         Answer::Ok,
         "",
         read,
         1,
         true},
        {"NOSTOP asks, cancelled, fails",
         {"list.txt", "NOSTOP"},
         100,
         0,
         0,
         "0",
         "0",
         "0",
         Answer::Cancel,
         "too small for bulk/presort prices",
         read,
         1,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionFixture f(c.args);
        f.ui.setStrict(true);
        f.setMailtype(1, c.mailClass);
        f.setMailtype(11, c.barcoding);
        f.setPrefs(2, c.saving);
        Road road;
        road.install(f.session, c.records, c.rejected, c.noPlus4);
        // Only cases with a message register it, with the answer to give, and allAnswered then
        // shows that it was asked.
        if (!c.message.empty()) f.ui.expectMessage(c.message, c.answer);
        MainCommands commands(f.session);
        commands.SortOneFileClick();
        EXPECT_TRUE(f.ui.allAnswered());
        EXPECT_EQ(road.steps, c.steps);
        EXPECT_EQ(commands.exitStatus(), c.exitStatus);
        EXPECT_EQ(commands.quitRequested(), c.quits);
        if (c.message.empty()) {
            EXPECT_TRUE(f.ui.shown().empty());
        } else {
            // The quantity messages come with the asterisk beep.
            EXPECT_EQ(f.ui.shown().at(0).beep, platform::Beep::Asterisk);
        }
        // After any command the per-record lists hold only their row 0.
        EXPECT_EQ(f.session.records.zipList, std::vector<std::int32_t>{0});
    }
}

// NOWARN counts the quantity question as answered OK and says so where the
// person who started the run reads it, with the class's minimum.
TEST(SortCommand, NowarnSaysItPricedAMailingBelowTheMinimum) {
    struct Case {
        std::string mailClass;
        int pieces;
        std::string said;  // "" when nothing is said
    };
    // Standard at 181 against its minimum of 200, and First-Class at 499 against 500, are both
    // reported with the count and the minimum. Exactly 200 meets the minimum and says nothing.
    const std::vector<Case> cases = {
        {"0", 181,
         "zalvort: 181 pieces, below the minimum of 200 for presort prices: priced at presort "
         "prices as NOWARN asks\n"},
        {"1", 499,
         "zalvort: 499 pieces, below the minimum of 500 for presort prices: priced at presort "
         "prices as NOWARN asks\n"},
        {"0", 200, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mailClass + " " + std::to_string(c.pieces));
        SessionFixture f({"list.txt", "NOWARN"});
        f.ui.setStrict(true);
        f.setMailtype(1, c.mailClass);
        Road road;
        road.install(f.session, c.pieces, 0);
        MainCommands commands(f.session);
        // Standard error is captured only around the command, so setup output stays out of the
        // comparison.
        testing::internal::CaptureStderr();
        commands.SortOneFileClick();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said, c.said);
        // All four road steps run in every case; the note changes nothing about the sort.
        EXPECT_EQ(road.steps.size(), 4u);
        EXPECT_EQ(commands.exitStatus(), 0);
    }
}

// A sort that placed no piece did not do its job, whatever was printed after
// it, and has nothing to write back: the list is left as it was, wherever
// the results were to go, and the run says so.
TEST(SortCommand, ASortThatPlacedNoPieceWritesNothingAndFailsTheKeywordRun) {
    for (const char* saving : {"0", "1"}) {
        for (const int placed : {0, 1}) {
            // Saving choices 0 and 1 both write back, so a missing write-back comes from the
            // placed count and not from the setting.
            SCOPED_TRACE(std::string("prefs.dat line 2 ") + saving + ", placed " +
                         std::to_string(placed));
            SessionFixture f({"list.txt", "NOSTOP"});
            f.setPrefs(2, saving);
            Road road;
            road.install(f.session, 600, 0, 0, placed);
            MainCommands commands(f.session);
            commands.SortOneFileClick();
            // Printing runs even when nothing was placed; only the write-back depends on a placed
            // piece.
            std::vector<std::string> steps{"read", "presort", "print"};
            if (placed > 0) steps.push_back("write back");
            EXPECT_EQ(road.steps, steps);
            // The nothing-placed message shows exactly when no piece was placed.
            EXPECT_EQ(f.ui.sawMessageContaining(zalvort::nothingPlacedMessage), placed == 0);
            EXPECT_EQ(commands.exitStatus(), placed > 0 ? 0 : 1);
        }
    }
}

// A window start on a list whose reading was given up (Cancel on the box of
// a busy list, say) did not sort it: the program ends with 1.
TEST(SortCommand, AListGivenUpInAWindowStartOnAListEndsWithOne) {
    SessionFixture f({"list.txt"});
    // Returning no path stands for a list whose reading was given up.
    f.session.services.openMailingList = [](Session&, std::string_view) {
        return std::optional<std::string>();
    };
    MainCommands commands(f.session);
    commands.SortOneFileClick();
    EXPECT_EQ(commands.exitStatus(), 1);
}

TEST(SortCommand, ASecondSortInTheHomeFolderSaysWhyAndReadsNothing) {
    SessionFixture f;
    bool opened = false;
    f.session.services.openMailingList = [&](Session&, std::string_view) {
        opened = true;
        return std::optional<std::string>();
    };
    // Taking the home-folder lock here plays the other running sort, and `held` keeps it until
    // reset.
    auto held = platform::text::FolderLock::tryLock(f.session.folders.homeDir);
    ASSERT_TRUE(held);
    MainCommands commands(f.session);
    commands.SortOneFileClick();
    // The busy folder is found before the list is opened, so the second sort reads nothing.
    EXPECT_FALSE(opened);
    EXPECT_TRUE(f.ui.sawMessageContaining("Another sort is running"));

    // Once the other sort has ended the command runs again.
    held.reset();
    commands.SortOneFileClick();
    EXPECT_TRUE(opened);
    EXPECT_EQ(commands.exitStatus(), 0);  // a menu command has no exit status
}

TEST(SortCommand, AWriteBackThatDidNotGoWhereAskedEndsAKeywordRunNonZero) {
    SessionFixture f({"list.txt", "NOWARN"});
    Road road;
    road.install(f.session, 600, 0);
    // The write-back reports false rather than throwing: the road still completes, but a keyword
    // run must end with 1.
    f.session.services.writeBackSortResults = [](Session&) { return false; };
    MainCommands commands(f.session);
    commands.SortOneFileClick();
    EXPECT_EQ(commands.exitStatus(), 1);
}

TEST(SortCommand, AWriteBackFailureEndsTheCommandWithItsMessage) {
    SessionFixture f({"list.txt", "NOWARN"});
    Road road;
    road.install(f.session, 600, 0);
    f.session.services.writeBackSortResults = [](Session&) -> bool {
        // A thrown error ends the command. Its text is shown, a keyword run quits with 1, and the
        // per-record lists are still cut back to row 0.
        throw std::runtime_error("disk full while writing list.txt");
    };
    MainCommands commands(f.session);
    commands.SortOneFileClick();
    EXPECT_TRUE(f.ui.sawMessageContaining("disk full"));
    EXPECT_EQ(commands.exitStatus(), 1);
    EXPECT_TRUE(commands.quitRequested());
    EXPECT_EQ(f.session.records.zipList, std::vector<std::int32_t>{0});
}

TEST(SortCommand, APartNotBuiltYetSaysSoAndTheKeywordRunEndsNonZero) {
    // No Road is installed here, so the command meets the fixture's default services; it must show
    // the not-available message and quit with 1.
    SessionFixture f({"list.txt", "NOWARN"});
    MainCommands commands(f.session);
    commands.SortOneFileClick();
    EXPECT_TRUE(f.ui.sawMessageContaining("not available in this version yet"));
    EXPECT_EQ(commands.exitStatus(), 1);
    EXPECT_TRUE(commands.quitRequested());
}

TEST(Commands, ReprintsLoadTheSavedResultAndPrintAlone) {
    SessionFixture f;
    std::vector<std::string> log;
    // Set beforehand, so printTags seeing false shows that a reprint clears the after-sort flag.
    f.session.printRun.printingAfterSort = true;
    f.session.services.loadSortResult = [&](Session&, std::string_view mode) {
        log.push_back("load " + std::string(mode));
        // Labels find a saved result and print tags. The complete reprint finds none and prints
        // nothing, so instructions never appear in the log.
        return mode == "labels" ? 1 : 0;  // no complete result saved
    };
    f.session.services.printTags = [&](Session& s) {
        EXPECT_FALSE(s.printRun.printingAfterSort);
        log.push_back("tags");
    };
    f.session.services.printInstructions = [&](Session&, int) { log.push_back("instructions"); };
    MainCommands commands(f.session);
    commands.PntLabelsClick();
    commands.ReprintClick();
    EXPECT_EQ(log, (std::vector<std::string>{"load labels", "tags", "load complete"}));
}

TEST(Commands, VerifyPrintsTheVerificationReportWhenRecordsWereRead) {
    SessionFixture f;
    std::vector<int> printed;
    int records = 0;
    f.session.services.openMailingList = [&](Session& s, std::string_view mode) {
        EXPECT_EQ(mode, "verify");
        s.counters.recordCount = records;
        return std::optional<std::string>("/tmp/list.txt");
    };
    f.session.services.printInstructions = [&](Session&, int kind) { printed.push_back(kind); };
    MainCommands commands(f.session);
    commands.VerifyWOSortingClick();
    // The first verify reads 0 records and prints nothing. Only the second, with 3 records, prints
    // report kind 0, once.
    records = 3;
    commands.VerifyWOSortingClick();
    EXPECT_EQ(printed, std::vector<int>{0});
}

TEST(Commands, EveryMenuItemRunsACommand) {
    SessionFixture f;
    MainCommands commands(f.session);
    int items = 0;
    // Walks the tree depth first; only leaf items that are not separators are counted and invoked.
    std::function<void(const zalvort::MenuItem&)> walk = [&](const zalvort::MenuItem& m) {
        for (const auto& sub : m.items) walk(sub);
        if (!m.items.empty() || m.separator()) return;
        ++items;
        SCOPED_TRACE(m.caption);
        EXPECT_TRUE(commands.invoke(m.handler));
    };
    for (const auto& menu : zalvort::menuTree()) walk(menu);
    // 6 File, 3 Sort, 6 Settings, 3 Rates, 36 postal lists, 11 help items.
    EXPECT_EQ(items, 65);
    EXPECT_TRUE(commands.quitRequested());  // Exit was among them
    // invoke must refuse an unknown handler name and printPostalList with 18, so the true returned
    // for each leaf means something.
    EXPECT_FALSE(commands.invoke("NoSuchClick"));
    EXPECT_FALSE(commands.invoke("printPostalList:18"));
}

}  // namespace
