#include "platform/tables/xls_workbook.h"
#include "platform/tables/xls_structure.h"
#include "platform/text/child_limits.h"
#include "platform/text/list_lock.h"
#include "platform/text/text_list.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace platform::tables {

// A damaged file can also keep the reader going round in circles: one that
// takes far longer than any real workbook needs is given up. The walk takes
// time in proportion to the file, so the bound grows with it: 20 seconds,
// and a second more for each megabyte, which a sound file of the format's
// largest size (about 100 MB) needs not a tenth of even on a slow, busy
// machine.
int xlsReadingSeconds(std::uint64_t fileBytes) {
    constexpr std::uint64_t kMost = 3600;
    return static_cast<int>(std::min<std::uint64_t>(kMost, 20 + fileBytes / 1000000));
}

// A sound workbook needs, beside the program's own: while its stream is taken
// out of the file, the file and the stream (2 × the file); then the stream
// and its cells at 16 bytes each, where the densest record keeps a cell in 6
// bytes (a run of numbers), 2.7 × the file, and as much again while cells
// written out of order are put in order; where the file holds texts instead
// of such runs, each character in no more than its byte of the file and four
// bytes for where each text ends, a text taking at least three (2.4 ×). At
// most 6.4 × the file: 8 × leaves room for the allocator's rounding, and a
// file whose counts ask for more is damaged.
std::uint64_t xlsReadingMemory(std::uint64_t fileBytes) {
    constexpr std::uint64_t kProgram = std::uint64_t{256} << 20;
    constexpr std::uint64_t kPerFileByte = 8;
    constexpr std::uint64_t kMost = std::uint64_t{1} << 62;
    return fileBytes >= (kMost - kProgram) / kPerFileByte ? kMost
                                                          : kProgram + kPerFileByte * fileBytes;
}

namespace {

// What the reading process sends back: a status, then the workbook.
//   status: i32 (0 = read, kPasswordStatus, kNoWorkbookStatus, or
//   kStructureStatus followed by the fault as a text)
//   version: u32; the texts: their bytes (u64 count, bytes), where each ends
//   (u64 count, u32 each); sheet count: u32, then per sheet its name and its
//   cells in the order of their rows and columns (u64 count, XlsCell each).
// A text is a u32 length and its bytes.
constexpr std::int32_t kPasswordStatus = 1;
constexpr std::int32_t kStructureStatus = 2;
constexpr std::int32_t kNoWorkbookStatus = 3;
// The reading process's exit status when it ran out of the memory it is
// allowed: the file asked for more than a workbook of its size needs.
constexpr int kOutOfMemoryExit = 4;
class Writer {
  public:
    explicit Writer(int fd) : fd_(fd) {}
    ~Writer() { flush(); }
    template <typename T>
    void put(T value) {
        raw(&value, sizeof value);
    }
    void text(std::string_view s) {
        put(static_cast<std::uint32_t>(s.size()));
        raw(s.data(), s.size());
    }
    // A count and the items, written straight from where they are.
    template <typename T>
    void items(const T* first, std::size_t count) {
        put(static_cast<std::uint64_t>(count));
        flush();
        send(first, count * sizeof(T));
    }
    void raw(const void* data, std::size_t size) {
        const char* bytes = static_cast<const char*>(data);
        buffer_.append(bytes, size);
        if (buffer_.size() > (1 << 20)) flush();
    }
    void flush() {
        send(buffer_.data(), buffer_.size());
        buffer_.clear();
    }

  private:
    void send(const void* data, std::size_t size) const {
        const char* bytes = static_cast<const char*>(data);
        std::size_t done = 0;
        while (done < size) {
            ssize_t wrote = ::write(fd_, bytes + done, size - done);
            if (wrote < 0 && errno == EINTR) continue;
            if (wrote <= 0) _exit(3);
            done += static_cast<std::size_t>(wrote);
        }
    }
    int fd_;
    std::string buffer_;
};

// The cells in the order of their rows and columns; of a cell written twice,
// what was written last.
void putInOrder(std::vector<XlsCell>& cells) {
    const auto before = [](const XlsCell& a, const XlsCell& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    };
    if (std::adjacent_find(cells.begin(), cells.end(), [&](const XlsCell& a, const XlsCell& b) {
            return !before(a, b);
        }) == cells.end())
        return;
    std::stable_sort(cells.begin(), cells.end(), before);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i + 1 < cells.size() && !before(cells[i], cells[i + 1])) continue;
        cells[kept++] = cells[i];
    }
    cells.resize(kept);
}

// The reading process: the workbook's records, checked as they are walked,
// and the cells of every worksheet, written to the pipe. It runs apart so that
// a file that asks for more memory than it may have, or keeps the walk going
// too long, stops only the child.
void readInChild(const char* path, int fd) {
    Writer out(fd);
    XlsStructure structure;
    try {
        structure = xlsStructure(platform::text::readFileBytes(path));
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        structure.fault = "it could not be read to its end";
    }
    if (!structure.fault.empty()) {
        out.put<std::int32_t>(kStructureStatus);
        out.text(structure.fault);
        return;
    }
    if (!structure.workbook) {
        out.put<std::int32_t>(kNoWorkbookStatus);
        return;
    }
    if (structure.encrypted) {
        out.put<std::int32_t>(kPasswordStatus);
        return;
    }
    out.put<std::int32_t>(0);
    out.put<std::uint32_t>(structure.biffVersion);
    const XlsTexts& texts = structure.texts;
    out.items(texts.bytes().data(), texts.bytes().size());
    out.items(texts.ends().data(), texts.ends().size());
    out.put<std::uint32_t>(static_cast<std::uint32_t>(structure.sheets.size()));
    for (XlsSheetCells& sheet : structure.sheets) {
        out.text(sheet.name);
        putInOrder(sheet.cells);
        out.items(sheet.cells.data(), sheet.cells.size());
    }
}

// What the reading process sends, taken from the pipe as it comes: within the
// time any real workbook needs and the bytes a workbook of the file's size
// can give.
class Reply {
  public:
    // The reply stopped before its end: `why` says how ("it was still
    // reading after 20 seconds"), or is empty where the process ended.
    struct Stopped {
        std::string why;
    };

    Reply(int fd, std::uint64_t most, int seconds)
        : fd_(fd),
          seconds_(seconds),
          deadline_(std::chrono::steady_clock::now() + std::chrono::seconds(seconds)),
          left_(most) {}

    template <typename T>
    T get() {
        T value;
        read(&value, sizeof value);
        return value;
    }
    std::string text() {
        std::string s(length(get<std::uint32_t>(), 1), '\0');
        read(s.data(), s.size());
        return s;
    }
    // A count, and as many items, read into memory only once the count is
    // found to fit what is left of the reply.
    template <typename T>
    std::vector<T> items() {
        std::vector<T> all(length(get<std::uint64_t>(), sizeof(T)));
        read(all.data(), all.size() * sizeof(T));
        return all;
    }
    std::string bytes() {
        std::string all(length(get<std::uint64_t>(), 1), '\0');
        read(all.data(), all.size());
        return all;
    }

  private:
    std::size_t length(std::uint64_t count, std::size_t each) const {
        if (count > left_ / each) throw Stopped{"it found more cells than a workbook can hold"};
        return static_cast<std::size_t>(count);
    }
    void read(void* into, std::size_t size) {
        if (size > left_) throw Stopped{"it found more cells than a workbook can hold"};
        left_ -= size;
        char* bytes = static_cast<char*>(into);
        while (size > 0) {
            const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  deadline_ - std::chrono::steady_clock::now())
                                  .count();
            pollfd ready{fd_, POLLIN, 0};
            const int polled = wait > 0 ? ::poll(&ready, 1, static_cast<int>(wait)) : 0;
            if (polled < 0 && errno == EINTR) continue;
            if (polled <= 0)
                throw Stopped{"it was still reading after " + std::to_string(seconds_) +
                              " seconds"};
            const ssize_t got = ::read(fd_, bytes, size);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) throw Stopped{};
            bytes += got;
            size -= static_cast<std::size_t>(got);
        }
    }

    int fd_;
    int seconds_;
    std::chrono::steady_clock::time_point deadline_;
    std::uint64_t left_;
};

constexpr const char* kTooBig =
    "it asks its reader for more memory than a workbook of its size needs";

// Refuses, before the reader sees it, a file that cannot be opened or that is
// no binary workbook by its first bytes, saying what it is instead.
void checkFirstBytes(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) cannotRead(errno);
    char first[8] = {};
    ssize_t got = 0;
    while ((got = ::read(fd, first, sizeof first)) < 0 && errno == EINTR) {
    }
    const int error = errno;
    ::close(fd);
    if (got < 0) cannotRead(error);
    const std::string_view start(first, static_cast<std::size_t>(got));
    if (start.empty()) notThisKind("an Excel workbook", "it is empty");
    if (start == kCompoundFileSignature) return;
    if (start.starts_with("PK\x03\x04"))
        notThisKind("an .xls workbook",
                    "it is in the format of Excel 2007 and later, whose files "
                    "are named .xlsx");
    // Excel 2 to 4 wrote the records alone, without the container.
    if (start.size() >= 2 && start[0] == '\x09' &&
        (start[1] == '\x00' || start[1] == '\x02' || start[1] == '\x04'))
        throw TableOpenError(TableOpenError::Reason::UnreadableFormat,
                             "It was saved by a version of Excel before Excel 5, which cannot be "
                             "read here: use Excel to save it in a newer format.");
    notThisKind("an Excel workbook", "it does not begin as an .xls file does");
}

// The reading process, from its start until it has ended and its status is
// known; one that is given up is killed, and none outlives its holder.
class ReadingProcess {
  public:
    explicit ReadingProcess(const std::filesystem::path& path) {
        std::error_code unknown;
        const std::uintmax_t size = std::filesystem::file_size(path, unknown);
        budget_ = xlsReadingMemory(unknown ? 0 : size);
        seconds_ = xlsReadingSeconds(unknown ? 0 : size);
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) cannotRead(errno);
        std::fflush(nullptr);  // nothing buffered may be written twice by the child
        const pid_t parent = getpid();
        pid_ = fork();
        if (pid_ < 0) {
            const int error = errno;
            close(fds[0]);
            close(fds[1]);
            cannotRead(error);
        }
        if (pid_ == 0) {
            platform::text::endWithParent(parent);
            platform::text::crashBySignal();
            close(fds[0]);
            platform::text::limitChildGrowth(budget_);
            try {
                readInChild(path.c_str(), fds[1]);
            } catch (const std::bad_alloc&) {
                _exit(kOutOfMemoryExit);
            }
            _exit(0);
        }
        close(fds[1]);
        fd_ = fds[0];
    }
    ~ReadingProcess() {
        if (fd_ >= 0) close(fd_);
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
    }
    ReadingProcess(const ReadingProcess&) = delete;
    ReadingProcess& operator=(const ReadingProcess&) = delete;

    int fd() const { return fd_; }
    std::uint64_t budget() const { return budget_; }
    int seconds() const { return seconds_; }

    // Waits for the process to end; why it failed, or "" where it did its
    // work. A process given up (`stopped` says why) is killed first.
    std::string end(const std::string& stopped = "") {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
        if (!stopped.empty()) kill(pid_, SIGKILL);
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        if (!stopped.empty()) return stopped;
        if (WIFEXITED(status) && WEXITSTATUS(status) == kOutOfMemoryExit) damaged(kTooBig);
        if (WIFSIGNALED(status))
            return std::string("it ended with the signal ") + strsignal(WTERMSIG(status));
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return "it ended with the status " + std::to_string(WEXITSTATUS(status));
        return "";
    }

  private:
    pid_t pid_ = -1;
    int fd_ = -1;
    std::uint64_t budget_ = 0;
    int seconds_ = 0;
};

[[noreturn]] void readerStopped(const std::string& why) {
    throw TableOpenError(TableOpenError::Reason::ReaderStopped,
                         "The file stopped the reader and is likely damaged (" + why + ").");
}

}  // namespace

XlsSheet::XlsSheet(std::vector<XlsCell> cells, std::shared_ptr<const XlsTexts> texts)
    : cells_(std::move(cells)), texts_(std::move(texts)) {
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        const XlsCell& cell = cells_[i];
        if (cell.kind > CellKind::Date || cell.kind == CellKind::Empty ||
            (!cell.numeric && cell.date == 0 && cell.text >= texts_->size()))
            damaged("its reader gave a cell it does not hold");
        if (i > 0 && (cells_[i - 1].row > cell.row ||
                      (cells_[i - 1].row == cell.row && cells_[i - 1].column >= cell.column)))
            damaged("its reader gave the cells of a row out of order");
        lastColumn_ = std::max<std::int64_t>(lastColumn_, cell.column);
    }
    if (cells_.empty()) return;
    lastRow_ = cells_.back().row;
    rowStarts_.assign(static_cast<std::size_t>(lastRow_) + 2, 0);
    for (const XlsCell& cell : cells_) ++rowStarts_[cell.row + 1u];
    for (std::size_t r = 1; r < rowStarts_.size(); ++r) rowStarts_[r] += rowStarts_[r - 1];
}

const XlsCell* XlsSheet::find(std::size_t row, std::size_t column) const {
    if (row + 1 >= rowStarts_.size()) return nullptr;
    const auto first = cells_.begin() + rowStarts_[row];
    const auto last = cells_.begin() + rowStarts_[row + 1];
    auto it = std::lower_bound(first, last, column,
                               [](const XlsCell& c, std::size_t col) { return c.column < col; });
    return it != last && it->column == column ? &*it : nullptr;
}

std::string XlsSheet::field(std::size_t record, std::size_t field) const {
    if (static_cast<std::int64_t>(record) > lastRow_)
        throw UserError("row " + std::to_string(record + 1) + " is not in the sheet");
    const XlsCell* cell = find(record, field);
    if (!cell) return "";
    if (cell->date != 0) return xlsDateText(*cell);
    if (cell->numeric) return excelGeneralText(cell->number);
    return std::string((*texts_)[cell->text]);
}

CellKind XlsSheet::cellKind(std::size_t row, std::size_t column) const {
    const XlsCell* cell = find(row, column);
    return cell ? cell->kind : CellKind::Empty;
}

std::optional<double> XlsSheet::cellNumber(std::size_t row, std::size_t column) const {
    const XlsCell* cell = find(row, column);
    if (!cell || !cell->numeric) return std::nullopt;
    return cell->number;
}

XlsWorkbook::XlsWorkbook(const std::filesystem::path& path) : path_(path) {
    checkFirstBytes(path);
    ReadingProcess reading(path);
    Reply in(reading.fd(), reading.budget(), reading.seconds());
    std::int32_t reported = 0;
    std::string fault;
    try {
        reported = in.get<std::int32_t>();
        if (reported == kStructureStatus) fault = in.text();
        if (reported == 0) {
            biffVersion_ = in.get<std::uint32_t>();
            auto texts = std::make_shared<XlsTexts>();
            std::string bytes = in.bytes();
            if (!texts->assign(std::move(bytes), in.items<std::uint32_t>()))
                damaged("its reader gave texts that do not hold together");
            const auto count = in.get<std::uint32_t>();
            for (std::uint32_t s = 0; s < count; ++s) {
                names_.push_back(in.text());
                sheets_.push_back(std::make_unique<XlsSheet>(in.items<XlsCell>(), texts));
            }
        }
    } catch (const Reply::Stopped& stopped) {
        // A reply cut short is the process's end; its status says why.
        const std::string why = reading.end(stopped.why);
        if (!why.empty()) readerStopped(why);
        damaged("its reader did not read it to its end");
    }
    if (const std::string why = reading.end(); !why.empty()) readerStopped(why);
    if (reported == kPasswordStatus) needsPassword();
    if (reported == kNoWorkbookStatus) notThisKind("an Excel workbook", "it holds no workbook");
    if (reported == kStructureStatus) damaged(fault);
    if (reported != 0) damaged("its reader did not read it to its end");
}

SheetSource& XlsWorkbook::sheet(std::size_t index) {
    if (index >= sheets_.size())
        throw UserError(path_.filename().string() + ": the workbook has no sheet " +
                        std::to_string(index + 1));
    return *sheets_[index];
}

}  // namespace platform::tables
