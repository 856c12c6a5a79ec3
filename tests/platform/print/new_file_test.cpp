#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <fstream>
#include <latch>
#include <memory>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "platform/print/new_file.h"
#include "platform/text/errors.h"
#include "platform/text/text_list.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/refused_links.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::print::printoutName;
using platform::print::writeNewFile;

// Every name in a folder, hidden ones too.
std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// The ways a name is taken: a whole nameless file linked to it, a working copy
// linked to it (file systems without nameless files), or the file made under
// it (file systems without links either: FAT, exFAT, many SMB mounts).
struct Way {
    const char* name;
    bool nameless;
    bool linksRefused = false;
};
const std::vector<Way> ways = {{"nameless file linked", true},
                               {"working copy linked", false},
                               {"file made under its name", true, true}};

// What a way needs of the file system while it is taken.
std::unique_ptr<zvtest::RefusedLinks> fileSystemFor(const Way& way) {
    return way.linksRefused ? std::make_unique<zvtest::RefusedLinks>() : nullptr;
}

TEST(NewFile, EachFileTakesTheFirstFreeNameAndLeavesOtherFilesAsTheyWere) {
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        const auto fileSystem = fileSystemFor(way);
        zvtest::TempDir dir;
        const fs::path folder = dir / "printouts/deeper";
        EXPECT_EQ(writeNewFile(folder, "tags", ".pdf", "one", way.nameless), folder / "tags.pdf");
        {
            std::ofstream theirs(folder / "tags-2.pdf");
            theirs << "theirs";
        }
        EXPECT_EQ(writeNewFile(folder, "tags", ".pdf", "two", way.nameless), folder / "tags-3.pdf");
        EXPECT_EQ(writeNewFile(folder, "statement", ".pdf", "", way.nameless),
                  folder / "statement.pdf");
        EXPECT_EQ(platform::text::readFileBytes(folder / "tags.pdf"), "one");
        EXPECT_EQ(platform::text::readFileBytes(folder / "tags-2.pdf"), "theirs");
        EXPECT_EQ(platform::text::readFileBytes(folder / "tags-3.pdf"), "two");
        EXPECT_EQ(namesIn(folder),
                  (std::set<std::string>{"tags.pdf", "tags-2.pdf", "tags-3.pdf", "statement.pdf"}));
    }
}

// Where a printout goes: the file the person named, that name with the
// report's added in a run of several, by report and time where nobody named
// one; a file already there, of this program or another, is never written
// over.
TEST(NewFile, APrintoutGoesToTheFileNamedForItAndNeverOverAnother) {
    struct Case {
        const char* name;
        const char* named;  // below the test's folder; "" for no name
        const char* report;
        bool several;
        const char* there;  // a file already there, below the test's folder
        const char* written;
    };
    const std::vector<Case> cases = {
        {"one printout", "out/Mailing.pdf", "Single Barcode", false, "", "out/Mailing.pdf"},
        {"several printouts", "out/Mailing.pdf", "postage statement", true, "",
         "out/Mailing - Postage Statement.pdf"},
        {"a report name of two parts", "out/Mailing.pdf", "Tray/Sack Tags", true, "",
         "out/Mailing - Tray-Sack Tags.pdf"},
        {"a name without .pdf", "out/Mailing", "Single Barcode", false, "", "out/Mailing.pdf"},
        {"a name ending in a dot", "out/Mailing.", "tag printout", true, "",
         "out/Mailing - Tag Printout.pdf"},
        {"a name of another extension", "out/Mailing.PDF", "Tags", false, "", "out/Mailing.PDF"},
        {"a name of several dots", "out/May.2024.pdf", "Tags", false, "", "out/May.2024.pdf"},
        {"an existing file", "out/Mailing.pdf", "Single Barcode", false, "out/Mailing.pdf",
         "out/Mailing-2.pdf"},
        {"an existing file of a run of several", "out/Mailing.pdf", "postage statement", true,
         "out/Mailing - Postage Statement.pdf", "out/Mailing - Postage Statement-2.pdf"},
        {"no name", "", "Tray-Sack Tags", false, "",
         "printouts/Tray-Sack-Tags-2024-05-01-093000.pdf"},
        {"no name, several", "", "postage statement", true, "",
         "printouts/postage-statement-2024-05-01-093000.pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zvtest::TempDir dir;
        if (*c.there) {
            fs::create_directories((dir / c.there).parent_path());
            std::ofstream(dir / c.there) << "theirs";
        }
        const platform::print::PrintoutName name =
            printoutName(dir / "printouts", *c.named ? dir / c.named : fs::path(), c.report,
                         c.several, "2024-05-01-093000");
        EXPECT_EQ(writeNewFile(name.folder, name.stem, name.extension, "pdf"), dir / c.written);
        EXPECT_EQ(platform::text::readFileBytes(dir / c.written), "pdf");
        if (*c.there) {
            EXPECT_EQ(platform::text::readFileBytes(dir / c.there), "theirs");
        }
    }
}

// A look at the folder before writing lets two writers of one second take one
// name; taking the name by making the file cannot.
TEST(NewFile, WritersAtWorkTogetherNeverShareAFile) {
    constexpr int writers = 8, filesEach = 6;
    // Long enough that writes overlap.
    auto contents = [](int writer, int file) {
        return std::to_string(writer) + "/" + std::to_string(file) + std::string(20000, '.');
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        const auto fileSystem = fileSystemFor(way);
        zvtest::TempDir dir;
        std::vector<std::vector<fs::path>> written(writers);
        std::latch start(writers);
        std::vector<std::thread> threads;
        for (int w = 0; w < writers; ++w) {
            threads.emplace_back([&, w] {
                start.arrive_and_wait();
                for (int f = 0; f < filesEach; ++f) {
                    written[w].push_back(
                        writeNewFile(dir.path(), "report", ".pdf", contents(w, f), way.nameless));
                }
            });
        }
        for (std::thread& t : threads) t.join();
        std::set<std::string> names;
        for (int w = 0; w < writers; ++w) {
            for (int f = 0; f < filesEach; ++f) {
                names.insert(written[w][f].filename().string());
                EXPECT_TRUE(platform::text::readFileBytes(written[w][f]) == contents(w, f))
                    << written[w][f] << " does not hold what writer " << w << " wrote there";
            }
        }
        EXPECT_EQ(names.size(), std::size_t{writers * filesEach});
        EXPECT_EQ(namesIn(dir.path()), names);  // nothing else left beside them
    }
}

TEST(NewFile, AFileThatCannotBeWrittenSaysNoFileWasMadeAndLeavesNothing) {
    struct Case {
        const char* name;
        const char* folder;  // below the test's folder, which holds "a-file"
        bool sizeLimited;
        const char* named;  // what the message names
    };
    const std::vector<Case> cases = {
        {"the disk takes no more", "printouts", true, "printouts/tags.pdf"},
        {"the folder cannot be made", "a-file/printouts", false, "a-file/printouts"},
    };
    for (const Way& way : ways) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(way.name) + ", " + c.name);
            const auto fileSystem = fileSystemFor(way);
            zvtest::TempDir dir;
            std::ofstream(dir / "a-file") << "not a folder";
            fs::create_directories(dir / "printouts");
            std::ofstream(dir / "printouts/tags-2.pdf") << "theirs";
            const std::set<std::string> before = namesIn(dir / "printouts");
            std::string message;
            try {
                std::optional<zvtest::FileSizeLimit> limit;
                if (c.sizeLimited) limit.emplace(1000);
                writeNewFile(dir / c.folder, "tags", ".pdf", std::string(100000, 'x'),
                             way.nameless);
            } catch (const platform::UserError& e) {
                message = e.what();
            }
            EXPECT_NE(message.find("No file was made."), std::string::npos) << message;
            EXPECT_NE(message.find((dir / c.named).string()), std::string::npos) << message;
            EXPECT_EQ(message.find("left as it was"), std::string::npos) << message;
            EXPECT_EQ(namesIn(dir / "printouts"), before);
            EXPECT_EQ(platform::text::readFileBytes(dir / "printouts/tags-2.pdf"), "theirs");
        }
    }
}

TEST(NewFile, AFileTakesTheModeTheUmaskAllows) {
    for (const Way& way : ways) {
        for (mode_t mask : {077, 027, 022}) {
            SCOPED_TRACE(std::string(way.name) + ", umask " + std::to_string(mask >> 3) +
                         std::to_string(mask & 7));
            const auto fileSystem = fileSystemFor(way);
            zvtest::TempDir dir;
            const mode_t old = ::umask(mask);
            const fs::path file = writeNewFile(dir.path(), "tags", ".pdf", "pdf", way.nameless);
            ::umask(old);
            struct stat st {};
            ASSERT_EQ(::stat(file.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0666 & ~mask);
        }
    }
}

// A killed run can leave the working copy of any report in the folder; the
// next report written clears every one whose process has ended, and nothing
// else.
TEST(NewFile, WorkingCopiesOfEndedRunsGoWhateverReportTheyWereFor) {
    pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    const std::string dead = std::to_string(ended), alive = std::to_string(::getpid());
    const std::vector<std::string> gone = {
        ".Postage-Statement.pdf.zv" + dead + "-0a1b2c3d4e.new",
        ".Tray-Tags-2.pdf.zv" + dead + "-zzzzzzzzzz.new",
        ".a.zv1-b.pdf.zv" + dead + "-0123456789.new",
    };
    const std::set<std::string> kept = {
        ".Qualification-Report.pdf.zv" + alive + "-0a1b2c3d4e.new",  // a run at work
        ".notes.zv" + dead,                                          // not a working copy
        ".plan.zv" + dead + "-short.new",
        "Tray-Tags.pdf.zv" + dead + "-0123456789.new",  // not hidden
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        const auto fileSystem = fileSystemFor(way);
        zvtest::TempDir dir;
        for (const std::string& name : gone) std::ofstream(dir / name) << "half a report";
        for (const std::string& name : kept) std::ofstream(dir / name) << "keep";
        writeNewFile(dir.path(), "Tray-Tags", ".pdf", "pdf", way.nameless);
        std::set<std::string> expected = kept;
        expected.insert("Tray-Tags.pdf");
        EXPECT_EQ(namesIn(dir.path()), expected);
    }
}

}  // namespace
