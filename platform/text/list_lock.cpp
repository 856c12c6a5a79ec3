#include "platform/text/list_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <thread>
#include <utility>

namespace platform::text {

namespace fs = std::filesystem;

namespace {

FileIdentity identityFrom(const struct stat& st) {
    FileIdentity id;
    id.exists = true;
    id.device = st.st_dev;
    id.inode = st.st_ino;
    id.size = st.st_size;
    id.modifiedNs =
        static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    id.changedNs =
        static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec;
    return id;
}

}  // namespace

FileIdentity identityOf(const fs::path& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return {};
    return identityFrom(st);
}

void endWithParent(pid_t parent) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);
}

void crashBySignal() {
    for (int crash : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) std::signal(crash, SIG_DFL);
}

namespace {

// What one try for the lock found.
enum class Flock { held, busy, refused };

Flock tryFlock(int fd, int& refusal) {
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return Flock::held;
        if (errno == EINTR) continue;
        if (errno == EWOULDBLOCK) return Flock::busy;
        refusal = errno;
        return Flock::refused;
    }
}

// The wait of a caller with no one to show it to.
bool napBetweenTries(const std::string&) {
    // The other holder is a whole run of a program: a short nap between tries
    // costs nothing it would notice.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return true;
}

// A descriptor closed on every way out of the hold but the one that keeps it.
class OpenFile {
  public:
    explicit OpenFile(int fd) : fd_(fd) {}
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    int fd() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

  private:
    int fd_;
};

}  // namespace

std::string waitInWords(std::chrono::milliseconds wait) {
    static constexpr std::array<const char*, 11> smallNumbers = {
        "no", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten"};
    auto count = [](long long n, const char* unit) {
        const std::string number = n >= 0 && n < static_cast<long long>(smallNumbers.size())
                                       ? smallNumbers[static_cast<std::size_t>(n)]
                                       : std::to_string(n);
        return number + " " + unit + (n == 1 ? "" : "s");
    };
    const long long ms = wait.count();
    if (ms >= 60'000 && ms % 60'000 == 0) return count(ms / 60'000, "minute");
    if (ms >= 1'000 && ms % 1'000 == 0) return count(ms / 1'000, "second");
    return count(ms, "millisecond");
}

ListLock ListLock::hold(const fs::path& path, ListHolder holder, bool mayBeMissing,
                        std::chrono::milliseconds patience, const ListWait& wait) {
    using namespace std::chrono;
    const std::string name = path.filename().string();
    const auto giveUp = steady_clock::now() + patience;
    const std::string waiting = name + " is in use by another program. " + holder.program +
                                " waits for it to finish, at most " + waitInWords(patience) + ".";
    for (;;) {
        OpenFile file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
        if (file.fd() < 0) {
            const int error = errno;
            if (error == ENOENT && mayBeMissing) return ListLock(path, std::move(holder), -1, {});
            throw UserError("Cannot open the file " + path.string() + ": " + std::strerror(error) +
                            ".");
        }
        struct stat opened;
        auto readIdentity = [&] {
            if (::fstat(file.fd(), &opened) == 0) return;
            const int error = errno;
            throw UserError("Cannot read the file " + path.string() + ": " + std::strerror(error) +
                            ".");
        };
        readIdentity();
        // Whether the name still leads to the file opened: the run that holds
        // it may have put a new file in its place.
        auto stillThere = [&] {
            const FileIdentity now = identityOf(path);
            return now.exists && now.device == opened.st_dev && now.inode == opened.st_ino;
        };
        int refusal = 0;
        Flock got;
        bool replaced = false;
        while (!replaced && (got = tryFlock(file.fd(), refusal)) == Flock::busy) {
            if (steady_clock::now() >= giveUp) {
                throw ListBusy(name + " was held by another program for " + waitInWords(patience) +
                                   ", as long as " + holder.program +
                                   " waits for it. Try again when that program has finished "
                                   "with it.",
                               false);
            }
            if (!(wait ? wait(waiting) : napBetweenTries(waiting)))
                throw ListBusy("Waiting for " + name + " was given up; nothing was read.", true);
            // A holder that put its new list in place may keep the old file
            // a while longer (a run showing its closing message): the wait
            // is for the list as it is now.
            replaced = !stillThere();
        }
        if (replaced) continue;
        // What the file is now that it is held: its holder may have written
        // it in place meanwhile.
        readIdentity();
        // Without a lock there was no wait, so the file opened is the one the
        // name leads to; only its identity guards it from here.
        if (got == Flock::refused)
            return ListLock(path, std::move(holder), -1, identityFrom(opened),
                            std::strerror(refusal));
        // The file held must be the one the name leads to now: the run that
        // held it before may have put a new file in its place.
        if (stillThere())
            return ListLock(path, std::move(holder), file.release(), identityFrom(opened));
        if (!identityOf(path).exists && mayBeMissing)
            return ListLock(path, std::move(holder), -1, {});
    }
}

ListLock::ListLock(ListLock&& other) noexcept
    : path_(std::move(other.path_)),
      holder_(std::move(other.holder_)),
      fd_(std::exchange(other.fd_, -1)),
      identity_(other.identity_),
      refusal_(std::move(other.refusal_)) {}

ListLock& ListLock::operator=(ListLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        path_ = std::move(other.path_);
        holder_ = std::move(other.holder_);
        fd_ = std::exchange(other.fd_, -1);
        identity_ = other.identity_;
        refusal_ = std::move(other.refusal_);
    }
    return *this;
}

ListLock::~ListLock() {
    if (fd_ >= 0) ::close(fd_);
}

std::string ListLock::refusalWarning() const {
    if (refusal_.empty()) return "";
    return path_.filename().string() + " cannot be locked on its file system (" + refusal_ +
           "), so nothing keeps other programs from changing it while " + holder_.program + " is " +
           holder_.doing + " it. " + holder_.program +
           " still writes nothing into it if it changed after it was read.";
}

void throwIfChanged(const ListLock* lock) {
    if (lock) lock->checkUnchanged();
}

void ListLock::checkUnchanged() const {
    checkUnchanged(path_);
}

void ListLock::checkUnchanged(const fs::path& file) const {
    if (identityOf(file) == identity_) return;
    throw ListChanged(path_.filename().string(), holder_);
}

void ListLock::checkLeft(const fs::path& file, std::optional<std::uint64_t> looked) const {
    FileIdentity left = identityOf(file);
    left.changedNs = identity_.changedNs;
    if (left == identity_ && (!looked || digestOfFile(file) == looked)) return;
    throw ListChanged(path_.filename().string(), holder_);
}

ReplaceGuard ListLock::beforeReplace() const {
    // The bytes are read before the times are looked at: an edit that lands
    // while they are read is either seen by the look or shows in the bytes of
    // the file that left.
    auto looked = std::make_shared<std::optional<std::uint64_t>>();
    return ReplaceGuard(
        [this, looked](const fs::path& file) {
            *looked = identity_.exists ? digestOfFile(file) : std::nullopt;
            checkUnchanged(file);
        },
        [this, looked](const fs::path& file) { checkLeft(file, *looked); });
}

ListChanged::ListChanged(std::string file, ListHolder holder)
    : ListChanged(file, holder,
                  file + " was changed by another program while " + holder.program + " was " +
                      holder.doing + " it; nothing was written. " + holder.again) {}

ListChanged::ListChanged(std::string file, ListHolder holder, const std::string& message)
    : UserError(message, Beep::Exclamation), file_(std::move(file)), holder_(std::move(holder)) {}

ListChanged ListChanged::keeping(const std::string& kept) const {
    ListChanged said(file_, holder_, what() + (" " + kept));
    said.kept_ = kept_.empty() ? kept : kept_ + " " + kept;
    return said;
}

}  // namespace platform::text
