#include "zalvort/input/table_picker.h"

#include <gtest/gtest.h>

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

    picker.FormActivate(PickerKind::Excel, {"Sheet1", "", "Sheet3"});
    EXPECT_EQ(picker.Caption, "Sheet Selector");
    EXPECT_EQ(picker.Label1, "The database you selected has more than one sheet.");
    EXPECT_EQ(picker.Label2, "Double-click on the sheet you would like to sort:");
    // An empty row or one outside the grid takes nothing and keeps it open.
    EXPECT_FALSE(picker.TablesGridDblClick(1));
    EXPECT_FALSE(picker.TablesGridDblClick(3));
    EXPECT_FALSE(picker.chosenRow);
    EXPECT_TRUE(picker.TablesGridDblClick(2));
    EXPECT_EQ(picker.chosenRow, 2u);
    EXPECT_EQ(picker.chosenName, "Sheet3");
}

TEST(TTableDlog, ChoosesByTheRulesOfTheOpening) {
    enum class User { NotAsked, Picks1, Cancels, ClosesWithoutChoice };
    struct Case {
        std::string what;
        std::vector<std::string> names;
        bool keywordRun;
        std::string argument;
        User user;
        std::optional<std::size_t> index;
        std::string name;
        std::string said = "";  // the message, when there is one
    };
    const std::vector<Case> cases = {
        {"the only sheet", {"Data"}, false, "", User::NotAsked, 0, "Data"},
        {"the only sheet named otherwise",
         {"Data"},
         true,
         "Other",
         User::NotAsked,
         std::nullopt,
         "",
         "This workbook holds no sheet named \"Other\". Its sheet is \"Data\": give that name "
         "after the keyword."},
        {"the argument, letters as typed",
         {"Data", "Notes"},
         true,
         "nOTES",
         User::NotAsked,
         1,
         "nOTES"},
        {"an argument naming no sheet",
         {"Data", "Notes", "Old"},
         true,
         "Other",
         User::NotAsked,
         std::nullopt,
         "",
         "This workbook holds no sheet named \"Other\". Its sheets are \"Data\", \"Notes\" and "
         "\"Old\": give one of these names after the keyword."},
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
        if (c.user != User::NotAsked) {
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
        auto choice = chooseTable(ui, picker, PickerKind::Excel, c.names, c.keywordRun, c.argument);
        EXPECT_TRUE(ui.allAnswered());
        if (c.said.empty())
            EXPECT_TRUE(ui.shown().empty());
        else
            EXPECT_TRUE(ui.sawMessageContaining(c.said));
        ASSERT_EQ(choice.has_value(), c.index.has_value());
        if (choice) {
            EXPECT_EQ(choice->index, *c.index);
            EXPECT_EQ(choice->name, c.name);
        }
    }
}

TEST(TTableDlog, AKeywordRunNamingAMissingTableIsRefusedWithTheTablesThere) {
    ScriptedUi ui;
    TTableDlog picker;
    EXPECT_FALSE(
        chooseTable(ui, picker, PickerKind::Access, {"Customers", "Orders"}, true, "Custommers"));
    EXPECT_TRUE(ui.sawMessageContaining(
        "This database holds no table named \"Custommers\". Its tables are \"Customers\" and "
        "\"Orders\": give one of these names after the keyword."));
}
