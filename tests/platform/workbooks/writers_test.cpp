#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <numeric>

#include "platform/shell/shell.h"
#include "platform/tables/access_writer.h"
#include "platform/tables/dbase_record_source.h"
#include "platform/tables/sheet_writer.h"
#include "platform/tables/xls_workbook.h"
#include "platform/tables/xls_writer.h"
#include "platform/tables/xlsx_workbook.h"
#include "platform/text/errors.h"
#include "platform/text/replace_file.h"
#include "platform/text/text_list.h"
#include "tests/platform/tables/dbase_writer.h"
#include "tests/platform/workbooks/access_fixtures.h"
#include "tests/platform/workbooks/damaged_workbooks.h"
#include "tests/platform/workbooks/workbook_fixture.h"
#include "tests/support/needed_here.h"
#include "tests/support/small_filesystem.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
namespace pt = platform::tables;
using platform::UserError;
using platform::text::readFileBytes;

namespace {

fs::path accessFixture(const std::string& name) {
    return zvtest::accessFolder() / name;
}

// A copy of the Jet 3 fixture at `path`, and the position of its table `name`.
std::size_t nwindCopyWithTable(const fs::path& path, const std::string& name) {
    fs::copy_file(accessFixture("nwind-jet3.mdb"), path);
    pt::AccessDatabase probe(path);
    const auto& names = probe.tableNames();
    const auto found =
        static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin());
    EXPECT_LT(found, names.size()) << name;
    return found;
}

std::size_t filesIn(const fs::path& dir) {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

// A small dBase list: NAME 10, SEQ 6, TRAY 7; the second record deleted.
fs::path writeDbase(const fs::path& path) {
    platform::text::writeFileAtomically(
        path, zvtest::dbaseBytes(
                  {{"NAME", 10}, {"SEQ", 6}, {"TRAY", 7}},
                  {{{"Ann", "old", "x"}}, {{"Gone", "keep", "keep"}, true}, {{"Bob", "", ""}}}));
    return path;
}

}  // namespace

TEST(DbaseWriter, ChangesOnlyTheWrittenFieldsBlankPadded) {
    zvtest::TempDir dir;
    fs::path path = writeDbase(dir / "list.dbf");
    const std::string before = readFileBytes(path);
    pt::DbaseRecordSource list(path);
    list.checkLayout();
    list.setField(0, 1, "000001");
    list.setField(2, 2, "00003");  // a 7-wide field: the digits and two blanks
    list.setField(0, 2, "");
    // Too wide, a record or field not there: refused, nothing changed.
    EXPECT_THROW(list.setField(2, 1, "1234567"), UserError);
    EXPECT_THROW(list.setField(3, 1, "1"), UserError);
    EXPECT_THROW(list.setField(0, 3, "1"), UserError);
    list.save();

    const std::string after = readFileBytes(path);
    ASSERT_EQ(after.size(), before.size());
    pt::DbaseRecordSource back(path);
    back.checkLayout();
    EXPECT_EQ(back.field(0, 1), "000001");
    EXPECT_EQ(back.field(0, 2), "       ");
    EXPECT_EQ(back.field(2, 2), "00003  ");
    EXPECT_EQ(back.field(1, 1), "keep  ");
    EXPECT_TRUE(back.deleted(1));
    // Every byte outside the three written fields is as it was.
    std::size_t header = back.headerLength(), length = back.recordLength();
    auto inWritten = [&](std::size_t at) {
        if (at < header) return false;
        std::size_t record = (at - header) / length, offset = (at - header) % length;
        if (record == 0) return offset >= 11;  // SEQ and TRAY of the first
        if (record == 2) return offset >= 17 && offset < 24;
        return false;
    };
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (!inWritten(i)) {
            ASSERT_EQ(after[i], before[i]) << "byte " << i;
        }
    }
    EXPECT_EQ(filesIn(dir.path()), 1u);
}

TEST(ReplaceFile, AFailedCheckOrAReadOnlyListLeavesTheOriginal) {
    zvtest::TempDir dir;
    fs::path path = writeDbase(dir / "list.dbf");
    const std::string before = readFileBytes(path);
    EXPECT_THROW(
        platform::text::replaceWithCheckedCopy(
            path, [](const fs::path& copy) { platform::text::writeFileAtomically(copy, "new"); },
            [](const fs::path&) { throw UserError("reads back wrong"); }),
        UserError);
    EXPECT_TRUE(readFileBytes(path) == before);
    EXPECT_EQ(filesIn(dir.path()), 1u);

    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read);
    EXPECT_THROW(platform::text::checkReplaceable(path), UserError);
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_NO_THROW(platform::text::checkReplaceable(path));
}

// A run killed while it saved left its working copy; the next save removes it,
// but not the copy of a run still going.
TEST(ReplaceFile, CopiesOfKilledRunsAreRemovedByTheNextSave) {
    zvtest::TempDir dir;
    fs::path path = writeDbase(dir / "list.dbf");
    const fs::path dead = dir / ".list.dbf.zv999999999-1.tmp";
    const fs::path alive = dir / (".list.dbf.zv" + std::to_string(::getpid()) + "-2.tmp");
    platform::text::writeFileAtomically(dead, "left by a killed run");
    platform::text::writeFileAtomically(alive, "being made");
    platform::text::replaceWithCheckedCopy(
        path, [&](const fs::path& copy) { platform::text::copyOriginal(path, copy); },
        [](const fs::path&) {});
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_TRUE(fs::exists(alive));
    EXPECT_EQ(filesIn(dir.path()), 2u);
}

TEST(ReplaceFile, AFullOrReadOnlyDiskLeavesTheOriginal) {
    zvtest::TempDir dir;
    zvtest::SmallFilesystem small(dir / "small", "size=16k");
    if (!small.mounted)
        ZV_SKIP_FOR_WANT_OF("cannot mount a filesystem here: " << std::strerror(errno));
    // Room for the list, not for the list and its copy.
    std::vector<zvtest::DbaseRecord> records(400, zvtest::DbaseRecord{{"Resident", "", ""}});
    fs::path path = small.path / "big.dbf";
    {
        std::string bytes = zvtest::dbaseBytes({{"NAME", 10}, {"SEQ", 6}, {"TRAY", 7}}, records);
        ASSERT_GT(bytes.size(), 8200u);
        platform::text::writeFileAtomically(path, bytes);
    }
    const std::string before = readFileBytes(path);
    pt::DbaseRecordSource list(path);
    list.checkLayout();
    for (std::size_t r = 0; r < 400; ++r) list.setField(r, 1, "000001");
    EXPECT_THROW(list.save(), UserError);
    EXPECT_TRUE(readFileBytes(path) == before);
    EXPECT_EQ(filesIn(small.path), 1u);

    small.remountReadOnly();
    EXPECT_THROW(platform::text::checkReplaceable(path), UserError);
}

// A disk without room for what a writer makes: the new file, the working
// copy, the rewritten workbook that libzip writes beside its copy, a file
// under a free name. Each says so in plain words, naming the folder, and
// leaves what was there byte for byte and nothing beside it.
TEST(ReplaceFile, AFullDiskIsSaidAsSuchByEveryWriter) {
    // Letters that deflate does not shrink much.
    std::string noise;
    for (unsigned n = 1; noise.size() < 40000; n = n * 1103515245u + 12345u)
        noise += static_cast<char>('a' + (n >> 16) % 26);
    struct Case {
        const char* what;
        const char* size;  // of the disk, which first holds the list
        std::string list;
        std::function<void(const fs::path& list)> write;
    };
    const std::vector<Case> cases = {
        {"a new file in the list's place", "44k", noise,
         [&](const fs::path& list) { platform::text::writeFileAtomically(list, noise + "more"); }},
        {"a working copy", "44k", noise,
         [](const fs::path& list) {
             platform::text::replaceWithCheckedCopy(
                 list, [&](const fs::path& copy) { platform::text::copyOriginal(list, copy); },
                 [](const fs::path&) {});
         }},
        {"a workbook rewritten from its copy", "20k", readFileBytes(fixture("list.xlsx")),
         [&](const fs::path& list) {
             pt::XlsxWorkbook book(list);
             pt::XlsxSheet& sheet = book.xlsxSheet(0);
             for (std::size_t r = 1; r < 2000; ++r)
                 sheet.setCellText(r, 8, noise.substr(r * 17 % 39000, 40));
             book.save();
         }},
        {"a new file under a free name", "44k", noise,
         [&](const fs::path& list) {
             platform::text::writeFileUnderFreeName(
                 [&](int n) {
                     return list.parent_path() / ("result" + std::to_string(n) + ".txt");
                 },
                 noise);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zvtest::TempDir dir;
        const zvtest::SmallFilesystem small(dir / "small", (std::string("size=") + c.size).c_str());
        if (!small.mounted)
            ZV_SKIP_FOR_WANT_OF("cannot mount a filesystem here: " << std::strerror(errno));
        const fs::path list = small.path / "LIST.xlsx";
        platform::text::writeFileAtomically(list, c.list);
        try {
            c.write(list);
            ADD_FAILURE() << "written on a full disk";
        } catch (const UserError& e) {
            EXPECT_NE(std::string(e.what()).find(
                          "there is no space left on the disk that holds the folder " +
                          small.path.string()),
                      std::string::npos)
                << e.what();
        }
        EXPECT_EQ(readFileBytes(list), c.list);
        EXPECT_EQ(filesIn(small.path), 1u);
    }
}

TEST(XlsWriter, WritesCellsAndMovesRowsKeepingTheRest) {
    zvtest::TempDir dir;
    fs::path path = dir / "list.xls";
    fs::copy_file(fixture("list.xls"), path);
    std::vector<std::vector<std::string>> before;
    {
        pt::XlsWorkbook book(path);
        auto& sheet = book.sheet(0);
        for (std::size_t r = 0; r < sheet.recordCount(); ++r) {
            before.emplace_back();
            for (std::size_t c = 0; c < sheet.fieldCount(); ++c)
                before.back().push_back(sheet.field(r, c));
        }
    }
    ASSERT_GE(before.size(), 4u);
    const std::size_t seq = before[0].size() - 1;
    {
        pt::XlsWriter writer(path, 0);
        writer.setField(1, seq, "SEQ\t\"1\"\xe9");  // a tab, quotes and a Windows-1252 letter
        writer.setField(2, seq, "");
        writer.reorderRows(1, {3, 1, 2});
        writer.save();
    }
    pt::XlsWorkbook book(path);
    auto& sheet = book.sheet(0);
    EXPECT_EQ(sheet.field(0, 0), before[0][0]);
    EXPECT_EQ(sheet.field(1, 0), before[3][0]);
    EXPECT_EQ(sheet.field(2, 0), before[1][0]);
    EXPECT_EQ(sheet.field(2, seq), "SEQ\t\"1\"\xe9");
    EXPECT_EQ(sheet.field(3, 0), before[2][0]);
    EXPECT_EQ(sheet.field(3, seq), "");
    for (std::size_t r = 4; r < before.size(); ++r) EXPECT_EQ(sheet.field(r, 0), before[r][0]);
    EXPECT_EQ(filesIn(dir.path()), 1u);
}

// What this format anchors to cells besides their values cannot move with
// the rows through its writer, notes included: rows under one of them keep
// their order, with the reason. A range over all the records (a filter, a
// validation, a format) stays true to them as they move, and a note or
// drawing outside them stays where it is.
TEST(XlsWriter, RowsWithNotesOrDrawingsKeepTheirPlaceAndRangesOverAllOfThemMove) {
    struct Case {
        std::string file;
        std::string why;  // "" where the rows move
    };
    const std::vector<Case> cases = {
        {"notes.xls", "a note in A2"},
        {"header_note.xls", ""},
        {"shape.xls", "a drawing anchored in row 10"},
        // A picture in an object record of its own, with no drawing around it.
        {"picture.xls", "a picture anchored in row 10"},
        {"header_picture.xls", ""},
        {"validation_part.xls", "a data validation on E3:E5"},
        {"validation_all.xls", ""},
        {"format_part.xls", "a conditional format on A4:A6"},
        {"format_all.xls", ""},
        {"format_pieces.xls", ""},
        {"filter_part.xls", "a filter on $A$1:$E$20"},
        {"filter_all.xls", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        pt::XlsWriter writer(fixture(c.file), 0);
        const std::size_t records = writer.recordCount() - 1;
        std::vector<std::size_t> order(records);
        std::iota(order.rbegin(), order.rend(), 1);
        try {
            writer.reorderRows(1, order);
            EXPECT_EQ(c.why, "") << "moved";
        } catch (const UserError& e) {
            EXPECT_EQ(std::string(e.what()), "the rows cannot move whole (" + c.why + ")");
        }
    }
}

TEST(XlsWriter, RefusesWhatItCannotWriteAndAKilledHelperChangesNothing) {
    zvtest::TempDir dir;
    fs::path path = dir / "list.xls";
    fs::copy_file(fixture("list.xls"), path);
    const std::string before = readFileBytes(path);

    pt::XlsWriter::Helper noJava = pt::XlsWriter::defaultHelper();
    noJava.java = (dir / "no-java").string();
    try {
        pt::XlsWriter writer(path, 0, noJava);
        FAIL() << "a workbook was opened for writing without Java";
    } catch (const UserError& e) {
        EXPECT_NE(std::string(e.what()).find("Java"), std::string::npos) << e.what();
    }
    // A Java program that ZV_JAVA names and that is not there is named as
    // such: Java may well be installed.
    noJava.javaNamed = true;
    try {
        pt::XlsWriter writer(path, 0, noJava);
        FAIL() << "a workbook was opened for writing without Java";
    } catch (const UserError& e) {
        EXPECT_NE(std::string(e.what()).find("ZV_JAVA names \"" + noJava.java + "\""),
                  std::string::npos)
            << e.what();
        EXPECT_EQ(std::string(e.what()).find("not installed"), std::string::npos) << e.what();
    }
    try {
        pt::XlsWriter writer(fixture("old_biff5.xls"), 0);
        FAIL() << "a workbook older than Excel 97 was opened for writing";
    } catch (const UserError& e) {
        EXPECT_NE(std::string(e.what()).find("older than Excel 97"), std::string::npos);
    }

    pt::XlsWriter::Helper hasty = pt::XlsWriter::defaultHelper();
    hasty.timeout = std::chrono::milliseconds(1);
    pt::XlsWriter writer(path, 0, hasty);
    writer.setField(1, 0, "changed");
    EXPECT_THROW(writer.save(), UserError);
    EXPECT_TRUE(readFileBytes(path) == before);
    EXPECT_EQ(filesIn(dir.path()), 1u);

    // A helper that dies on its way is said to have died.
    zvtest::TempDir bin;
    const fs::path dying = bin / "java";
    platform::text::writeFileAtomically(dying, "#!/bin/sh\nkill -9 $$\n");
    fs::permissions(dying, fs::perms::owner_all);
    pt::XlsWriter::Helper killed = pt::XlsWriter::defaultHelper();
    killed.java = dying.string();
    pt::XlsWriter doomed(path, 0, killed);
    doomed.setField(1, 0, "changed");
    try {
        doomed.save();
        FAIL() << "a killed helper's workbook was saved";
    } catch (const UserError& e) {
        EXPECT_NE(std::string(e.what()).find("the workbook writer was stopped before it finished"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_TRUE(readFileBytes(path) == before);
    EXPECT_EQ(filesIn(dir.path()), 1u);
}

// A failure of the .xls helper is said in the programs' words with its
// reason: never an exception's class or the library's own message, whatever
// the virtual machine writes around it.
TEST(XlsWriter, AFailingHelperIsSaidWithItsReasonInThePlainWords) {
    const pt::XlsWriter::Helper helper = pt::XlsWriter::defaultHelper();
    if (!fs::exists(helper.java)) GTEST_FAIL() << "no Java to run the .xls helper";
    zvtest::TempDir dir;
    // A number re-typed as a shared text, which the library refuses with an
    // exception of its own when it reads the record.
    zvtest::XlsRecords damaged;
    const std::size_t zip = damaged.cell(1, 4);
    damaged.replace(zip, 0x0203, zvtest::cellBody(1, 4, zvtest::le64(2134)))
        .retype(zip, zvtest::XlsRecords::kSharedTextCell);
    platform::text::writeFileAtomically(dir / "damaged.xls", damaged.file());
    platform::text::writeFileAtomically(dir / "requests", "C\t1\t0\tchanged\n");
    const platform::shell::RunResult ran = platform::shell::runProgram(
        {helper.java, "-cp", helper.classPath, "XlsWrite", (dir / "damaged.xls").string(),
         (dir / "out.xls").string(), "0", (dir / "requests").string()},
        std::chrono::minutes(2));
    EXPECT_EQ(ran.exitStatus, 4);
    EXPECT_EQ(ran.errorOutput,
              "the workbook's records do not hold together, so it cannot be rewritten\n");

    // What the program says of a helper whose words are Java's.
    const std::string folder = fs::absolute(dir.path()).lexically_normal().string();
    struct Case {
        const char* errorOutput;
        std::string saying;
    };
    const std::vector<Case> cases = {
        {"Exception in thread \"main\" org.apache.poi.util.RecordFormatException: "
         "Initialisation of record 0xFD(LabelSSTRecord) left 4 bytes remaining\n"
         "\tat org.apache.poi.hssf.record.RecordFactory.createSingleRecord\n",
         "the workbook writer failed."},
        {"java.lang.OutOfMemoryError: Java heap space\n", "the workbook writer failed."},
        {"OpenJDK 64-Bit Server VM warning: Options are deprecated\n"
         "the new workbook could not be written\n",
         "the workbook writer failed (the new workbook could not be written)."},
        // A full disk, in the system's words that the helper passes on, is
        // said as every writer says it, with the folder.
        {"the workbook could not be written (No space left on device)\n",
         "the workbook writer could not write the new workbook (there is no space left on the "
         "disk that holds the folder " +
             folder + ")."},
        {"the workbook could not be written (Disk quota exceeded)\n",
         "the workbook writer could not write the new workbook (there is no space left for you "
         "on the disk that holds the folder " +
             folder + " (your disk quota is used up))."},
    };
    fs::copy_file(fixture("list.xls"), dir / "list.xls");
    const std::string before = readFileBytes(dir / "list.xls");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.errorOutput);
        const fs::path java = dir / "java";
        fs::remove(java);
        platform::text::writeFileAtomically(
            java, std::string("#!/bin/sh\nprintf '%s' '") + c.errorOutput + "' >&2\nexit 4\n");
        fs::permissions(java, fs::perms::owner_all);
        pt::XlsWriter::Helper failing = helper;
        failing.java = java.string();
        pt::XlsWriter writer(dir / "list.xls", 0, failing);
        writer.setField(1, 0, "changed");
        try {
            writer.save();
            ADD_FAILURE() << "saved";
        } catch (const UserError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Cannot save list.xls: " + c.saying + " The file was left as it was.");
        }
        EXPECT_TRUE(readFileBytes(dir / "list.xls") == before);
    }
}

TEST(AccessTableWriter, WritesTextColumnsOfACopyAndReadsThemBack) {
    REQUIRE_ACCESS_FIXTURES();
    zvtest::TempDir dir;
    fs::path path = dir / "nwind.mdb";
    const std::size_t customers = nwindCopyWithTable(path, "Customers");

    pt::AccessTableWriter writer(path, customers);
    ASSERT_EQ(writer.recordCount(), 91u);
    auto column = [&](const std::string& name) {
        auto f = writer.fieldNames();
        return static_cast<std::size_t>(std::find(f.begin(), f.end(), name) - f.begin());
    };
    const std::size_t title = column("ContactTitle"), fax = column("Fax"),
                      id = column("CustomerID");
    EXPECT_EQ(writer.fieldCapacity(title), 30u);
    // A column of an index is refused before anything is written.
    EXPECT_THROW(writer.setField(0, id, "X"), UserError);
    for (std::size_t r = 0; r < 91; ++r) {
        writer.setField(r, title, "000" + std::to_string(100 + r));
        // Some Fax cells were empty (NULL); the column allows no empty text.
        writer.setField(r, fax, r % 2 ? "" : "00007");
    }
    writer.save();

    pt::AccessDatabase after(path);
    auto table = after.openTable(customers);
    for (std::size_t r = 0; r < 91; ++r) {
        EXPECT_EQ(table->field(r, title), "000" + std::to_string(100 + r)) << r;
        EXPECT_EQ(table->field(r, fax), r % 2 ? " " : "00007") << r;
    }
    EXPECT_EQ(filesIn(dir.path()), 1u);
}

// A column that takes no text is refused before anything is written, by the
// name Access gives its type.
TEST(AccessTableWriter, AColumnOfAnotherTypeIsRefusedByItsType) {
    REQUIRE_ACCESS_FIXTURES();
    zvtest::TempDir dir;
    fs::path path = dir / "nwind.mdb";
    pt::AccessTableWriter writer(path, nwindCopyWithTable(path, "Employees"));
    const std::vector<std::string> f = writer.fieldNames();
    struct Case {
        const char* column;
        const char* type;  // "" for a column that takes the value
    };
    const std::vector<Case> cases = {
        {"Notes", "Memo"}, {"Photo", "OLE Object"}, {"BirthDate", "Date/Time"},
        {"Extension", ""}, {"ReportsTo", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        const auto column =
            static_cast<std::size_t>(std::find(f.begin(), f.end(), c.column) - f.begin());
        ASSERT_LT(column, f.size());
        EXPECT_EQ(writer.unwritableType(column), c.type);
        if (*c.type == 0) {
            EXPECT_NO_THROW(writer.setField(0, column, "12"));
            continue;
        }
        try {
            writer.setField(0, column, "000001");
            ADD_FAILURE() << "written into a column of the type " << c.type;
        } catch (const UserError& e) {
            EXPECT_EQ(std::string(e.what()), std::string("The field ") + c.column +
                                                 " of the table Employees is of the type " +
                                                 c.type + ", which cannot be written here.");
        }
    }
}

TEST(AccessTableWriter, ARowThatNoLongerFitsItsPageLeavesTheDatabaseAsItWas) {
    REQUIRE_ACCESS_FIXTURES();
    zvtest::TempDir dir;
    fs::path path = dir / "nwind.mdb";
    const std::size_t customers = nwindCopyWithTable(path, "Customers");
    const std::string before = readFileBytes(path);
    pt::AccessTableWriter writer(path, customers);
    auto f = writer.fieldNames();
    const std::size_t address = std::find(f.begin(), f.end(), "Address") - f.begin();
    // Every row grows by up to 60 bytes: a page fills part-way through the table.
    for (std::size_t r = 0; r < writer.recordCount(); ++r)
        writer.setField(r, address, std::string(60, 'A'));
    try {
        writer.save();
        FAIL() << "every row grew and all of them fitted";
    } catch (const UserError& e) {
        EXPECT_NE(std::string(e.what()).find("left as it was"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(readFileBytes(path) == before);
    EXPECT_EQ(filesIn(dir.path()), 1u);
}
