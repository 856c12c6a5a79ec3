/*
 * Names, finds and clears working copies kept beside a file as ".NAME.zv<pid>-<10 random
 * characters><suffix>". workingCopyName builds such names, and copyMakerOf reads the pid back for
 * isWorkingCopyName and removeDeadWorkingCopiesIn. removeDeadWorkingCopies instead matches one
 * file's prefix and parses the pid itself. Either remover deletes a copy only when kill reports
 * its process gone and the copy lacks the extended attribute that markKept sets.
 */
#include "platform/text/working_copy.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>

namespace platform::text {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t randomLength = 10;
constexpr char randomDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";

std::string copyPrefix(const fs::path& file) {
    return "." + file.filename().string() + ".zv";
}

// The process that made the working copy named `name`, where `name` is one
// (".NAME.zv<pid>-<random>..."), else 0.
long copyMakerOf(std::string_view name) {
    if (name.size() < 2 || name[0] != '.') return 0;
    // The file's own name may hold ".zv": the marker is the last that parses.
    for (std::size_t at = name.rfind(".zv"); at != std::string_view::npos && at > 1;
         at = name.rfind(".zv", at - 1)) {
        std::size_t digit = at + 3;
        long pid = 0;
        // Digits stop being taken once pid reaches a billion, so the value cannot overflow; the
        // next digit then fails the "-" test.
        while (digit < name.size() && name[digit] >= '0' && name[digit] <= '9' &&
               pid < 1'000'000'000)
            pid = pid * 10 + (name[digit++] - '0');
        // Needs at least one digit, a positive pid and a "-", then ten characters from the 36
        // allowed. Whatever follows them is ignored, so ".a.txt.zv4321-k3x9q0m2zt.tmp" gives 4321.
        if (digit == at + 3 || digit >= name.size() || name[digit] != '-' || pid <= 0) continue;
        const std::string_view random = name.substr(digit + 1, randomLength);
        if (random.size() == randomLength &&
            random.find_first_not_of(std::string_view(randomDigits, 36)) == std::string_view::npos)
            return pid;
    }
    return 0;
}

// The mark is on the file itself, so it goes with it under any name.
constexpr const char* keptMark = "user.zv.kept";

bool processIsGone(long pid) {
    // Only ESRCH counts as gone: a process that exists but may not be signalled (EPERM) is treated
    // as alive.
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace

bool isWorkingCopyName(const fs::path& file) {
    return copyMakerOf(file.filename().string()) != 0;
}

bool markKept(const fs::path& copy) {
    // The attribute is set on the entry itself, not on what a link names.
    return ::lsetxattr(copy.c_str(), keptMark, "1", 1, 0) == 0;
}

bool markedKept(const fs::path& copy) {
    // A size query with no buffer: any length of 0 or more means the attribute is there.
    return ::lgetxattr(copy.c_str(), keptMark, nullptr, 0) >= 0;
}

fs::path folderOf(const fs::path& file) {
    fs::path folder = file.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

fs::path workingCopyName(const fs::path& file, std::string_view suffix) {
    static thread_local std::mt19937_64 random(std::random_device{}() ^
                                               static_cast<unsigned>(::getpid()));
    std::string name = copyPrefix(file) + std::to_string(::getpid()) + "-";
    for (std::size_t i = 0; i < randomLength; ++i) name += randomDigits[random() % 36];
    name += suffix;
    return file.parent_path() / name;
}

void removeDeadWorkingCopies(const fs::path& file) {
    const std::string prefix = copyPrefix(file);
    std::error_code ec;
    for (fs::directory_iterator it(folderOf(file), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        char* after = nullptr;
        const long pid = std::strtol(name.c_str() + prefix.size(), &after, 10);
        // Only the prefix, a positive pid and the "-" are checked here, not the random part.
        if (after == name.c_str() + prefix.size() || *after != '-' || pid <= 0) continue;
        if (!processIsGone(pid) || markedKept(it->path())) continue;
        std::error_code ignored;
        fs::remove(it->path(), ignored);
    }
}

void removeDeadWorkingCopiesIn(const fs::path& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const long pid = copyMakerOf(it->path().filename().string());
        if (pid == 0 || !processIsGone(pid) || markedKept(it->path())) continue;
        std::error_code ignored;
        fs::remove(it->path(), ignored);
    }
}

}  // namespace platform::text
