/*
 * Tests the table picker. TTableDlog's FormActivate sets the caption, the labels and the grid by
 * PickerKind. A double-click records chosenRow and chosenName only for a non-empty row inside the
 * grid. chooseTable is driven case by case in two ways: with a ScriptedUi that plays the person's
 * answers to the form, and with a ConsoleUi where nobody can pick, so refusals are written to a
 * stream. Each case gives the names, whether the run is a keyword run, the command-line argument
 * and the choice expected back.
 */
#include "zalvort/input/table_picker.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/ui/console_ui.h"
#include "platform/ui/scripted_ui.h"

using platform::ui::FormResult;
using platform::ui::ScriptedUi;
using zalvort::input::chooseTable;
using zalvort::input::PickerKind;
using zalvort::input::TTableDlog;

TEST(TTableDlog, ShowsTheNamesWithTheCaptionsOfTheirKind) {
    TTableDlog picker;
    picker.FormActivate(PickerKind::Access, {"Customers", "Orders"});
    EXPECT_EQ(picker.Caption, "Table Selector");
    EXPECT_EQ(picker.Label1, "The database you selected has more than one table.");
    EXPECT_EQ(picker.Label2, "Double-click on the table you would like to sort:");
    EXPECT_EQ(picker.TablesGrid, (std::vector<std::string>{"Customers", "Orders"}));

    // Switching to Excel changes all three texts, and the empty second name lets the clicks below
    // test a row that holds nothing.
    picker.FormActivate(PickerKind::Excel, {"Sheet1", "", "Sheet3"});
    EXPECT_EQ(picker.Caption, "Sheet Selector");
    EXPECT_EQ(picker.Label1, "The database you selected has more than one sheet.");
    EXPECT_EQ(picker.Label2, "Double-click on the sheet you would like to sort:");
    // An empty row or one outside the grid takes nothing and keeps it open.
    EXPECT_FALSE(picker.TablesGridDblClick(1));
    // Row 3 is one past the last of the three rows.
    EXPECT_FALSE(picker.TablesGridDblClick(3));
    // chosenRow is optional and stays empty after both refused clicks.
    EXPECT_FALSE(picker.chosenRow);
    EXPECT_TRUE(picker.TablesGridDblClick(2));
    EXPECT_EQ(picker.chosenRow, 2u);
    EXPECT_EQ(picker.chosenName, "Sheet3");
}

TEST(TTableDlog, ChoosesByTheRulesOfTheOpening) {
    // NotAsked cases must be settled without the form, so no answer is scripted for them.
    enum class User { NotAsked, Picks1, Cancels, ClosesWithoutChoice };
    struct Case {
        std::string what;
        std::vector<std::string> names;
        bool keywordRun;
        std::string argument;
        User user;
        // nullopt where chooseTable should return no choice at all.
        std::optional<std::size_t> index;
        std::string name;
        std::string said = "";  // the message, when there is one
        std::string note = "";  // the line for the terminal
    };
    const std::vector<Case> cases = {
        {"the only sheet", {"Data"}, false, "", User::NotAsked, 0, "Data"},
        // Whatever the command line names, the only sheet is read; the
        // terminal hears that it was not the one named.
        {"the only sheet named otherwise",
         {"Data"},
         true,
         "Other",
         User::NotAsked,
         0,
         "Data",
         "",
         "The workbook holds one sheet, \"Data\": it is read, though the command line names "
         "\"Other\"."},
        {"the only sheet named in other letters",
         {"Data"},
         true,
         "DATA",
         User::NotAsked,
         0,
         "Data"},
        {"the argument, letters as typed",
         {"Data", "Notes"},
         true,
         "nOTES",
         User::NotAsked,
         1,
         "nOTES"},
        // A person is there to pick the sheet the name missed.
        {"an argument naming no sheet",
         {"Data", "Notes", "Old"},
         true,
         "Other",
         User::Picks1,
         1,
         "Notes"},
        {"an argument outside a keyword run",
         {"Data", "Notes"},
         false,
         "Notes",
         User::Picks1,
         1,
         "Notes"},
        {"an empty argument", {"Data", "Notes"}, true, "", User::Picks1, 1, "Notes"},
        {"cancelled", {"Data", "Notes"}, false, "", User::Cancels, std::nullopt, ""},
        {"closed without a choice",
         {"Data", "Notes"},
         false,
         "",
         User::ClosesWithoutChoice,
         std::nullopt,
         ""},
        {"no table at all", {}, false, "", User::Cancels, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedUi ui;
        TTableDlog picker;
        // A choice of an earlier showing must not carry over.
        picker.chosenRow = 0;
        picker.chosenName = "stale";
        // Only cases that ask the person script the form, and allAnswered below checks that such a
        // form was really shown.
        if (c.user != User::NotAsked) {
            // The callback plays the person. Picks1 double-clicks row 1 and confirms.
            // ClosesWithoutChoice confirms with Ok though no row was taken, so a nullopt result
            // there shows the stale chosenRow 0 was not used.
            ui.expectForm("TTableDlog", [&](platform::ui::Form& form) {
                auto& shown = dynamic_cast<TTableDlog&>(form);
                EXPECT_EQ(shown.TablesGrid, c.names);
                EXPECT_EQ(shown.Caption, "Sheet Selector");
                if (c.user == User::Picks1) {
                    EXPECT_TRUE(shown.TablesGridDblClick(1));
                    return FormResult::Ok;
                }
                return c.user == User::Cancels ? FormResult::Cancel : FormResult::Ok;
            });
        }
        // keywordRun and a non-empty argument together decide whether the command line names a
        // sheet. For example, "nOTES" matches "Notes" whatever the letter case and comes back as
        // index 1 with the name as typed.
        auto choice = chooseTable(ui, picker, PickerKind::Excel, c.names, c.keywordRun, c.argument);
        EXPECT_TRUE(ui.allAnswered());
        // Every case in this table leaves said empty, so none of them may show a message.
        if (c.said.empty())
            EXPECT_TRUE(ui.shown().empty());
        else
            EXPECT_TRUE(ui.sawMessageContaining(c.said));
        // ASSERT ends the case here so choice is never dereferenced when its presence differs from
        // the expected one.
        ASSERT_EQ(choice.has_value(), c.index.has_value());
        if (choice) {
            EXPECT_EQ(choice->index, *c.index);
            EXPECT_EQ(choice->name, c.name);
            EXPECT_EQ(choice->note, c.note);
        }
    }
}

// Where nobody can pick (a run without a screen), a list of several sheets or
// tables is refused, naming them, unless the command line names one it holds.
TEST(TTableDlog, WithoutAPersonSeveralAreRefusedWithTheirNames) {
    // sheetNameAfter is copied onto the picker, and each expected refusal ends with it after "give
    // the ... name after".
    struct Case {
        std::string what;
        PickerKind kind;
        bool keywordRun;
        std::string argument;
        std::string sheetNameAfter;
        std::string said;  // "" when the named one is taken
    };
    const std::vector<Case> cases = {
        {"no name", PickerKind::Excel, true, "", "the keyword",
         "This workbook holds several sheets, \"Data\", \"Notes\" and \"Old\": give the "
         "sheet's name after the keyword."},
        {"a name the keyword does not let pick a sheet", PickerKind::Excel, false, "Notes",
         "the keyword NOSTOP or IDATA",
         "This workbook holds several sheets, \"Data\", \"Notes\" and \"Old\": give the "
         "sheet's name after the keyword NOSTOP or IDATA."},
        {"a table name the database does not hold", PickerKind::Access, true, "Custommers",
         "the keyword",
         "This database holds no table named \"Custommers\". Its tables are \"Data\", "
         "\"Notes\" and \"Old\": give one of these names after the keyword."},
        {"no table name", PickerKind::Access, true, "", "the keyword",
         "This database holds several tables, \"Data\", \"Notes\" and \"Old\": give the "
         "table's name after the keyword."},
        {"a name it holds", PickerKind::Excel, true, "old", "the keyword", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ostringstream err;
        // The console writes to err, and each refusal line starts with "lumatag error: ".
        platform::ui::ConsoleUi ui(err, "lumatag");
        TTableDlog picker;
        picker.sheetNameAfter = c.sheetNameAfter;
        auto choice =
            chooseTable(ui, picker, c.kind, {"Data", "Notes", "Old"}, c.keywordRun, c.argument);
        // "old" matches "Old", the third name, so index 2 is returned with the name as typed and
        // nothing is written.
        if (c.said.empty()) {
            ASSERT_TRUE(choice);
            EXPECT_EQ(choice->index, 2u);
            EXPECT_EQ(choice->name, "old");
            EXPECT_EQ(err.str(), "");
        } else {
            EXPECT_FALSE(choice);
            // A refusal writes exactly one line, the expected words followed by a newline.
            EXPECT_EQ(err.str(), "lumatag error: " + c.said + "\n");
        }
    }
}
