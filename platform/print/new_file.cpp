#include "platform/print/new_file.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/text/errors.h"

namespace platform::print {

namespace fs = std::filesystem;

namespace {

// Names are tried in turn only while the earlier ones are taken; a folder
// holding this many files of one stem is not worth going on with.
constexpr int maxNames = 10000;

fs::path nameFor(const fs::path& folder, const std::string& stem, std::string_view extension,
                 int number) {
    std::string name = stem;
    if (number > 1) name += "-" + std::to_string(number);
    name += extension;
    return folder / name;
}

[[noreturn]] void noFileMade(const fs::path& file, int error) {
    throw UserError("Cannot write the file " + file.string() + ": " + std::strerror(error) +
                    ". No file was made.");
}

// The errno of the step that failed, or 0 once the bytes are on the disk.
int writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return ::fsync(fd) == 0 ? 0 : errno;
}

// A new name is on the disk only once its folder is.
void syncFolder(const fs::path& folder) {
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    ::fsync(dir);
    ::close(dir);
}

class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { ::close(fd_); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

// A nameless file, written whole, linked under the first free name: a link
// fails where the name is taken, so taking it is one step.
fs::path nameWhole(const Descriptor& file, const fs::path& folder, const std::string& stem,
                   std::string_view extension, std::string_view bytes) {
    if (const int error = writeAll(file.get(), bytes))
        noFileMade(nameFor(folder, stem, extension, 1), error);
    const std::string self = "/proc/self/fd/" + std::to_string(file.get());
    for (int number = 1;; ++number) {
        const fs::path name = nameFor(folder, stem, extension, number);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            syncFolder(folder);
            return name;
        }
        if (errno != EEXIST || number >= maxNames) noFileMade(name, errno);
    }
}

// The first free name taken by creating its file, which is then written.
fs::path createAndWrite(const fs::path& folder, const std::string& stem, std::string_view extension,
                        std::string_view bytes) {
    for (int number = 1;; ++number) {
        const fs::path name = nameFor(folder, stem, extension, number);
        const int fd = ::open(name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST && number < maxNames) continue;
            noFileMade(name, errno);
        }
        int error = writeAll(fd, bytes);
        if (::close(fd) != 0 && error == 0) error = errno;
        if (error) {
            // The name was taken by this call, so what is there is ours.
            ::unlink(name.c_str());
            noFileMade(name, error);
        }
        syncFolder(folder);
        return name;
    }
}

}  // namespace

fs::path writeNewFile(const fs::path& folder, const std::string& stem, std::string_view extension,
                      std::string_view bytes, bool namelessFirst) {
    const fs::path in = folder.empty() ? fs::path(".") : folder;
    std::error_code ec;
    fs::create_directories(in, ec);
    if (ec) {
        throw UserError("Cannot make the folder " + in.string() + ": " + ec.message() +
                        ". No file was made.");
    }
    // A nameless file is named through /proc.
    if (namelessFirst && ::access("/proc/self/fd", X_OK) == 0) {
        const int fd = ::open(in.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
        if (fd >= 0) return nameWhole(Descriptor(fd), in, stem, extension, bytes);
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            noFileMade(nameFor(in, stem, extension, 1), errno);
    }
    return createAndWrite(in, stem, extension, bytes);
}

}  // namespace platform::print
