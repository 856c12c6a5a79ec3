#include "platform/text/list_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <optional>
#include <set>
#include <thread>
#include <utility>

#include "platform/text/atomic_file.h"
#include "platform/text/replace_file.h"
#include "platform/text/text_list.h"
#include "platform/text/working_copy.h"
#include "tests/support/last_moment_edit.h"
#include "tests/support/refused_flock.h"
#include "tests/support/temp_dir.h"
#include "tests/support/waiting_run.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::text::ListBusy;
using platform::text::ListChanged;
using platform::text::ListHolder;
using platform::text::ListLock;
using platform::text::readFileBytes;
using platform::text::writeFileAtomically;

const ListHolder sorting{"zalvort", "sorting", "Sort it again."};

// The list a run reads: "LIST.txt" of one line, in `dir`.
fs::path listIn(const zvtest::TempDir& dir) {
    const fs::path list = dir / "LIST.txt";
    writeFileAtomically(list, "a\r\n");
    return list;
}

// Every way the list on disk stops being the one read: nothing is written and
// the message says so.
TEST(ListLock, AListChangedWhileHeldIsNotReplaced) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> change;
    };
    const std::vector<Case> cases = {
        {"replaced by another file", [](const fs::path& p) { writeFileAtomically(p, "b\r\n"); }},
        {"written in place, longer",
         [](const fs::path& p) {
             std::FILE* f = std::fopen(p.c_str(), "ab");
             std::fputs("more\r\n", f);
             std::fclose(f);
         }},
        {"written in place, same size, later time",
         [](const fs::path& p) {
             // The file system's clock moves in steps: the write is repeated
             // until it carries a later time than the one read.
             const auto read = platform::text::identityOf(p).modifiedNs;
             const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
             while (platform::text::identityOf(p).modifiedNs == read &&
                    std::chrono::steady_clock::now() < until) {
                 std::this_thread::sleep_for(5ms);
                 std::FILE* f = std::fopen(p.c_str(), "r+b");
                 std::fputs("x", f);
                 std::fclose(f);
             }
         }},
        {"written in place, same size, its time set back",
         [](const fs::path& p) {
             // The change time moves in the file system's steps too: the
             // write is repeated until it carries a later one; the
             // modification time is set back to the nanosecond each time.
             const platform::text::FileIdentity read = platform::text::identityOf(p);
             const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
             while (platform::text::identityOf(p).changedNs == read.changedNs &&
                    std::chrono::steady_clock::now() < until) {
                 std::this_thread::sleep_for(5ms);
                 const int fd = ::open(p.c_str(), O_WRONLY | O_CLOEXEC);
                 ASSERT_EQ(::pwrite(fd, "x", 1, 0), 1);
                 const timespec times[2] = {
                     {0, UTIME_OMIT},
                     {read.modifiedNs / 1'000'000'000, read.modifiedNs % 1'000'000'000}};
                 ASSERT_EQ(::futimens(fd, times), 0);
                 ::close(fd);
             }
             const platform::text::FileIdentity now = platform::text::identityOf(p);
             ASSERT_EQ(now.size, read.size);
             ASSERT_EQ(now.modifiedNs, read.modifiedNs);
         }},
        {"removed", [](const fs::path& p) { fs::remove(p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zvtest::TempDir dir;
        const fs::path list = listIn(dir);
        ListLock lock = ListLock::hold(list, sorting);
        EXPECT_NO_THROW(lock.checkUnchanged());
        c.change(list);
        const std::string before = fs::exists(list) ? readFileBytes(list) : "";
        try {
            writeFileAtomically(list, "new\r\n", lock.beforeReplace());
            ADD_FAILURE() << "the list was replaced";
        } catch (const ListChanged& e) {
            EXPECT_STREQ(e.what(),
                         "LIST.txt was changed by another program while zalvort was sorting it; "
                         "nothing was written. Sort it again.");
        }
        EXPECT_EQ(fs::exists(list) ? readFileBytes(list) : "", before);
        // The checked copy of a workbook is refused the same way.
        if (fs::exists(list)) {
            EXPECT_THROW(platform::text::replaceWithCheckedCopy(
                             list, [](const fs::path& copy) { writeFileAtomically(copy, "c"); },
                             [](const fs::path&) {}, lock.beforeReplace()),
                         ListChanged);
            EXPECT_EQ(readFileBytes(list), before);
        }
        // Nothing of the refused writes stays beside the list.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()),
                  fs::exists(list) ? 1 : 0);
    }
}

// A run that finds the list held waits; once the holder has put its new list
// in place and let go, the run holds the new file, not the one it first opened,
// and so reads what the holder wrote.
TEST(ListLock, AWaitingRunHoldsTheFileTheHolderPutInPlace) {
    zvtest::TempDir dir;
    const fs::path list = dir / "list.txt";
    writeFileAtomically(list, "old\r\n");
    auto first = std::make_unique<ListLock>(ListLock::hold(list, sorting));
    // The waiting run says when it has found the list held, so the new file
    // comes only after it opened the old one, however slowly it starts.
    std::promise<void> foundHeld;
    auto waiting = std::async(std::launch::async, [&] {
        bool told = false;
        return ListLock::hold(list, sorting, false, std::chrono::minutes(2),
                              [&](const std::string&) {
                                  if (!std::exchange(told, true)) foundHeld.set_value();
                                  std::this_thread::sleep_for(5ms);
                                  return true;
                              });
    });
    EXPECT_EQ(foundHeld.get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready)
        << "the waiting run never found the list held";
    EXPECT_EQ(waiting.wait_for(0ms), std::future_status::timeout);
    writeFileAtomically(list, "new\r\n", first->beforeReplace());
    first.reset();
    ListLock second = waiting.get();
    EXPECT_EQ(second.identity(), platform::text::identityOf(list));
    EXPECT_EQ(readFileBytes(list), "new\r\n");
    EXPECT_NO_THROW(second.checkUnchanged());
}

// A holder that has put its new list in place may keep the old file a while
// (a run showing its closing message): a run waiting meanwhile goes on at
// once with the list as it is now, not with the file that left.
TEST(ListLock, AWaitingRunGoesOnWhileTheHolderStillHoldsTheFileItReplaced) {
    zvtest::TempDir dir;
    const fs::path list = dir / "list.txt";
    writeFileAtomically(list, "old\r\n");
    const ListLock first = ListLock::hold(list, sorting);
    zvtest::WaitingRun waiting(list);
    ASSERT_TRUE(waiting.foundHeld());
    writeFileAtomically(list, "new\r\n", first.beforeReplace());
    // `first` still holds the old file; the waiting run does not wait for it.
    ASSERT_TRUE(waiting.goesOnWithin(std::chrono::seconds(30)));
    const ListLock second = waiting.hold();
    EXPECT_EQ(second.identity(), platform::text::identityOf(list));
    EXPECT_NO_THROW(second.checkUnchanged());
}

// The wait between tries is the caller's: it sees what the run waits for and
// how long at most, and may give the list up; the busy message names the
// wait the run was given.
TEST(ListLock, TheWaitForABusyListIsTheCallersAndSaysItsLength) {
    zvtest::TempDir dir;
    const fs::path list = dir / "list.txt";
    writeFileAtomically(list, "a\r\n");
    auto first = std::make_unique<ListLock>(ListLock::hold(list, sorting));

    // The wait runs out. (A loaded machine may use up 100 milliseconds before
    // the first pause, so whether a pause came is not asked here.)
    try {
        ListLock::hold(list, sorting, false, 100ms, [](const std::string&) { return true; });
        ADD_FAILURE() << "held twice";
    } catch (const ListBusy& e) {
        EXPECT_FALSE(e.givenUp());
        EXPECT_STREQ(e.what(),
                     "list.txt was held by another program for 100 milliseconds, as long as "
                     "zalvort waits for it. Try again when that program has finished with it.");
    }

    // Given up at the third pause, long before the 15 minutes are out; each
    // pause is told the wait the run was given.
    std::vector<std::string> shown;
    const auto began = std::chrono::steady_clock::now();
    try {
        ListLock::hold(list, sorting, false, std::chrono::minutes(15),
                       [&](const std::string& waiting) {
                           shown.push_back(waiting);
                           return shown.size() < 3;
                       });
        ADD_FAILURE() << "held twice";
    } catch (const ListBusy& e) {
        EXPECT_TRUE(e.givenUp());
    }
    EXPECT_EQ(shown, std::vector<std::string>(3,
                                              "list.txt is in use by another program. zalvort "
                                              "waits for it to finish, at most 15 minutes."));
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(30));

    // The holder lets go during a pause: the next try holds the list.
    int pauses = 0;
    ListLock second =
        ListLock::hold(list, sorting, false, std::chrono::minutes(2), [&](const std::string&) {
            if (++pauses == 2) first.reset();
            return true;
        });
    EXPECT_EQ(pauses, 2);
    EXPECT_EQ(second.refusal(), "");
}

TEST(ListLock, WaitsAreToldInWords) {
    const std::vector<std::pair<std::chrono::milliseconds, const char*>> cases = {
        {std::chrono::minutes(2), "two minutes"}, {std::chrono::minutes(1), "one minute"},
        {std::chrono::seconds(90), "90 seconds"}, {std::chrono::seconds(10), "ten seconds"},
        {std::chrono::minutes(15), "15 minutes"}, {1500ms, "1500 milliseconds"},
    };
    for (const auto& [wait, words] : cases)
        EXPECT_EQ(platform::text::waitInWords(wait), words) << wait.count();
}

// Where the file system refuses locks, a run goes on without one, and without
// waiting: it cannot tell whether another run has the list. The warning says
// so, and a list changed after it was read is still never replaced.
TEST(ListLock, ARefusedLockStillRefusesAChangedList) {
    zvtest::TempDir dir;
    const fs::path list = listIn(dir);
    zvtest::RefusedFlock refused;
    ListLock other = ListLock::hold(list, sorting);
    int pauses = 0;
    ListLock lock = ListLock::hold(list, sorting, false, std::chrono::minutes(2),
                                   [&](const std::string&) { return ++pauses, true; });
    EXPECT_EQ(pauses, 0);
    EXPECT_EQ(lock.refusal(), std::strerror(ENOLCK));
    EXPECT_EQ(lock.refusalWarning(),
              "LIST.txt cannot be locked on its file system (" +
                  std::string(std::strerror(ENOLCK)) +
                  "), so nothing keeps other programs from changing it while zalvort is sorting "
                  "it. zalvort still writes nothing into it if it changed after it was read.");
    EXPECT_EQ(lock.identity(), platform::text::identityOf(list));
    EXPECT_NO_THROW(lock.checkUnchanged());

    writeFileAtomically(list, "b\r\n", other.beforeReplace());
    EXPECT_THROW(writeFileAtomically(list, "mine\r\n", lock.beforeReplace()), ListChanged);
    EXPECT_THROW(platform::text::replaceWithCheckedCopy(
                     list, [](const fs::path& copy) { writeFileAtomically(copy, "c"); },
                     [](const fs::path&) {}, lock.beforeReplace()),
                 ListChanged);
    EXPECT_EQ(readFileBytes(list), "b\r\n");
    // A list left as it was read is written as ever.
    ListLock again = ListLock::hold(list, sorting);
    writeFileAtomically(list, "mine\r\n", again.beforeReplace());
    EXPECT_EQ(readFileBytes(list), "mine\r\n");
}

// A separate result file that is not there yet must still be missing when it
// is written: another run that made it meanwhile keeps its file.
TEST(ListLock, AMissingFileMadeMeanwhileIsNotReplaced) {
    zvtest::TempDir dir;
    const fs::path file = dir / "Barcode.txt";
    ListLock lock = ListLock::hold(file, {"lumatag", "barcoding", "Barcode it again."}, true);
    EXPECT_FALSE(lock.identity().exists);
    writeFileAtomically(file, "other\r\n");
    EXPECT_THROW(writeFileAtomically(file, "mine\r\n", lock.beforeReplace()), ListChanged);
    EXPECT_EQ(readFileBytes(file), "other\r\n");
}

namespace {

// Each way a list is replaced: as a text list, as a dBase table (read back
// first) and as a workbook or Access table (through a checked copy).
struct ListWriter {
    const char* what;
    std::function<void(const fs::path&, const platform::text::ReplaceGuard&)> write;
};

const std::vector<ListWriter>& listWriters() {
    static const std::vector<ListWriter> writers = {
        {"text list",
         [](const fs::path& p, const platform::text::ReplaceGuard& guard) {
             writeFileAtomically(p, "mine\r\n", guard);
         }},
        {"read back",
         [](const fs::path& p, const platform::text::ReplaceGuard& guard) {
             platform::text::writeFileAtomicallyReadBack(p, "mine\r\n", guard);
         }},
        {"checked copy",
         [](const fs::path& p, const platform::text::ReplaceGuard& guard) {
             platform::text::replaceWithCheckedCopy(
                 p, [](const fs::path& copy) { writeFileAtomically(copy, "mine\r\n"); },
                 [](const fs::path&) {}, guard);
         }},
    };
    return writers;
}

// The names in `folder` but those given.
std::vector<std::string> othersIn(const fs::path& folder, const std::set<std::string>& given) {
    std::vector<std::string> others;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (!given.count(name)) others.push_back(name);
    }
    return others;
}

}  // namespace

// Another program appends to the list after the last look at it, just before
// the new list takes its place, and again, into the new list, just before the
// exchange back: the list is the one it edited, what it wrote into the new
// list is kept beside it, and the run says the list was changed and where
// that was kept. A list reached through a link is guarded at the file the
// link leads to, and the link stays a link.
TEST(ListLock, AnEditAtTheLastMomentIsKept) {
    for (const ListWriter& writer : listWriters()) {
        for (const bool throughLink : {false, true}) {
            SCOPED_TRACE(std::string(writer.what) + (throughLink ? ", through a link" : ""));
            zvtest::TempDir dir;
            const fs::path file = dir / "LIST.txt";
            writeFileAtomically(file, "a\r\n");
            const fs::path list = throughLink ? dir / "link.txt" : file;
            if (throughLink) fs::create_symlink(file.filename(), list);
            const ListLock lock = ListLock::hold(list, sorting);
            try {
                const zvtest::LastMomentEdit edit("edit\r\n");
                writer.write(list, lock.beforeReplace());
                ADD_FAILURE() << "the list was replaced";
            } catch (const ListChanged& e) {
                EXPECT_EQ(e.what(), list.filename().string() +
                                        " was changed by another program while zalvort was "
                                        "sorting it; nothing was written. Sort it again. "
                                        "Another program also wrote into the new LIST.txt while "
                                        "it stood at that name for a moment; that file, with "
                                        "what it wrote, is kept as " +
                                        (dir / "LIST (kept).txt").string() + ".");
            }
            EXPECT_EQ(readFileBytes(file), "a\r\nedit\r\n");
            EXPECT_EQ(fs::is_symlink(list), throughLink);
            EXPECT_EQ(othersIn(dir.path(), {"LIST.txt", "link.txt"}),
                      std::vector<std::string>{"LIST (kept).txt"});
            EXPECT_EQ(readFileBytes(dir / "LIST (kept).txt"), "mine\r\nedit\r\n");
        }
    }
}

// Another program appends to the list just before the new list takes its
// place, and the exchange back then fails: the list holds the run's new
// version, the changed one is kept beside it, and the message says both and
// not that nothing was written. Where no kept name can be taken either, the
// changed version stays under its hidden working name, and no later save
// takes it for a copy a dead run left.
TEST(ListLock, AChangeThatCannotBePutBackIsKeptAndSaid) {
    const std::string failed =
        "LIST.txt was changed by another program at the moment it was to be replaced, and its "
        "changed version could not be put back (Input/output error): LIST.txt holds the new "
        "version with this run's results, and the changed one is kept as ";
    for (const ListWriter& writer : listWriters()) {
        for (const bool keptNamesRefused : {false, true}) {
            SCOPED_TRACE(std::string(writer.what) + (keptNamesRefused ? ", no kept name" : ""));
            zvtest::TempDir dir;
            const fs::path list = listIn(dir);
            const ListLock lock = ListLock::hold(list, sorting);
            fs::path kept;
            try {
                const zvtest::LastMomentEdit edit("edit\r\n");
                const zvtest::FailedExchange back(2);
                std::optional<zvtest::RefusedKeptNames> refused;
                if (keptNamesRefused) refused.emplace();
                writer.write(list, lock.beforeReplace());
                ADD_FAILURE() << "the failed exchange back was not told";
            } catch (const platform::text::ChangeNotPutBack& e) {
                kept = e.kept();
                const std::string where =
                    keptNamesRefused ? kept.string() + " (a hidden name that no later run removes)."
                                     : (dir / "LIST (kept).txt").string() + ".";
                EXPECT_EQ(e.what(), failed + where);
            }
            EXPECT_EQ(readFileBytes(list), "mine\r\n");
            ASSERT_FALSE(kept.empty());
            EXPECT_EQ(readFileBytes(kept), "a\r\nedit\r\n");
            EXPECT_EQ(othersIn(dir.path(), {"LIST.txt"}),
                      std::vector<std::string>{kept.filename().string()});
            if (!keptNamesRefused) continue;
            // Under the name of a run that has ended, it still stays.
            pid_t gone = ::fork();
            if (gone == 0) ::_exit(0);
            ::waitpid(gone, nullptr, 0);
            const fs::path asDead =
                dir / (".LIST.txt.zv" + std::to_string(gone) + "-abcdefghij.new");
            fs::rename(kept, asDead);
            writeFileAtomically(list, "later\r\n");
            EXPECT_EQ(readFileBytes(asDead), "a\r\nedit\r\n");
        }
    }
}

// Another program saves the list again, by rename, while the exchange back is
// under way, and the exchange that would put its first change back in place
// of its last then fails: the message says which of its versions holds the
// name and where the other is kept.
TEST(ListLock, AChangeNotPutBackAfterALaterSaveSaysWhichVersionIsWhere) {
    zvtest::TempDir dir;
    const fs::path list = dir / "LIST.txt";
    writeFileAtomically(list, "a\r\n");
    const ListLock lock = ListLock::hold(list, sorting);
    try {
        const zvtest::LastMomentEdit edit("edit\r\n");
        const zvtest::SaveByRenameBeforeExchange save(2, "newer\r\n");
        const zvtest::FailedExchange back(3);
        writeFileAtomically(list, "mine\r\n", lock.beforeReplace());
        ADD_FAILURE() << "the failed exchange back was not told";
    } catch (const platform::text::ChangeNotPutBack& e) {
        EXPECT_EQ(e.what(),
                  "LIST.txt was changed by another program at the moment it was to be replaced, "
                  "and its changed version could not be put back (Input/output error): LIST.txt "
                  "holds the version another program saved before its last one, and its last "
                  "one is kept as " +
                      (dir / "LIST (kept).txt").string() + ".");
    }
    EXPECT_EQ(readFileBytes(list), "a\r\nedit\r\n");
    EXPECT_EQ(readFileBytes(dir / "LIST (kept).txt"), "newer\r\n");
}

// Another program writes over the start of the list in place after the last
// look at it, just before the new list takes its place, keeping its size and
// setting its modification time back: the exchange gives the file that left
// a new change time of its own, so its bytes tell the edit, and the list is
// the one it edited.
TEST(ListLock, AnEditThatKeepsSizeAndTimeAtTheLastMomentIsKept) {
    for (const ListWriter& writer : listWriters()) {
        SCOPED_TRACE(writer.what);
        zvtest::TempDir dir;
        const fs::path list = listIn(dir);
        const ListLock lock = ListLock::hold(list, sorting);
        {
            const zvtest::EditInPlaceBeforeExchange edit(1, "b");
            EXPECT_THROW(writer.write(list, lock.beforeReplace()), ListChanged);
        }
        EXPECT_EQ(readFileBytes(list), "b\r\n");
        EXPECT_EQ(othersIn(dir.path(), {"LIST.txt"}), std::vector<std::string>{});
    }
}

// A file held while it was missing (a separate result) that another program
// makes at the last moment is kept, and what it then wrote into the new file
// too, beside it.
TEST(ListLock, AFileMadeAtTheLastMomentIsKept) {
    for (const ListWriter& writer : listWriters()) {
        SCOPED_TRACE(writer.what);
        zvtest::TempDir dir;
        const fs::path file = dir / "Barcode.txt";
        const ListLock lock =
            ListLock::hold(file, {"lumatag", "barcoding", "Barcode it again."}, true);
        {
            const zvtest::LastMomentEdit edit("theirs\r\n");
            EXPECT_THROW(writer.write(file, lock.beforeReplace()), ListChanged);
        }
        EXPECT_EQ(readFileBytes(file), "theirs\r\n");
        EXPECT_EQ(othersIn(dir.path(), {"Barcode.txt"}),
                  std::vector<std::string>{"Barcode (kept).txt"});
        EXPECT_EQ(readFileBytes(dir / "Barcode (kept).txt"), "mine\r\ntheirs\r\n");
        fs::remove(dir / "Barcode (kept).txt");
        // Left alone, the missing file is made.
        fs::remove(file);
        const ListLock again = ListLock::hold(file, {"lumatag", "barcoding", ""}, true);
        writer.write(file, again.beforeReplace());
        EXPECT_EQ(readFileBytes(file), "mine\r\n");
    }
}

// Where the file system cannot exchange two names, every writer still
// replaces an unchanged list and makes a missing file, and a list changed
// before the last look is still refused.
TEST(ListLock, WithoutAnExchangeTheListIsLookedAtJustBeforeItIsReplaced) {
    const zvtest::RefusedExchange refused;
    for (const ListWriter& writer : listWriters()) {
        SCOPED_TRACE(writer.what);
        zvtest::TempDir dir;
        const fs::path list = listIn(dir);
        const ListLock lock = ListLock::hold(list, sorting);
        writer.write(list, lock.beforeReplace());
        EXPECT_EQ(readFileBytes(list), "mine\r\n");

        const ListLock changed = ListLock::hold(list, sorting);
        writeFileAtomically(list, "theirs\r\n");
        EXPECT_THROW(writer.write(list, changed.beforeReplace()), ListChanged);
        EXPECT_EQ(readFileBytes(list), "theirs\r\n");

        const fs::path missing = dir / "Barcode.txt";
        const ListLock made = ListLock::hold(missing, sorting, true);
        writer.write(missing, made.beforeReplace());
        EXPECT_EQ(readFileBytes(missing), "mine\r\n");
        EXPECT_EQ(othersIn(dir.path(), {"LIST.txt", "Barcode.txt"}), std::vector<std::string>{});
    }
}

// Working copies are named after the list and the process; the next save of
// the list removes those whose process is gone, whichever writer made them
// (and what a library made from such a name), and keeps those of live runs.
TEST(WorkingCopies, TheNextSaveRemovesThoseOfDeadRunsOnly) {
    zvtest::TempDir dir;
    const fs::path list = dir / "list.xlsx";
    writeFileAtomically(list, "a");
    pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const std::string dead = ".list.xlsx.zv" + std::to_string(gone) + "-";
    const std::string live = ".list.xlsx.zv" + std::to_string(::getppid()) + "-";
    const std::vector<std::string> leftByDead = {dead + "abc.tmp", dead + "abc.tmp.Xy12Zq",
                                                 dead + "def.new"};
    const std::vector<std::string> kept = {live + "abc.tmp", ".list.xlsx.zvx-1.tmp",
                                           ".other.xlsx.zv" + std::to_string(gone) + "-a.tmp"};
    for (const auto& name : leftByDead) writeFileAtomically(dir / name, "x");
    for (const auto& name : kept) writeFileAtomically(dir / name, "x");
    const fs::path mine = platform::text::workingCopyName(list, ".tmp");
    EXPECT_EQ(mine.parent_path(), list.parent_path());
    EXPECT_EQ(mine.filename().string().rfind(".list.xlsx.zv" + std::to_string(::getpid()) + "-", 0),
              0u);

    writeFileAtomically(list, "b");
    for (const auto& name : leftByDead) EXPECT_FALSE(fs::exists(dir / name)) << name;
    for (const auto& name : kept) EXPECT_TRUE(fs::exists(dir / name)) << name;
    EXPECT_EQ(readFileBytes(list), "b");
}

}  // namespace
