#include <gtest/gtest.h>
#include <sys/resource.h>
#include <csignal>
#include <fstream>
#include <latch>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "platform/print/new_file.h"
#include "platform/text/errors.h"
#include "platform/text/text_list.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::print::writeNewFile;

// Every name in a folder, hidden ones too.
std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// The two ways a name is taken: a whole nameless file linked to it, or the
// file created under it (file systems without nameless files).
struct Way {
    const char* name;
    bool nameless;
};
const std::vector<Way> ways = {{"nameless file linked", true}, {"file created by name", false}};

TEST(NewFile, EachFileTakesTheFirstFreeNameAndLeavesOtherFilesAsTheyWere) {
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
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

// Files may grow to `bytes` at most while it lives; a write past that fails
// (EFBIG) instead of ending the program.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldSignal_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit old_{};
    void (*oldSignal_)(int) = nullptr;
};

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
            zvtest::TempDir dir;
            std::ofstream(dir / "a-file") << "not a folder";
            fs::create_directories(dir / "printouts");
            std::ofstream(dir / "printouts/tags-2.pdf") << "theirs";
            const std::set<std::string> before = namesIn(dir / "printouts");
            std::string message;
            try {
                std::optional<FileSizeLimit> limit;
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

}  // namespace
