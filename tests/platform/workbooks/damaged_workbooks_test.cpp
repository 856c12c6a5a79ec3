#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/tables/xls_sheet.h"
#include "platform/text/text_list.h"
#include "tests/platform/workbooks/damaged_workbooks.h"
#include "tests/support/temp_dir.h"

namespace pt = platform::tables;
using platform::text::readFileBytes;

// A workbook that cannot be read is refused for what is wrong with it, in
// words about the file, and reading it changes nothing. The reader that dies
// on a file is said to have been stopped by it.
TEST(DamagedWorkbooks, AreRefusedForWhatIsWrongWithThem) {
    zvtest::TempDir dir;
    for (const zvtest::DamagedWorkbook& workbook : zvtest::damagedWorkbooks()) {
        SCOPED_TRACE(workbook.name);
        const std::filesystem::path path = zvtest::placeDamaged(workbook, dir.path());
        const std::string before = readFileBytes(path);
        try {
            auto book = pt::openWorkbook(path);
            for (std::size_t s = 0; s < book->sheetNames().size(); ++s) book->sheet(s);
            ADD_FAILURE() << "read as a workbook";
        } catch (const pt::TableOpenError& e) {
            EXPECT_EQ(e.reason(), workbook.reason) << e.what();
            EXPECT_NE(std::string(e.what()).find(workbook.saying), std::string::npos) << e.what();
            EXPECT_EQ(std::string(e.what()).find("another"), std::string::npos) << e.what();
        }
        EXPECT_TRUE(readFileBytes(path) == before);
    }
}

// What keeps a file from being read is said as that, not as damage.
TEST(DamagedWorkbooks, AFileThatCannotBeOpenedIsNotCalledDamaged) {
    zvtest::TempDir dir;
    for (const char* name : {"missing.xls", "missing.xlsx"}) {
        SCOPED_TRACE(name);
        try {
            pt::openWorkbook(dir / name);
            ADD_FAILURE() << "opened";
        } catch (const pt::TableOpenError& e) {
            EXPECT_EQ(e.reason(), pt::TableOpenError::Reason::Unreadable) << e.what();
            EXPECT_NE(std::string(e.what()).find("No such file or directory"), std::string::npos)
                << e.what();
        }
    }
}
