/*
 * Checks how raw bytes split into lines and how a TextList, a named list of lines, behaves. A
 * saved list ends each line with CRLF and must load back equal. A missing line or file raises a
 * UserError naming the list, line or file. Saving over an existing file must keep its permissions,
 * and saving through a symbolic link must leave the link in place. File tests work inside a
 * TempDir.
 */
#include "platform/text/text_list.h"

#include <gtest/gtest.h>

#include "platform/text/errors.h"
#include "tests/support/temp_dir.h"

using platform::text::splitLines;
using platform::text::TextList;

TEST(SplitLines, EveryLineBreakKindEndsALineAndAFinalBreakAddsNone) {
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    };
    // CR, LF and CRLF each end one line, so "\n\r" is two breaks with an empty line between. A
    // final break adds no empty line, but a lone "\n" still yields one empty line. Bytes outside
    // ASCII pass through unchanged.
    std::vector<Case> cases = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"\n", {""}},
        {"a\n\rb", {"a", "", "b"}},
        {"x\xe9y\r\n", {"x\xe9y"}},
    };
    for (const auto& c : cases) EXPECT_EQ(splitLines(c.bytes), c.lines) << c.bytes;
}

TEST(TextList, SavesWithCrLfAndReadsBackTheSameBytes) {
    zvtest::TempDir dir;
    // An empty line, trailing spaces and a quote with a comma must all be written verbatim, with
    // no trimming or quoting.
    TextList list("t.dat", {"line0", "", "caf\xe9  ", "\"quoted\",x"});
    list.save(dir / "t.dat");
    EXPECT_EQ(platform::text::readFileBytes(dir / "t.dat"),
              "line0\r\n\r\ncaf\xe9  \r\n\"quoted\",x\r\n");
    EXPECT_EQ(TextList::load(dir / "t.dat"), list);
}

TEST(TextList, AMissingLineIsAnErrorNamingTheListAndLine) {
    TextList list("prefs.dat", {"a", "b"});
    EXPECT_EQ(list.at(1), "b");
    // The error is caught by hand rather than with EXPECT_THROW so that its message can be
    // inspected.
    try {
        list.at(11);
        FAIL() << "no error";
    } catch (const platform::UserError& e) {
        // Index 11 is the twelfth line, as an editor counts.
        EXPECT_NE(std::string(e.what()).find("Line 12 of prefs.dat"), std::string::npos)
            << e.what();
    }
}

TEST(TextList, LoadingAMissingFileSaysWhichFile) {
    zvtest::TempDir dir;
    try {
        TextList::load(dir / "nope.dat");
        FAIL();
    } catch (const platform::UserError& e) {
        EXPECT_NE(std::string(e.what()).find("nope.dat"), std::string::npos);
    }
}

TEST(TextList, ASavedFileKeepsThePermissionsOfTheOneItReplaces) {
    zvtest::TempDir dir;
    TextList("a", {"old"}).save(dir / "a.dat");
    // The second save must leave exactly these bits, so a save that creates a new file must carry
    // them over from the one it replaces.
    std::filesystem::permissions(dir / "a.dat", std::filesystem::perms::owner_read |
                                                    std::filesystem::perms::owner_write |
                                                    std::filesystem::perms::group_read);
    TextList("a", {"new"}).save(dir / "a.dat");
    EXPECT_EQ(std::filesystem::status(dir / "a.dat").permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read);
    EXPECT_EQ(TextList::load(dir / "a.dat").at(0), "new");
}

TEST(TextList, SavingThroughALinkReplacesTheFileItNames) {
    zvtest::TempDir dir;
    TextList("a", {"old"}).save(dir / "real.dat");
    std::filesystem::create_symlink(dir / "real.dat", dir / "link.dat");
    TextList("a", {"new"}).save(dir / "link.dat");
    // The link must still be a link afterwards, with the new line written to the file it points
    // to.
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.dat"));
    EXPECT_EQ(TextList::load(dir / "real.dat").at(0), "new");
}
