/*
 * Exercises the field identification dialog, TVerifyDlog, through the Dialog fixture. The tests
 * cover how picking a field for one role clears roles that cannot share it, and which role boxes
 * are offered for a list type, mode and set of table values. They also cover paging between the
 * field-name view and the records, when a sort order choice warns, and how closing writes the
 * columns into the field map record and marks cleared roles. Each test opens a fresh Dialog, acts
 * through the dialog's handlers and reads the messages the scripted UI saw. Finish must ask, once,
 * before writing over a hand-picked field that holds values the program did not write.
 */
#include "zalvort/input/field_identification.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "platform/tables/dbase_record_source.h"
#include "platform/tables/text_record_source.h"
#include "platform/ui/console_ui.h"
#include "platform/ui/scripted_ui.h"
#include "tests/platform/tables/dbase_writer.h"
#include "tests/platform/tables/memory_source.h"
#include "tests/support/temp_dir.h"
#include "tests/zalvort/input/input_fixtures.h"
#include "zalvort/input/field_guess.h"
#include "zalvort/input/fill_in_fields.h"
#include "zalvort/input/overwrite_question.h"

using namespace zalvort::input;
using D = TVerifyDlog;
using platform::tables::SplitWay;
using platform::tables::TextLines;
using platform::tables::TextRecordSource;
using platform::ui::ScriptedUi;
namespace table = zalvort::table;

namespace {

using zvtest::MemorySource;

// Members are built in declaration order, so dir exists before tables uses its path. They are
// destroyed in reverse order, so dlog, which is given *source, goes before the source it reads.
struct Dialog {
    zvtest::TempDir dir;
    zalvort::TableLists tables = zvtest::inputTables(dir.path());
    ScriptedUi ui;
    std::unique_ptr<platform::tables::RecordSource> source;
    std::unique_ptr<D> dlog;

    // The dialog is built on the source and its field map record is filled from the columns and
    // counts; only then does FormActivate run. The selections it shows, such as ZIP on field 1 in
    // the paging test, come from that record.
    void open(std::unique_ptr<platform::tables::RecordSource> s, std::vector<std::string> fieldList,
              const std::string& type, RoleColumns columns, const std::string& mode = "sort") {
        source = std::move(s);
        dlog = std::make_unique<D>(*source, std::move(fieldList), tables, ui);
        ListInfo list;
        list.listFileType = type;
        list.listFileName = "/lists/l";
        dlog->Memo1 = fieldMapRecord(list, static_cast<int>(source->recordCount()),
                                     static_cast<int>(source->fieldCount()), columns, mode);
        dlog->FormActivate();
    }
    // Two records of five fields with no name line; by default no role has a column.
    void openComma(RoleColumns columns = {}, const std::string& mode = "sort") {
        open(std::make_unique<TextRecordSource>(
                 TextLines("Al Smith,ALBANY,NY,12203,1234\r\nBo,TROY,NY,12180,0001\r\n"),
                 SplitWay::Comma, 5, false),
             {}, "Ascii Comma-Delimited", columns, mode);
    }
    // Every field is ten wide, and the one record leaves MAILSORT empty and puts 123456 in OTHER.
    // The field list is made of the descriptor names, and ZIP starts on field 1.
    void openDbase(std::vector<std::string> names = {"NAME", "ZIP", "MAILSORT", "OTHER"}) {
        std::vector<zvtest::DbaseField> fields;
        for (auto& n : names) fields.push_back({n, 10});
        auto db = std::make_unique<platform::tables::DbaseRecordSource>(
            zvtest::dbaseBytes(fields, {{{"Al", "12203", "", "123456"}}}), "l.dbf");
        db->checkLayout();
        auto list = db->descriptorNames();
        RoleColumns c;
        c.zipColumn = 1;
        open(std::move(db), list, "dBase", c);
    }
    // Reads each role's column in box order, which is the order of the expected vectors.
    std::vector<int> columns() const {
        std::vector<int> v;
        for (int r = 0; r < D::roleCount; ++r) v.push_back(dlog->column(static_cast<D::Role>(r)));
        return v;
    }
};

}  // namespace

TEST(FieldIdentification, PickingARoleClearsTheRolesItCannotShareAFieldWith) {
    // Columns in box order: zip, zip5, zip4, city, state, citystate, county, sort, tray, pkg, oel.
    struct Pick {
        D::Role role;
        int position;
    };
    struct Case {
        const char* what;
        std::vector<Pick> picks;
        std::vector<int> expected;
    };
    // Picks run in order, and a later pick clears an earlier role it conflicts with. ZIP on the
    // city's field 3 leaves city at -1, and a first five clears the complete ZIP even on another
    // field. City-state and city or state exclude each other both ways, and a state picked on the
    // city's field takes it.
    std::vector<Case> cases = {
        {"the same field for ZIP and city leaves it to the ZIP",
         {{D::city, 3}, {D::zip, 3}},
         {3, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
        {"a first-five field clears the complete ZIP elsewhere",
         {{D::zip, 3}, {D::zip5, 2}},
         {-1, 2, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
        {"the complete ZIP clears both halves",
         {{D::zip5, 3}, {D::zip4, 4}, {D::zip, 0}},
         {0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
        {"city-state clears city and state",
         {{D::city, 1}, {D::state, 2}, {D::citystate, 0}},
         {-1, -1, -1, -1, -1, 0, -1, -1, -1, -1, -1}},
        {"a city clears the city-state",
         {{D::citystate, 0}, {D::city, 1}},
         {-1, -1, -1, 1, -1, -1, -1, -1, -1, -1, -1}},
        {"a state on the city's field takes it",
         {{D::city, 1}, {D::state, 1}},
         {-1, -1, -1, -1, 1, -1, -1, -1, -1, -1, -1}},
    };
    for (const auto& c : cases) {
        Dialog d;
        d.openComma();
        for (const auto& p : c.picks) d.dlog->roleChange(p.role, p.position);
        EXPECT_EQ(d.columns(), c.expected) << c.what;
        // None of these moves shows a message.
        EXPECT_TRUE(d.ui.shown().empty()) << c.what;
    }
}

TEST(FieldIdentification, WhichRolesAreOfferedDependsOnModeAndSettings) {
    struct Case {
        const char* what;
        std::string type, mode, prefsSaving, mailClass, inCounty;
        std::vector<bool> offered;  // in box order
    };
    // The settings are prefs row 2, mailtype row 1 and per row 4. Verify mode offers only the
    // three ZIP roles. A text list in sort mode leaves out county, sort order and endorsement, and
    // prefs 1 on a "dBase" list leaves out county and all four fill-in roles. Only the last case
    // offers every box, including county, with mail class 2 and in-county t.
    std::vector<Case> cases = {
        {"text list: no sort order, no endorsement for letters",
         "Ascii Comma-Delimited",
         "sort",
         "0",
         "0",
         "f",
         {true, true, true, true, true, true, false, false, true, true, false}},
        {"verify needs only the ZIP",
         "Ascii Comma-Delimited",
         "verify",
         "0",
         "2",
         "t",
         {true, true, true, false, false, false, false, false, false, false, false}},
        {"dBase with a separate file: no fill-in role",
         "dBase",
         "sort",
         "1",
         "0",
         "f",
         {true, true, true, true, true, true, false, false, false, false, false}},
        {"dBase into the list, Periodicals with in-county prices",
         "dBase",
         "sort",
         "0",
         "2",
         "t",
         {true, true, true, true, true, true, true, true, true, true, true}},
    };
    for (const auto& c : cases) {
        Dialog d;
        d.tables.setValue(table::prefs, 2, c.prefsSaving);
        d.tables.setValue(table::mailtype, 1, c.mailClass);
        d.tables.setValue(table::per, 4, c.inCounty);
        if (c.type == "dBase") {
            d.openDbase();
        } else {
            // City is preset on field 1, and in verify mode its box is still not offered.
            RoleColumns cols;
            cols.cityColumn = 1;
            d.openComma(cols, c.mode);
        }
        std::vector<bool> offered;
        for (const auto& box : d.dlog->boxes) offered.push_back(!box.disabled());
        EXPECT_EQ(offered, c.offered) << c.what;
        // A box that is not offered shows the notNeeded marker first and selects it.
        for (const auto& box : d.dlog->boxes) {
            if (box.disabled()) {
                EXPECT_EQ(box.items[0], D::notNeeded);
                EXPECT_EQ(box.selected, 0);
            }
        }
        // Clearing keeps the same boxes offered and sets every role to -1, the ZIP roles included.
        d.dlog->ClearBtnClick();
        for (int r = 0; r < D::roleCount; ++r) {
            EXPECT_EQ(d.dlog->boxes[r].disabled(), !c.offered[r]) << c.what << " after clearing";
            EXPECT_EQ(d.dlog->column(static_cast<D::Role>(r)), -1);
        }
    }
}

TEST(FieldIdentification, PagingWalksTheRecordsAndTheFieldList) {
    Dialog tab;
    tab.open(std::make_unique<TextRecordSource>(TextLines("a\t12203\r\nb\t12180\r\n"),
                                                SplitWay::Separator, 2, false),
             {}, "Ascii Tab-Delimited", {});
    // With no name line the tab list opens on its first record. The ZIP box lists that record's
    // values, and the buttons stop at the first and last records.
    D& t = *tab.dlog;
    EXPECT_EQ(t.CurrentRecordLabel, "Record 1");
    EXPECT_FALSE(t.prevbtnEnabled);
    EXPECT_EQ(t.boxes[D::zip].items, (std::vector<std::string>{"a", "12203"}));
    t.nextbtnClick();
    EXPECT_EQ(t.CurrentRecordLabel, "Record 2");
    EXPECT_EQ(t.boxes[D::zip].items[1], "12180");
    EXPECT_FALSE(t.nextbtnEnabled);
    EXPECT_TRUE(t.prevbtnEnabled);
    t.prevbtnClick();
    EXPECT_EQ(t.CurrentRecordLabel, "Record 1");
    EXPECT_FALSE(t.prevbtnEnabled);

    Dialog merge;
    RoleColumns c;
    c.zipColumn = 1;
    auto source = std::make_unique<TextRecordSource>(TextLines("Name,Zip\r\nAl,12203\r\n"),
                                                     SplitWay::Comma, 2, true);
    auto names = source->fieldNames();
    // With a name line the list opens on the Field List view showing the names and counts one
    // record. The caption is the file name taken from the field map record.
    merge.open(std::move(source), names, "Ascii Merge", c);
    D& m = *merge.dlog;
    EXPECT_EQ(m.caption, "/lists/l");
    EXPECT_EQ(m.fileTypeLabel, "Format: Ascii Merge - 1 Records");
    EXPECT_EQ(m.CurrentRecordLabel, "Field List");
    EXPECT_EQ(m.boxes[D::zip].selected, 1);
    m.nextbtnClick();
    EXPECT_EQ(m.boxes[D::zip].items, (std::vector<std::string>{"Al", "12203"}));
    // The ZIP selection stays on field 1 while the box's items change from names to values.
    EXPECT_EQ(m.boxes[D::zip].selected, 1);
    EXPECT_EQ(m.boxes[D::sort].items[0], D::notNeeded);  // disabled boxes keep the marker
    EXPECT_FALSE(m.nextbtnEnabled);
    m.prevbtnClick();
    EXPECT_EQ(m.CurrentRecordLabel, "Field List");
    EXPECT_EQ(m.boxes[D::zip].items, (std::vector<std::string>{"Name", "Zip"}));
    EXPECT_FALSE(m.prevbtnEnabled);
}

TEST(FieldIdentification, TheSortOrderWarnsBeforeItOverwritesData) {
    const std::string dbaseSuffix =
        " with dBase files or with Act! files, depending on which you are using.";
    {
        Dialog d;
        d.openDbase();
        // Field 1 holds the ZIP. Choosing it for the sort order shows one message without a beep
        // and moves the field from ZIP to sort order.
        d.dlog->sortChange(1);  // the ZIP field
        ASSERT_EQ(d.ui.shown().size(), 1u);
        EXPECT_EQ(d.ui.shown()[0].text,
                  "Be careful. You may have just told Zalvort to put its sorting information into "
                  "your zip code field. The sort order field is a special field you add to your "
                  "data file, not the zip code field. See the help file topic on Using Zalvort" +
                      dbaseSuffix);
        EXPECT_EQ(d.ui.shown()[0].beep, platform::Beep::None);
        EXPECT_EQ(d.dlog->column(D::zip), -1);
        EXPECT_EQ(d.dlog->column(D::sort), 1);
    }
    struct Case {
        const char* what;
        std::vector<std::string> names;
        bool nextRecord;
        int pick;
        bool replaceWarning;
    };
    // On the field list MAILSORT passes quietly while MailSort warns, so the name check goes by
    // case. On the record view, the empty MAILSORT value, blank-padded as the "dBase" reader gives
    // it, warns, and so does 123456 in OTHER.
    std::vector<Case> cases = {
        {"a name containing SORT", {"NAME", "ZIP", "MAILSORT", "OTHER"}, false, 2, false},
        {"a name in mixed case warns", {"NAME", "ZIP", "MailSort", "OTHER"}, false, 2, true},
        {"a blank-padded dBase value is not empty",
         {"NAME", "ZIP", "MAILSORT", "OTHER"},
         true,
         2,
         true},
        {"a six-digit value in dBase", {"NAME", "ZIP", "MAILSORT", "OTHER"}, true, 3, true},
    };
    for (const auto& c : cases) {
        Dialog d;
        d.openDbase(c.names);
        if (c.nextRecord) d.dlog->nextbtnClick();
        d.dlog->sortChange(c.pick);
        EXPECT_EQ(d.ui.sawMessageContaining("You have just told Zalvort to replace information"),
                  c.replaceWarning)
            << c.what;
        if (c.replaceWarning) {
            EXPECT_NE(d.ui.shown()[0].text.find("before proceeding.The sort order field is a "
                                                "special field"),
                      std::string::npos);
        }
    }
    // Access: a six-digit value and an empty value give no warning.
    Dialog access;
    access.tables.setValue(table::prefs, 2, "0");
    access.open(std::make_unique<MemorySource>(
                    std::vector<std::string>{"ID", "ZIP", "SEQ", "SPARE"},
                    std::vector<std::vector<std::string>>{{"123456", "12203", "abc", ""}}),
                {"ID", "ZIP", "SEQ", "SPARE"}, "Access", {});
    access.dlog->nextbtnClick();
    access.dlog->sortChange(0);
    access.dlog->sortChange(3);
    EXPECT_TRUE(access.ui.shown().empty());
    access.dlog->sortChange(2);
    EXPECT_TRUE(access.ui.sawMessageContaining(" with Access files."));
}

TEST(FieldIdentification, ClosingWritesTheChosenColumnsBack) {
    Dialog d;
    RoleColumns c;
    c.zipColumn = 3;
    d.openComma(c);
    d.dlog->cityChange(1);
    d.dlog->stateChange(2);
    d.dlog->trayChange(0);
    // Double-clicking the tray's caption clears the role just given, so the written record holds
    // -1 for tray.
    d.dlog->captionDblClick(D::tray);
    // FormClose writes the chosen columns into Memo1 and keeps the mode line at index 15.
    d.dlog->FormClose();
    RoleColumns back = readFieldMapColumns(d.dlog->Memo1);
    EXPECT_EQ(back.zipColumn, 3);
    EXPECT_EQ(back.cityColumn, 1);
    EXPECT_EQ(back.stateColumn, 2);
    EXPECT_EQ(back.trayColumn, -1);
    EXPECT_EQ(d.dlog->Memo1.at(15), "sort");
}

// The write-back leaves a column alone when the person cleared its role; a
// role the list type or the mail category leaves out was not cleared by them.
TEST(FieldIdentification, TheRolesThePersonClearedAreToldApartFromThoseLeftOut) {
    struct Cleared {
        bool sortOrder, tray, group, endorsement;
        bool operator==(const Cleared&) const = default;
    };
    struct Case {
        const char* what;
        std::function<void(D&)> person;
        Cleared cleared;
    };
    // The dialog is given ZIP 3, tray 4 and group 0 on a comma list in sort mode. Giving the
    // tray's field 4 to the group takes it from tray, which then counts as cleared while the group
    // does not. A role given a field again after clearing is not cleared, and a clear made before
    // FormClose and FormActivate still counts.
    const std::vector<Case> cases = {
        {"nothing done", [](D&) {}, {false, false, false, false}},
        {"the group's caption double-clicked",
         [](D& d) { d.captionDblClick(D::pkg); },
         {false, false, true, false}},
        // The sort order of a text list and the endorsement of letters show
        // "** not needed **": clearing leaves them as the category set them.
        {"Clear Selections", [](D& d) { d.ClearBtnClick(); }, {false, true, true, false}},
        {"the endorsement's caption, not needed",
         [](D& d) { d.captionDblClick(D::oel); },
         {false, false, false, false}},
        {"the tray's field given to the group",
         [](D& d) { d.pkgChange(4); },
         {false, true, false, false}},
        {"cleared, then given a field again",
         [](D& d) {
             d.captionDblClick(D::tray);
             d.trayChange(1);
         },
         {false, false, false, false}},
        {"cleared in one showing, still so in the next",
         [](D& d) {
             d.captionDblClick(D::pkg);
             d.FormClose();
             d.FormActivate();
         },
         {false, false, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Dialog d;
        RoleColumns given;
        given.zipColumn = 3;
        given.trayColumn = 4;
        given.groupColumn = 0;
        d.openComma(given);
        c.person(*d.dlog);
        d.dlog->FormClose();
        // As the opener takes the roles back.
        RoleColumns back = readFieldMapColumns(d.dlog->Memo1);
        // markClearedRoles sets the four flags on the columns read back.
        d.dlog->markClearedRoles(back);
        EXPECT_EQ((Cleared{back.sortOrderCleared, back.trayCleared, back.groupCleared,
                           back.endorsementCleared}),
                  c.cleared);
    }
}

// Finish asks before it goes on with a field the person chose by hand to be
// filled in while it holds values Zalvort did not write; No keeps the window
// open with the choice as it was, Yes goes on and is not asked again. A field
// that is empty or holds only what a sort wrote, a field the guess gave, and a
// sort order field the warnings of its choice spoke of ask nothing.
TEST(FieldIdentification, FinishAsksBeforeAFieldChosenByHandIsWrittenOver) {
    const std::vector<std::string> names = {"NAME", "ZIP",     "TRAYNO", "GRP",
                                            "OEL",  "SORTKEY", "SPARE",  "OURS"};
    // Record 1 leaves GRP empty and record 2 holds B2, so the question for GRP names record 2.
    // SPARE is empty throughout, and OURS holds 00001 and 00002.
    const std::vector<std::vector<std::string>> rows = {
        {"Al", "12203", "T-7", "", "**NOTE", "A1", "", "00001"},
        {"Bo", "12180", "", "B2", "", "A2", "", "00002"}};
    struct Case {
        const char* what;
        D::Role role;
        int pick;           // by hand; -1: the guess gives `field`
        int guessed;        // the field the guess gave the role
        std::string asked;  // a part of the question, "" for none
    };
    const std::vector<Case> cases = {
        {"the person's tray numbers", D::tray, 2, -1,
         "tray or sack numbers into your field "
         "\"TRAYNO\", which holds \"T-7\" (record 1)"},
        {"a group value in a later record", D::pkg, 3, -1,
         "\"GRP\", which holds \"B2\" (record 2)"},
        {"a note in the endorsement field", D::oel, 4, -1,
         "endorsement lines into your field "
         "\"OEL\", which holds \"**NOTE\""},
        {"a sort order field the choice did not warn of", D::sort, 5, -1,
         "sort order numbers into your field \"SORTKEY\", which holds \"A1\""},
        {"a sort order field the choice warned of", D::sort, 0, -1, ""},
        {"an empty field", D::tray, 6, -1, ""},
        {"tray numbers a sort wrote", D::tray, 7, -1, ""},
        {"the person's field given by the guess", D::tray, -1, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Dialog d;
        // Mail class 2 in mailtype row 3 makes the endorsement offered.
        d.tables.setValue(table::mailtype, 3, "2");  // flats: the endorsement is offered
        RoleColumns given;
        given.zipColumn = 1;
        if (c.guessed >= 0) given.trayColumn = c.guessed;
        d.open(std::make_unique<MemorySource>(names, rows), names, "Access", given);
        if (c.pick >= 0) d.dlog->roleChange(c.role, c.pick);
        const int field = c.pick >= 0 ? c.pick : c.guessed;
        ASSERT_EQ(d.dlog->column(c.role), field);
        // Messages shown so far, such as a sort order choice's warning, are counted so that only
        // Finish's questions are compared.
        const std::size_t warnings = d.ui.shown().size();
        if (!c.asked.empty()) {
            d.ui.expectMessage(c.asked, platform::ui::Answer::No);
            // No leaves the window open: OKBtnClick returns false and the choice stays as it was.
            EXPECT_FALSE(d.dlog->OKBtnClick());
            EXPECT_EQ(d.dlog->column(c.role), field);
            d.ui.expectMessage(c.asked, platform::ui::Answer::Yes);
            EXPECT_TRUE(d.dlog->OKBtnClick());
            // One question was shown per answer, and the last one is a warning without a beep.
            ASSERT_EQ(d.ui.shown().size(), warnings + 2);
            EXPECT_EQ(d.ui.shown().back().kind, platform::ui::MessageKind::Warning);
            EXPECT_EQ(d.ui.shown().back().beep, platform::Beep::None);
        }
        // Asked once: the next Finish, also after the window is shown again
        // for a failed check, goes on.
        d.dlog->FormClose();
        d.dlog->FormActivate();
        EXPECT_TRUE(d.dlog->OKBtnClick());
        EXPECT_TRUE(d.ui.allAnswered());
        // The second Finish, after closing and reopening, adds no message, and every scripted
        // answer was used.
        EXPECT_EQ(d.ui.shown().size(), warnings + (c.asked.empty() ? 0 : 2));
    }
}

// The whole question, and No where nobody can answer.
TEST(FieldIdentification, TheQuestionNamesTheFieldAndAValueAndDefaultsToNo) {
    // The third argument is the field's index and the fifth is the record's, so record index 0 is
    // named record 1. With no field name, index 3 shows as field 4, and record index 9 shows as
    // record 10. The role's noun takes an s, and a 50-character value is cut to 40 characters
    // followed by three dots.
    EXPECT_EQ(overwriteQuestion("Zalvort", "Tray", 5, "VIP0", 0, "tray or sack number"),
              "Be careful. You have told Zalvort to put its tray or sack numbers into your field "
              "\"Tray\", which holds \"VIP0\" (record 1), information Zalvort did not write "
              "there. Zalvort will write over this field in every record. Do you want to go on?");
    // A list without names gives the field's number, and a long note its
    // beginning.
    EXPECT_NE(overwriteQuestion("Lumatag", "", 3, std::string(50, 'x'), 9, "serial number")
                  .find("into your field \"field 4\", which holds \"" + std::string(40, 'x') +
                        "...\" (record 10)"),
              std::string::npos);

    // The first record is empty, so the question names record 2, with the value and the field name
    // trimmed of blanks.
    MemorySource list({"Tray"}, {{""}, {" VIP0 "}});
    std::ostringstream told;
    platform::ui::ConsoleUi console(told);
    // The console UI answers No on its own, so mayWriteOver returns false and prints that it
    // answered No.
    EXPECT_FALSE(mayWriteOver(console, "Zalvort", list, 0, 0,
                              writtenForRole(&RoleColumns::trayColumn, 2), " Tray ",
                              "tray or sack number"));
    EXPECT_NE(told.str().find("your field \"Tray\", which holds \"VIP0\" (record 2)"),
              std::string::npos)
        << told.str();
    EXPECT_NE(told.str().find("answered No"), std::string::npos) << told.str();
    // A field holding 00002 and an empty value counts as written for the tray role, so no question
    // is asked and the call returns true.
    MemorySource ours({"tray"}, {{"00002"}, {""}});
    EXPECT_TRUE(mayWriteOver(console, "Zalvort", ours, 0, 0,
                             writtenForRole(&RoleColumns::trayColumn, 2), "tray",
                             "tray or sack number"));
}
