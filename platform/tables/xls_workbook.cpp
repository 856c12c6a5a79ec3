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

namespace {

// What the reading process sends back: a status, then the workbook.
//   status: i32 (0 = read, kPasswordStatus, kNoWorkbookStatus, or
//   kStructureStatus followed by the fault as a text)
//   version: u32, sheet count: u32, then per sheet its name and its cells in
//   the order of their rows and columns as (row u32, column u16, kind u8,
//   numeric u8, number f64, text) until a row of ~0u.
constexpr std::int32_t kPasswordStatus = 1;
constexpr std::int32_t kStructureStatus = 2;
constexpr std::int32_t kNoWorkbookStatus = 3;
constexpr std::uint32_t kEndOfSheet = ~0u;
// The reading process's exit status when it ran out of the memory it is
// allowed: the file asked for more than a workbook of its size needs.
constexpr int kOutOfMemoryExit = 4;
// A binary workbook holds at most 65536 rows of 256 cells per sheet; the
// reading process never sends more than this.
constexpr std::size_t kMaxReplyBytes = 1ull << 30;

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
    void raw(const void* data, std::size_t size) {
        const char* bytes = static_cast<const char*>(data);
        buffer_.append(bytes, size);
        if (buffer_.size() > (1 << 20)) flush();
    }
    void flush() {
        std::size_t done = 0;
        while (done < buffer_.size()) {
            ssize_t wrote = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
            if (wrote < 0 && errno == EINTR) continue;
            if (wrote <= 0) _exit(3);
            done += static_cast<std::size_t>(wrote);
        }
        buffer_.clear();
    }

  private:
    int fd_;
    std::string buffer_;
};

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
    out.put<std::uint32_t>(static_cast<std::uint32_t>(structure.sheets.size()));
    for (XlsSheetCells& sheet : structure.sheets) {
        out.text(sheet.name);
        auto& cells = sheet.cells;
        std::stable_sort(cells.begin(), cells.end(), [](const XlsCell& a, const XlsCell& b) {
            return a.row != b.row ? a.row < b.row : a.column < b.column;
        });
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const XlsCell& cell = cells[i];
            // A cell written twice holds what was written last.
            if (i + 1 < cells.size() && cells[i + 1].row == cell.row &&
                cells[i + 1].column == cell.column)
                continue;
            out.put<std::uint32_t>(cell.row);
            out.put<std::uint16_t>(cell.column);
            out.put<std::uint8_t>(static_cast<std::uint8_t>(cell.kind));
            out.put<std::uint8_t>(cell.numeric ? 1 : 0);
            out.put<double>(cell.number);
            out.text(cell.text);
        }
        out.put<std::uint32_t>(kEndOfSheet);
    }
}

class Reader {
  public:
    explicit Reader(const std::string& bytes) : bytes_(bytes) {}
    template <typename T>
    T get() {
        T value;
        need(sizeof value);
        std::memcpy(&value, bytes_.data() + at_, sizeof value);
        at_ += sizeof value;
        return value;
    }
    std::string text() {
        auto length = get<std::uint32_t>();
        need(length);
        std::string s = bytes_.substr(at_, length);
        at_ += length;
        return s;
    }

  private:
    void need(std::size_t size) {
        if (bytes_.size() - at_ < size) damaged("its reader did not read it to its end");
    }
    const std::string& bytes_;
    std::size_t at_ = 0;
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

}  // namespace

XlsSheet::XlsSheet(std::vector<std::vector<Cell>> rows) : rows_(std::move(rows)) {
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        if (rows_[r].empty()) continue;
        lastRow_ = static_cast<std::int64_t>(r);
        lastColumn_ = std::max<std::int64_t>(lastColumn_, rows_[r].back().column);
    }
}

const XlsSheet::Cell* XlsSheet::find(std::size_t row, std::size_t column) const {
    if (row >= rows_.size()) return nullptr;
    const auto& cells = rows_[row];
    auto it = std::lower_bound(cells.begin(), cells.end(), column,
                               [](const Cell& c, std::size_t col) { return c.column < col; });
    return it != cells.end() && it->column == column ? &*it : nullptr;
}

std::string XlsSheet::field(std::size_t record, std::size_t field) const {
    if (static_cast<std::int64_t>(record) > lastRow_)
        throw UserError("row " + std::to_string(record + 1) + " is not in the sheet");
    const Cell* cell = find(record, field);
    if (!cell) return "";
    return cell->numeric ? excelGeneralText(cell->number) : cell->text;
}

CellKind XlsSheet::cellKind(std::size_t row, std::size_t column) const {
    const Cell* cell = find(row, column);
    return cell ? cell->kind : CellKind::Empty;
}

std::optional<double> XlsSheet::cellNumber(std::size_t row, std::size_t column) const {
    const Cell* cell = find(row, column);
    if (!cell || !cell->numeric) return std::nullopt;
    return cell->number;
}

XlsWorkbook::XlsWorkbook(const std::filesystem::path& path) : path_(path) {
    checkFirstBytes(path);
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) cannotRead(errno);
    std::fflush(nullptr);  // nothing buffered may be written twice by the child
    const pid_t parent = getpid();
    pid_t child = fork();
    if (child < 0) {
        const int error = errno;
        close(fds[0]);
        close(fds[1]);
        cannotRead(error);
    }
    if (child == 0) {
        platform::text::endWithParent(parent);
        platform::text::crashBySignal();
        close(fds[0]);
        std::error_code unknown;
        const std::uintmax_t size = std::filesystem::file_size(path, unknown);
        platform::text::limitReadingChildMemory(unknown ? 0 : size);
        try {
            readInChild(path.c_str(), fds[1]);
        } catch (const std::bad_alloc&) {
            _exit(kOutOfMemoryExit);
        }
        _exit(0);
    }
    close(fds[1]);
    std::string reply;
    char buffer[1 << 16];
    std::string runaway;
    // A damaged file can also keep the reader going round in circles: one that
    // takes far longer than any real workbook needs is given up.
    constexpr int kMaxMilliseconds = 20000;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kMaxMilliseconds);
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now())
                        .count();
        pollfd ready{fds[0], POLLIN, 0};
        int polled = left > 0 ? poll(&ready, 1, static_cast<int>(left)) : 0;
        if (polled < 0 && errno == EINTR) continue;
        if (polled <= 0) {
            runaway = "it was still reading after " + std::to_string(kMaxMilliseconds / 1000) +
                      " seconds";
            break;
        }
        ssize_t got = read(fds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        if (reply.size() + static_cast<std::size_t>(got) > kMaxReplyBytes) {
            runaway = "it found more cells than a workbook can hold";
            break;
        }
        reply.append(buffer, static_cast<std::size_t>(got));
    }
    close(fds[0]);
    if (!runaway.empty()) kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (runaway.empty() && WIFEXITED(status) && WEXITSTATUS(status) == kOutOfMemoryExit)
        damaged(kTooBig);
    if (runaway.empty() && WIFSIGNALED(status))
        runaway = std::string("it ended with the signal ") + strsignal(WTERMSIG(status));
    else if (runaway.empty() && (!WIFEXITED(status) || WEXITSTATUS(status) != 0))
        runaway = "it ended with the status " + std::to_string(WEXITSTATUS(status));
    if (!runaway.empty())
        throw TableOpenError(
            TableOpenError::Reason::ReaderStopped,
            "The file stopped the reader and is likely damaged (" + runaway + ").");

    Reader in(reply);
    const auto reported = in.get<std::int32_t>();
    if (reported == kPasswordStatus) needsPassword();
    if (reported == kNoWorkbookStatus) notThisKind("an Excel workbook", "it holds no workbook");
    if (reported == kStructureStatus) damaged(in.text());
    if (reported != 0) damaged("its reader did not read it to its end");
    biffVersion_ = in.get<std::uint32_t>();
    const auto count = in.get<std::uint32_t>();
    for (std::uint32_t s = 0; s < count; ++s) {
        names_.push_back(in.text());
        std::vector<std::vector<XlsSheet::Cell>> rows;
        for (;;) {
            const auto row = in.get<std::uint32_t>();
            if (row == kEndOfSheet) break;
            XlsSheet::Cell cell;
            cell.column = in.get<std::uint16_t>();
            const auto kind = in.get<std::uint8_t>();
            cell.numeric = in.get<std::uint8_t>() != 0;
            cell.number = in.get<double>();
            std::string text = in.text();
            if (row >= 65536 || kind > static_cast<std::uint8_t>(CellKind::Date))
                damaged("its reader gave a cell outside the sheet");
            cell.kind = static_cast<CellKind>(kind);
            cell.text = cell.kind == CellKind::Date ? text : utf8ToWindows1252(text);
            if (rows.size() <= row) rows.resize(row + 1);
            if (!rows[row].empty() && rows[row].back().column >= cell.column)
                damaged("its reader gave the cells of a row out of order");
            rows[row].push_back(std::move(cell));
        }
        sheets_.push_back(std::make_unique<XlsSheet>(std::move(rows)));
    }
}

SheetSource& XlsWorkbook::sheet(std::size_t index) {
    if (index >= sheets_.size())
        throw UserError(path_.filename().string() + ": the workbook has no sheet " +
                        std::to_string(index + 1));
    return *sheets_[index];
}

}  // namespace platform::tables
