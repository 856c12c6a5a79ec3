#include "platform/text/atomic_file.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>

#include "platform/text/errors.h"
#include "platform/text/folder_lock.h"
#include "platform/text/list_lock.h"
#include "platform/text/replace_file.h"
#include "platform/text/text_list.h"
#include "tests/support/last_moment_edit.h"
#include "tests/support/needed_here.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using platform::text::readFileBytes;
using platform::text::writeFileAtomically;

namespace {

// The names in a folder, to show that nothing was left beside the target.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string messageOf(const std::function<void()>& work) {
    try {
        work();
    } catch (const platform::UserError& e) {
        return e.what();
    }
    return "";
}

// Runs `work` in a child process as the ordinary user "nobody" and gives its
// exit status; the tests run as root in CI, where mode bits do not bind.
int asOrdinaryUser(const std::function<int()>& work) {
    pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(99);
        ::_exit(work());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
}

// The umask of this process while it lives.
class Umask {
  public:
    explicit Umask(mode_t mask) : old_(::umask(mask)) {}
    ~Umask() { ::umask(old_); }
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

  private:
    mode_t old_;
};

std::string octal(mode_t mode) {
    char text[16];
    std::snprintf(text, sizeof text, "0%o", static_cast<unsigned>(mode));
    return text;
}

mode_t modeOf(const fs::path& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The ways a file of ours is written whole: the atomic writer, and the checked
// copy, whose copy is made from the original (a workbook) or afresh (the PAVE
// result).
struct Writer {
    const char* name;
    std::function<void(const fs::path&, const std::string&)> write;
};
const std::vector<Writer>& writers() {
    static const std::vector<Writer> all = {
        {"atomic writer",
         [](const fs::path& file, const std::string& bytes) { writeFileAtomically(file, bytes); }},
        {"checked copy of the original",
         [](const fs::path& file, const std::string& bytes) {
             platform::text::replaceWithCheckedCopy(
                 file,
                 [&](const fs::path& copy) {
                     if (fs::exists(file)) platform::text::copyOriginal(file, copy);
                     std::FILE* out = std::fopen(copy.c_str(), "wbe");
                     std::fputs(bytes.c_str(), out);
                     std::fclose(out);
                 },
                 [](const fs::path&) {});
         }},
        {"checked copy made afresh",
         [](const fs::path& file, const std::string& bytes) {
             platform::text::replaceWithCheckedCopy(
                 file,
                 [&](const fs::path& copy) {
                     std::FILE* out = std::fopen(copy.c_str(), "wbe");
                     std::fputs(bytes.c_str(), out);
                     std::fclose(out);
                 },
                 [](const fs::path&) {});
         }},
    };
    return all;
}

}  // namespace

TEST(WriteFileAtomically, ReplacesTheFileAndLeavesNothingBeside) {
    zvtest::TempDir dir;
    writeFileAtomically(dir / "list.txt", "old\r\n");
    writeFileAtomically(dir / "list.txt", "new\r\n");
    EXPECT_EQ(readFileBytes(dir / "list.txt"), "new\r\n");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"list.txt"});
}

TEST(WriteFileAtomically, AFailedWriteLeavesTheOldFileOrNoneAndNoStrayFile) {
    // Replacing a file keeps the old one; a new file is not made at all, and
    // the message says which.
    for (bool replacing : {true, false}) {
        zvtest::TempDir dir;
        if (replacing) writeFileAtomically(dir / "list.txt", "old\r\n");
        // A file-size limit makes the write itself fail part-way.
        auto previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved{};
        ::getrlimit(RLIMIT_FSIZE, &saved);
        rlimit small = saved;
        small.rlim_cur = 4096;
        ::setrlimit(RLIMIT_FSIZE, &small);
        std::string message =
            messageOf([&] { writeFileAtomically(dir / "list.txt", std::string(100000, 'x')); });
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
        if (replacing) {
            EXPECT_NE(message.find("The file was left as it was."), std::string::npos) << message;
            EXPECT_EQ(readFileBytes(dir / "list.txt"), "old\r\n");
            EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"list.txt"});
        } else {
            EXPECT_NE(message.find("No file was made."), std::string::npos) << message;
            EXPECT_EQ(message.find("left as it was"), std::string::npos) << message;
            EXPECT_TRUE(namesIn(dir.path()).empty());
        }
    }
}

TEST(WriteFileAtomically, AFolderThatTakesNoNewFileIsNamed) {
    zvtest::TempDir dir;
    std::string message =
        messageOf([&] { writeFileAtomically(dir / "missing" / "list.txt", "x"); });
    EXPECT_NE(message.find("folder " + (dir / "missing").string()), std::string::npos) << message;
}

TEST(WriteFileAtomically, AFileNobodyMayWriteIsRefusedAndKept) {
    zvtest::TempDir dir;
    writeFileAtomically(dir / "list.txt", "old");
    fs::permissions(dir / "list.txt",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Refused for whoever runs the tests, root included.
    std::string message = messageOf([&] { writeFileAtomically(dir / "list.txt", "new"); });
    EXPECT_NE(message.find("read-only"), std::string::npos) << message;
    EXPECT_EQ(readFileBytes(dir / "list.txt"), "old");
}

TEST(WriteFileAtomically, AnOrdinaryUserIsRefusedAForeignOrReadOnlyFileAndAFolderNamed) {
    zvtest::TempDir dir;
    const fs::path own = dir / "own";
    fs::create_directory(own);
    writeFileAtomically(own / "readonly.txt", "old");
    writeFileAtomically(dir / "foreign.txt", "old");  // root's, readable by all
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(own.c_str(), 65534, 65534), 0);
        ASSERT_EQ(::chown((own / "readonly.txt").c_str(), 65534, 65534), 0);
    }
    ::chmod((own / "readonly.txt").c_str(), 0444);
    int status = asOrdinaryUser([&] {
        if (messageOf([&] {
                writeFileAtomically(own / "readonly.txt", "new");
            }).find("read-only") == std::string::npos)
            return 1;
        if (::geteuid() != 0 && ::access((dir / "foreign.txt").c_str(), W_OK) != 0 &&
            messageOf([&] { writeFileAtomically(dir / "foreign.txt", "new"); }).find("read-only") ==
                std::string::npos)
            return 2;
        // Its own file in a folder it may not add to: the folder is named.
        const std::string m = messageOf([&] { writeFileAtomically(dir / "made.txt", "new"); });
        if (::geteuid() != 0 && m.find("folder " + dir.path().string()) == std::string::npos)
            return 3;
        return 0;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(readFileBytes(own / "readonly.txt"), "old");
    EXPECT_EQ(readFileBytes(dir / "foreign.txt"), "old");
}

TEST(WriteFileAtomically, TheNewFileKeepsOwnerGroupAndMode) {
    if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can give a file to another user";
    zvtest::TempDir dir;
    writeFileAtomically(dir / "list.txt", "old");
    ASSERT_EQ(::chown((dir / "list.txt").c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod((dir / "list.txt").c_str(), 0640), 0);
    writeFileAtomically(dir / "list.txt", "new");
    struct stat st;
    ASSERT_EQ(::stat((dir / "list.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(readFileBytes(dir / "list.txt"), "new");
}

// A file that was not there takes what the umask allows of 0666, however it is
// written; a replaced one keeps its own mode, whatever the umask.
TEST(WriteFileAtomically, ANewFileTakesTheModeTheUmaskAllowsAndAReplacedOneKeepsItsOwn) {
    for (mode_t mask : {022, 027, 077, 002}) {
        for (const Writer& writer : writers()) {
            SCOPED_TRACE(std::string(writer.name) + ", umask " + octal(mask));
            zvtest::TempDir dir;
            const Umask umask(mask);
            writer.write(dir / "new.txt", "new");
            EXPECT_EQ(modeOf(dir / "new.txt"), 0666 & ~mask);
            EXPECT_EQ(readFileBytes(dir / "new.txt"), "new");
            for (mode_t own : {0644, 0660, 0600}) {
                ::chmod((dir / "new.txt").c_str(), own);
                writer.write(dir / "new.txt", "again");
                EXPECT_EQ(modeOf(dir / "new.txt"), own);
            }
        }
    }
}

// A list in a shared folder, owned by one member of its group and rewritten by
// another: the group and the mode stay, so the owner can still open it; the
// one who saved it owns it, as after any save by rename.
TEST(WriteFileAtomically, AFileRewrittenByAnotherMemberOfItsGroupKeepsGroupAndMode) {
    if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can make the file's owner and group";
    constexpr uid_t owner = 1235, saver = 1234;
    constexpr gid_t shared = 3000, saversOwn = 2345;
    for (mode_t mode : {0660, 0664, 02660}) {
        for (const Writer& writer : writers()) {
            SCOPED_TRACE(std::string(writer.name) + ", mode " + octal(mode));
            zvtest::TempDir dir;
            const fs::path folder = dir / "shared";
            fs::create_directory(folder);
            ASSERT_EQ(::chown(folder.c_str(), owner, shared), 0);
            ASSERT_EQ(::chmod(folder.c_str(), 0770), 0);
            writeFileAtomically(folder / "list.txt", "old");
            ASSERT_EQ(::chown((folder / "list.txt").c_str(), owner, shared), 0);
            ASSERT_EQ(::chmod((folder / "list.txt").c_str(), mode), 0);
            pid_t child = ::fork();
            if (child == 0) {
                const gid_t groups[] = {saversOwn, shared};
                if (::setgroups(2, groups) != 0 || ::setgid(saversOwn) != 0 || ::setuid(saver) != 0)
                    ::_exit(99);
                try {
                    writer.write(folder / "list.txt", "new");
                } catch (const platform::UserError&) {
                    ::_exit(1);
                }
                ::_exit(0);
            }
            int status = 0;
            ::waitpid(child, &status, 0);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
            struct stat st {};
            ASSERT_EQ(::stat((folder / "list.txt").c_str(), &st), 0);
            EXPECT_EQ(readFileBytes(folder / "list.txt"), "new");
            EXPECT_EQ(st.st_gid, shared);
            EXPECT_EQ(st.st_mode & 07777, mode);
            EXPECT_EQ(st.st_uid, saver);
        }
    }
}

TEST(WriteFileAtomically, KillsAtRandomMomentsLeaveTheOldOrTheNewFileAndNoPartialFile) {
    zvtest::TempDir dir;
    const fs::path target = dir / "list.txt";
    const std::string oldBytes(2'000'000, 'o'), newBytes(2'500'000, 'n');
    std::mt19937 random(12345);
    for (int kill = 0; kill < 20; ++kill) {
        writeFileAtomically(target, oldBytes);
        pid_t child = ::fork();
        if (child == 0) {
            writeFileAtomically(target, newBytes);
            ::_exit(0);
        }
        ::usleep(random() % 20000);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        std::string now = readFileBytes(target);
        EXPECT_TRUE(now == oldBytes || now == newBytes) << "kill " << kill;
        // A kill between linking the finished file and renaming it over the
        // target can leave that one complete file beside it, and nothing else.
        for (const std::string& name : namesIn(dir.path())) {
            if (name == "list.txt") continue;
            EXPECT_TRUE(name.starts_with(".list.txt.") && readFileBytes(dir / name) == newBytes)
                << "kill " << kill << " left " << name;
            fs::remove(dir / name);
        }
    }
}

TEST(WriteFileAtomically, WithoutNamelessFilesAUniqueNameIsUsedAndRemovedOnFailure) {
    zvtest::TempDir dir;
    writeFileAtomically(dir / "list.txt", "old");
    // In a mount namespace of its own the child hides /proc, through which a
    // nameless file gets its name, so the unique-name road is taken.
    int status = 0;
    pid_t child = ::fork();
    if (child == 0) {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", "/proc", "tmpfs", 0, nullptr) != 0)
            ::_exit(77);
        writeFileAtomically(dir / "list.txt", "new");
        if (readFileBytes(dir / "list.txt") != "new") ::_exit(1);
        if (namesIn(dir.path()) != std::vector<std::string>{"list.txt"}) ::_exit(2);
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit small{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &small);
        if (messageOf([&] {
                writeFileAtomically(dir / "list.txt", std::string(100000, 'x'));
            }).empty())
            ::_exit(3);
        if (readFileBytes(dir / "list.txt") != "new") ::_exit(4);
        if (namesIn(dir.path()) != std::vector<std::string>{"list.txt"}) ::_exit(5);
        ::_exit(0);
    }
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77)
        ZV_SKIP_FOR_WANT_OF("no mount namespace here (needs root)");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
}

// Another program edits the list just before the new one is exchanged in, so
// the exchange must be undone; and it may save again by rename (a whole new
// file over the name) before the exchange back looks at the name, or between
// that look and the exchange, or write into the program's new file in place
// while that stands at the name. The exchange back takes out only the
// program's own file, and removes it only while it holds what was written:
// the other program's newest save stays at the name whole, whatever else it
// wrote is kept beside it under a name of its own (the first one free), or
// under the list's own name where that is free (the list was moved away), the
// run says where, and nothing of the program's own is left.
TEST(WriteFileAtomically, TheExchangeBackTakesOutOnlyTheProgramsOwnFile) {
    enum class Save { none, beforeTheLook, betweenTheLookAndTheExchange };
    using Files = std::vector<std::pair<std::string, std::string>>;  // name, contents
    const std::string earlierKept =
        " The version of LIST.txt another program saved before its last one is kept as ";
    const std::string oursKept =
        " Another program also wrote into the new LIST.txt while it stood at that name for a "
        "moment; that file, with what it wrote, is kept as ";
    struct Case {
        const char* name;
        Save save;
        std::string editInPlace;  // written over the new file's start, at the exchange back
        Files before;             // beside the list from the start
        std::string listAfter;
        Files besideAfter;
        std::string said;            // after the message, the folder's path for "{}"
        bool listMovedAway = false;  // by another program, just after the exchange back
    };
    const std::vector<Case> cases = {
        {"an edit alone", Save::none, "", {}, "a\r\nedit\r\n", {}, ""},
        {"a newer save before the exchange back looks",
         Save::beforeTheLook,
         "",
         {},
         "newer\r\n",
         {{"LIST (kept).txt", "a\r\nedit\r\n"}},
         earlierKept + "{}/LIST (kept).txt."},
        {"a newer save between the look and the exchange back",
         Save::betweenTheLookAndTheExchange,
         "",
         {},
         "newer\r\n",
         {{"LIST (kept).txt", "a\r\nedit\r\n"}},
         earlierKept + "{}/LIST (kept).txt."},
        {"an edit in place into the new file that keeps its size",
         Save::none,
         "MINE",
         {},
         "a\r\nedit\r\n",
         {{"LIST (kept).txt", "MINE\r\n"}},
         oursKept + "{}/LIST (kept).txt."},
        {"an edit in place into the new file that makes it longer",
         Save::none,
         "mine\r\nmore\r\n",
         {},
         "a\r\nedit\r\n",
         {{"LIST (kept).txt", "mine\r\nmore\r\n"}},
         oursKept + "{}/LIST (kept).txt."},
        {"an edit in place, where a file was kept before",
         Save::none,
         "MINE",
         {{"LIST (kept).txt", "earlier\r\n"}},
         "a\r\nedit\r\n",
         {{"LIST (kept 2).txt", "MINE\r\n"}, {"LIST (kept).txt", "earlier\r\n"}},
         oursKept + "{}/LIST (kept 2).txt."},
        {"an edit in place, and the list moved away just after the exchange back",
         Save::none,
         "MINE",
         {},
         "MINE\r\n",
         {{"LIST.txt.moved", "a\r\nedit\r\n"}},
         oursKept + "{}/LIST.txt.",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zvtest::TempDir dir;
        const fs::path list = dir / "LIST.txt";
        writeFileAtomically(list, "a\r\n");
        for (const auto& [name, bytes] : c.before) writeFileAtomically(dir / name, bytes);
        const platform::text::ListLock lock =
            platform::text::ListLock::hold(list, {"zalvort", "sorting", "Sort it again."});
        const platform::text::ReplaceGuard unchanged = lock.beforeReplace();
        // The guard sees the list first under its own name, then, after the
        // exchange, under the working name the file that left took.
        const platform::text::ReplaceGuard guard = [&](const fs::path& file) {
            if (file == list) {
                unchanged(file);
                std::FILE* out = std::fopen(list.c_str(), "ab");
                std::fputs("edit\r\n", out);
                std::fclose(out);
                return;
            }
            if (c.save == Save::beforeTheLook) writeFileAtomically(list, "newer\r\n");
            unchanged(file);
        };
        // The exchange in is the first, the exchange back the second.
        std::optional<zvtest::SaveByRenameBeforeExchange> save;
        if (c.save == Save::betweenTheLookAndTheExchange) save.emplace(2, "newer\r\n");
        std::optional<zvtest::EditInPlaceBeforeExchange> edit;
        if (!c.editInPlace.empty()) edit.emplace(2, c.editInPlace);
        std::optional<zvtest::MoveAwayAfterExchange> move;
        if (c.listMovedAway) move.emplace(2);
        std::string said = c.said;
        if (const std::size_t at = said.find("{}"); at != std::string::npos)
            said.replace(at, 2, dir.path().string());
        try {
            writeFileAtomically(list, "mine\r\n", guard);
            ADD_FAILURE() << "the list was replaced";
        } catch (const platform::text::ListChanged& e) {
            EXPECT_EQ(e.what(),
                      "LIST.txt was changed by another program while zalvort was sorting it; "
                      "nothing was written. Sort it again." +
                          said);
            EXPECT_EQ(e.kept(), said.empty() ? "" : said.substr(1));
        }
        save.reset();
        edit.reset();
        move.reset();
        EXPECT_EQ(fs::exists(list) ? readFileBytes(list) : "(no file)", c.listAfter);
        Files beside;
        for (const std::string& name : namesIn(dir.path()))
            if (name != "LIST.txt") beside.emplace_back(name, readFileBytes(dir / name));
        EXPECT_EQ(beside, c.besideAfter);
    }
}

TEST(FolderLock, OneHolderAtATime) {
    zvtest::TempDir dir;
    auto first = platform::text::FolderLock::tryLock(dir.path());
    ASSERT_TRUE(first.has_value());
    EXPECT_FALSE(platform::text::FolderLock::tryLock(dir.path()).has_value());
    first.reset();
    EXPECT_TRUE(platform::text::FolderLock::tryLock(dir.path()).has_value());
    EXPECT_THROW(platform::text::FolderLock::tryLock(dir / "missing"), platform::UserError);
}
