/*
 * Checks the field identification dialogs, TVerifyDlog and its IMB form TVerifyIMBDlog, over tab,
 * comma, merge and bar-delimited text, an Excel sheet, an Access table and dBase bytes. Each test
 * builds a RoadFixture whose pairs set prefs lines, a RecordSource, and a dialog over that source,
 * a field list and the prefs. It fills Memo1 through transfer() before FormActivate, which takes
 * the list type, record count and role columns from it. Buttons, role changes and label
 * double-clicks then move through records and roles, and FormClose writes the role columns back
 * into Memo1 for the tests to read.
 */
#include "lumatag/app/verify_dlog.h"

#include "lumatag/app/address_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/tables/dbase_record_source.h"
#include "platform/tables/split_record.h"
#include "platform/tables/text_record_source.h"
#include "tests/lumatag/app/road_fixture.h"
#include "tests/platform/tables/dbase_writer.h"
#include "tests/support/needed_here.h"
#include "zalvort/input/workbook_source.h"

namespace lumatag::app::test {
namespace {

using platform::tables::RecordSource;

// Builds an in-memory text source for a list of the given type, split the way that type splits,
// with `fields` fields per record.
std::unique_ptr<RecordSource> textSource(const std::string& type, const std::string& bytes,
                                         int fields) {
    // Only the merge and bar-delimited types are read with a header line of field names, which is
    // why the tab and comma cases start at "Record 1".
    const bool header = type == "Ascii Merge" || type == "Ascii Bar-Delimited";
    return std::make_unique<platform::tables::TextRecordSource>(
        platform::tables::TextLines(bytes), platform::tables::splitWayOf(type),
        static_cast<std::size_t>(fields), header);
}

TextList transfer(const std::string& type, int records, int fields, std::vector<int> roles) {
    TextList memo("memo");
    memo.add(type);
    memo.add("/lists/list");
    memo.add(std::to_string(records));
    memo.add(std::to_string(fields));
    for (int r : roles) memo.add(std::to_string(r));
    return memo;
}

// One list type's paging expectations: fieldList is what the dialog gets as field names, and
// prevBackToFieldList says whether the start page is the field list (shownRecord 0) rather than
// Record 1.
struct PagingCase {
    const char* type;
    std::string bytes;
    int records;
    std::vector<std::string> fieldList;
    const char* startLabel;
    std::string startFirstEntry;
    std::vector<const char*> labelsForward;  // after each "next"
    bool prevBackToFieldList;
};

TEST(FieldIdentificationDialog, StartsAndPagesByListType) {
    const std::vector<PagingCase> cases = {
        {"Ascii Tab-Delimited", "a\t1\r\nb\t2\r\n", 2, {}, "Record 1", "a", {"Record 2"}, false},
        {"Ascii Comma-Delimited", "a,1\r\n", 1, {}, "Record 1", "a", {}, false},
        {"Ascii Merge",
         "NAME,ZIP\r\na,1\r\nb,2\r\n",
         2,
         {"NAME", "ZIP"},
         "Field List",
         "NAME",
         {"Record 1", "Record 2"},
         true},
        {"Ascii Bar-Delimited",
         "NAME|ZIP|\r\na|1|\r\n",
         1,
         {"NAME", "ZIP"},
         "Field List",
         "NAME",
         {"Record 1"},
         true},
    };
    // Every case builds its source with 2 fields and six unset roles, so only the list type and
    // bytes decide where paging starts and stops.
    for (const PagingCase& c : cases) {
        SCOPED_TRACE(c.type);
        RoadFixture f({{1, "1"}});
        auto source = textSource(c.type, c.bytes, 2);
        TVerifyDlog d(*source, c.fieldList, f.settings.prefsList);
        d.Memo1 = transfer(c.type, c.records, 2, {-1, -1, -1, -1, -1, -1});
        d.FormActivate();
        EXPECT_EQ(d.CurrentRecordLabel, c.startLabel);
        // zip9's box lists the shown page's entries, so its first item is the first field of the
        // record, or the first field name on the field list.
        EXPECT_EQ(d.box(Role::zip9).items.at(0), c.startFirstEntry);
        EXPECT_FALSE(d.prevbtnEnabled);
        // Next is enabled only when a page lies beyond the start: the comma case has one record
        // and no header, so it starts and ends on Record 1.
        EXPECT_EQ(d.nextbtnEnabled, !c.labelsForward.empty());
        for (const char* label : c.labelsForward) {
            d.nextbtnClick();
            EXPECT_EQ(d.CurrentRecordLabel, label);
            EXPECT_TRUE(d.prevbtnEnabled);
        }
        EXPECT_FALSE(d.nextbtnEnabled);
        // Back to the start, never past it.
        for (std::size_t i = 0; i < c.labelsForward.size() + 1; ++i) d.prevbtnClick();
        EXPECT_EQ(d.CurrentRecordLabel, c.startLabel);
        EXPECT_FALSE(d.prevbtnEnabled);
        // shownRecord counts the field list as 0 and records from 1, so the merge case ends on 0
        // and the tab case on 1.
        EXPECT_EQ(d.shownRecord(), c.prevBackToFieldList ? 0 : 1);
        // Worked: the merge case expects "Format: Ascii Merge - 2 Records", built from the type
        // and record count put in the memo.
        EXPECT_EQ(d.fileTypeLabel, "Format: " + std::string(c.type) + " - " +
                                       std::to_string(c.records) + " Records");
    }
}

// An Excel sheet has no field list: its first row, headings and all, is
// "Record 1". An Access table starts at its field names.
TEST(FieldIdentificationDialog, WorkbooksAndDatabasesStartWhereTheirTypeSays) {
    RoadFixture f({{1, "1"}});
    auto sheet = f.openWorkbook(
        fs::path(ZV_SOURCE_DIR) / "tests/platform/workbooks/fixtures/list.xlsx", true, "Addresses");
    ASSERT_TRUE(sheet.source);
    std::vector<std::string> headings;
    // Row 0 of the sheet, read across all its fields, is what Record 1 must show, headings
    // included.
    sheet.source->readFields(0, sheet.source->fieldCount(), headings);
    const int fields = static_cast<int>(sheet.source->fieldCount());
    TVerifyDlog d(*sheet.source, {}, f.settings.prefsList);
    d.Memo1 = transfer("Excel", static_cast<int>(sheet.source->recordCount()), fields,
                       {-1, -1, -1, -1, -1, -1});
    d.FormActivate();
    EXPECT_EQ(d.CurrentRecordLabel, "Record 1");
    EXPECT_EQ(d.box(Role::zip9).items, headings);

    const fs::path nwind = fs::path(ZV_SHARED_DIR) / "fixtures/access/nwind-jet3.mdb";
    // The Access half runs only where the shared fixture exists; the sheet's expectations have
    // already been checked by then.
    if (!fs::exists(nwind)) ZV_SKIP_FOR_WANT_OF("Access fixtures not found at " << nwind.string());
    auto table = f.openWorkbook(nwind, false, "Customers");
    ASSERT_TRUE(table.source);
    const std::vector<std::string> names = table.source->fieldNames();
    TVerifyDlog t(*table.source, names, f.settings.prefsList);
    t.Memo1 = transfer("Access", 91, static_cast<int>(names.size()), {-1, -1, -1, -1, -1, -1});
    t.FormActivate();
    EXPECT_EQ(t.CurrentRecordLabel, "Field List");
    EXPECT_EQ(t.box(Role::address).items.at(0), "CustomerID");
    // Two Nexts go from the field list to Record 1 and then Record 2; the address box holds the
    // shown record's first field, so "ANATR" is the second customer's and "ALFKI" the first's.
    t.nextbtnClick();
    t.nextbtnClick();
    EXPECT_EQ(t.box(Role::address).items.at(0), "ANATR");
    t.prevbtnClick();
    EXPECT_EQ(t.box(Role::address).items.at(0), "ALFKI");
    t.prevbtnClick();
    EXPECT_EQ(t.CurrentRecordLabel, "Field List");
}

TEST(FieldIdentificationDialog, DbaseShowsDescriptorNamesAndPaddedRecordsDeletedToo) {
    RoadFixture f({{1, "1"}});
    // Two character fields, ADDRESS 12 wide and ZIP 10 wide; the first record is built with its
    // flag set to true, the second without, and both are paged through.
    platform::tables::DbaseRecordSource source(
        zvtest::dbaseBytes({{"ADDRESS", 12}, {"ZIP", 10}},
                           {{{"12 Main", "02134"}, true}, {{"3 Elm", "02135"}}}),
        "list.dbf");
    source.checkLayout();
    TVerifyDlog d(source, {"ADDRESS", "ZIP"}, f.settings.prefsList);
    // Address at column 0 and zip9 at column 1, so the field list page comes up with those rows
    // selected in their boxes.
    d.Memo1 = transfer("dBase", 2, 2, {0, -1, -1, 1, -1, -1});
    d.FormActivate();
    EXPECT_EQ(d.CurrentRecordLabel, "Field List");
    EXPECT_EQ(d.box(Role::address).items, (std::vector<std::string>{"ADDRESS", "ZIP"}));
    EXPECT_EQ(d.box(Role::address).selected, 0);
    EXPECT_EQ(d.box(Role::zip9).selected, 1);
    d.nextbtnClick();
    // Values keep their padding to the field width: "12 Main" is 7 characters plus 5 spaces for
    // 12, and "02134" is 5 plus 5 for 10.
    EXPECT_EQ(d.box(Role::address).items, (std::vector<std::string>{"12 Main     ", "02134     "}));
    d.nextbtnClick();
    EXPECT_EQ(d.box(Role::zip9).items.at(1), "02135     ");
}

TEST(FieldIdentificationDialog, AChoiceClearsTheRolesItExcludes) {
    RoadFixture f({{1, "1"}});
    auto source = textSource("Ascii Tab-Delimited", "a\tb\tc\td\r\n", 4);
    TVerifyDlog d(*source, {}, f.settings.prefsList);
    // address 0, zip5 -1, zip4 -1, zip9 1, barcode -1, dp 2
    d.Memo1 = transfer("Ascii Tab-Delimited", 1, 4, {0, -1, -1, 1, -1, 2});
    d.FormActivate();
    // zip5 takes column 3 and zip9, which held column 1, is cleared, so this choice clears zip9
    // whatever column zip9 held.
    d.roleChange(Role::zip5, 3);
    EXPECT_EQ(d.column(Role::zip9), -1);
    EXPECT_EQ(d.box(Role::zip9).selected, -1);
    // barcode takes column 2, the column dp held, and dp reads -1 afterwards.
    d.roleChange(Role::barcode, 2);
    EXPECT_EQ(d.column(Role::dp), -1);
    // dp takes column 1 and address, which held column 0, is cleared: dp excludes address by role,
    // not by column.
    d.roleChange(Role::dp, 1);
    EXPECT_EQ(d.column(Role::address), -1);
    d.labelDblClick(Role::zip5);
    EXPECT_EQ(d.column(Role::zip5), -1);
    // Traced: address -1, zip5 -1 after its double-click, zip4 -1, zip9 -1, barcode 2, dp 1, below
    // the four header lines as they went in.
    d.FormClose();
    EXPECT_EQ(d.Memo1.lines(), (std::vector<std::string>{"Ascii Tab-Delimited", "/lists/list", "1",
                                                         "4", "-1", "-1", "-1", "-1", "2", "1"}));
}

TEST(FieldIdentificationDialog, EndorsementOptionOffShowsTheMarkerThroughout) {
    RoadFixture f({{1, "0"}, {15, "f"}});
    auto source = textSource("Ascii Tab-Delimited", "a\tb\tc\r\nd\te\tf\r\n", 3);
    TVerifyIMBDlog d(*source, {}, f.settings.prefsList);
    d.Memo1 = transfer("Ascii Tab-Delimited", 2, 3, {-1, -1, 0, -1, 1, 2, -1, -1});
    d.FormActivate();
    const auto& oel = d.box(Role::OEL);
    EXPECT_FALSE(oel.enabled);
    EXPECT_EQ(oel.items, (std::vector<std::string>{"** not needed **"}));
    d.nextbtnClick();
    EXPECT_EQ(oel.items, (std::vector<std::string>{"** not needed **"}));
    // Even after a choice on the disabled OEL box and Clear Selections, the box still holds only
    // the marker, selected at index 0.
    d.roleChange(Role::OEL, 1);
    d.ClearBtnClick();
    EXPECT_EQ(oel.items.at(0), "** not needed **");
    EXPECT_EQ(oel.selected, 0);
    d.FormClose();
    EXPECT_EQ(d.Memo1.at(9), "-1");
}

TEST(FieldIdentificationDialog, SerialOptionsAndSeparateFilesDecideWhatIsShown) {
    struct Case {
        const char* barcodesGo;
        const char* serialOption;
        bool read, write, barcode, blank;
        const char* blankText;
    };
    const std::vector<Case> cases = {
        {"0", "0", false, true, true, true, "(If left blank, new fields will be added.)"},
        {"0", "1", true, false, true, true, "(If left blank, a new field will be added.)"},
        {"0", "2", false, false, true, true, "(If left blank, a new field will be added.)"},
        {"1", "0", false, false, false, false, "(If left blank, new fields will be added.)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.barcodesGo) + "/" + c.serialOption);
        // One number for all pieces (option "2") is stored with its number.
        RoadFixture f({{1, "0"}, {2, c.barcodesGo}, {15, "t"}, {19, c.serialOption}, {20, "42"}});
        auto source = textSource("Ascii Tab-Delimited", "a\tb\tc\r\n", 3);
        TVerifyIMBDlog d(*source, {}, f.settings.prefsList);
        d.Memo1 = transfer("Ascii Tab-Delimited", 1, 3, {-1, -1, 0, -1, 1, -1, 2, -1});
        d.FormActivate();
        EXPECT_EQ(d.serialreadVisible, c.read);
        EXPECT_EQ(d.serialwriteVisible, c.write);
        EXPECT_EQ(d.box(Role::barcode).visible, c.barcode);
        EXPECT_EQ(d.barcodeBlankVisible, c.blank);
        EXPECT_EQ(d.barcodeBlank, c.blankText);
        EXPECT_TRUE(d.box(Role::OEL).enabled);
        d.FormClose();
        // A hidden barcode comes back as it came in.
        EXPECT_EQ(d.Memo1.at(10), "2");
    }
}

TEST(FieldIdentificationDialog, SerialReadFromTheFileGivesWayToAnotherRole) {
    RoadFixture f({{1, "0"}, {19, "1"}});
    auto source = textSource("Ascii Tab-Delimited", "a\tb\tc\r\n", 3);
    TVerifyIMBDlog d(*source, {}, f.settings.prefsList);
    d.Memo1 = transfer("Ascii Tab-Delimited", 1, 3, {-1, -1, 0, -1, -1, -1, -1, -1});
    d.FormActivate();
    d.roleChange(Role::serial, 1);
    EXPECT_EQ(d.column(Role::serial), 1);
    d.roleChange(Role::address, 1);
    EXPECT_EQ(d.column(Role::serial), -1);
    d.FormClose();
    EXPECT_EQ(d.Memo1.at(11), "-1");
    EXPECT_EQ(d.Memo1.at(8), "1");
}

// The barcode writer leaves a column alone when the person cleared its role;
// the endorsement line the option leaves out was not cleared by them.
TEST(FieldIdentificationDialog, TheRolesThePersonClearedAreToldApartFromThoseLeftOut) {
    // Each case is one thing a person does, paired with the roles that must then count as cleared
    // by them.
    struct Case {
        const char* what;
        std::function<void(TVerifyIMBDlog&)> person;
        std::vector<Role> cleared;
    };
    const std::vector<Case> cases = {
        {"nothing done", [](TVerifyIMBDlog&) {}, {}},
        {"the barcode's label double-clicked",
         [](TVerifyIMBDlog& d) { d.labelDblClick(Role::barcode); },
         {Role::barcode}},
        {"Clear Selections",
         [](TVerifyIMBDlog& d) { d.ClearBtnClick(); },
         {Role::zip5, Role::zip4, Role::zip9, Role::dp, Role::address, Role::barcode,
          Role::serial}},
        // The address excludes the delivery point whatever field it held.
        {"the serial's field given to the address",
         [](TVerifyIMBDlog& d) { d.roleChange(Role::address, 3); },
         {Role::serial, Role::dp}},
        {"cleared, then given a field again",
         [](TVerifyIMBDlog& d) {
             // Cleared, then chosen again: the later choice undoes the cleared mark.
             d.labelDblClick(Role::barcode);
             d.roleChange(Role::barcode, 2);
         },
         {}},
        {"cleared in one showing, still so in the next",
         [](TVerifyIMBDlog& d) {
             // The cleared mark on serial must outlast FormClose and a second FormActivate.
             d.labelDblClick(Role::serial);
             d.FormClose();
             d.FormActivate();
         },
         {Role::serial}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RoadFixture f({{1, "0"}, {15, "f"}, {19, "0"}});
        auto source = textSource("Ascii Tab-Delimited", "a\tb\tc\td\r\n", 4);
        TVerifyIMBDlog d(*source, {}, f.settings.prefsList);
        // zip9 0, address 1, barcode 2, serial 3
        d.Memo1 = transfer("Ascii Tab-Delimited", 1, 4, {-1, -1, 0, -1, 1, -1, 2, 3});
        d.FormActivate();
        c.person(d);
        // OEL's label is double-clicked in every case, yet no expected set holds OEL: a role the
        // option leaves out is never marked cleared.
        d.labelDblClick(Role::OEL);
        d.FormClose();
        // As the opener takes the roles back.
        FieldRoles back = readTransferRoles(d.Memo1, true);
        // A -1 column alone cannot tell a cleared role from one never set, since "nothing done"
        // starts with -1 roles too; markClearedRoles adds the person's clearing to the roles read
        // back.
        d.markClearedRoles(back);
        // Every role is checked both ways, so an extra cleared mark fails as surely as a missing
        // one.
        for (Role role : allRoles) {
            const bool expected =
                std::find(c.cleared.begin(), c.cleared.end(), role) != c.cleared.end();
            EXPECT_EQ(back.cleared(role), expected) << roleName(role);
        }
    }
}

}  // namespace
}  // namespace lumatag::app::test
