#include "platform/tables/xls_workbook.h"
#include "platform/tables/xls_structure.h"
#include "platform/text/child_limits.h"
#include "platform/text/list_lock.h"
#include "platform/text/text_list.h"

#include <fcntl.h>
#include <freexl.h>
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
//   status: i32 (0 = read, else the FreeXL error, kPasswordStatus, or
//   kStructureStatus followed by the fault as a text)
//   version: u32, sheet count: u32, then per sheet its name, its status (i32:
//   0, or the FreeXL error of selecting it) and its cells as (row u32, column
//   u16, kind u8, number f64, text) until a row of ~0u. A cell FreeXL could
//   not read comes as kind kCellFailed with the error as its number.
constexpr std::int32_t kPasswordStatus = 1;
constexpr std::int32_t kStructureStatus = 2;
constexpr std::uint32_t kEndOfSheet = ~0u;
constexpr std::uint8_t kCellFailed = 0xFF;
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
    void text(const char* s) {
        auto length = static_cast<std::uint32_t>(s ? std::strlen(s) : 0);
        put(length);
        raw(s, length);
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

// The reading process: everything FreeXL finds, written to the pipe.
void readInChild(const char* path, int fd) {
    Writer out(fd);
    // FreeXL passes over records it does not know: records out of step would
    // come back as an empty or half sheet instead of an error.
    XlsStructure structure;
    try {
        structure = xlsStructure(platform::text::readFileBytes(path));
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        // what cannot be read here, FreeXL reports
    }
    if (!structure.fault.empty()) {
        out.put<std::int32_t>(kStructureStatus);
        out.text(structure.fault.c_str());
        return;
    }
    // FreeXL does not see every kind of encryption: the records say it.
    if (structure.encrypted) {
        out.put<std::int32_t>(kPasswordStatus);
        return;
    }
    const void* handle = nullptr;
    int rc = freexl_open(path, &handle);
    unsigned int info = 0;
    if (rc == FREEXL_OK && freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK &&
        info == FREEXL_BIFF_OBFUSCATED)
        rc = kPasswordStatus;
    unsigned int version = 8, count = 0;
    if (rc == FREEXL_OK) {
        freexl_get_info(handle, FREEXL_BIFF_VERSION, &version);
        freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count);
    }
    // FreeXL gives up on some damage (a text longer than its record, a count
    // that does not add up) by finding no sheet at all.
    if (rc == FREEXL_OK && count == 0 && structure.worksheets > 0) {
        out.put<std::int32_t>(kStructureStatus);
        out.text("its reader could make out none of the sheets it lists");
        return;
    }
    out.put<std::int32_t>(rc);
    if (rc != FREEXL_OK) return;
    count = std::min(count, 0xFFFFu);
    out.put<std::uint32_t>(version);
    out.put<std::uint32_t>(count);
    for (unsigned int s = 0; s < count; ++s) {
        const char* name = nullptr;
        freexl_get_worksheet_name(handle, static_cast<unsigned short>(s), &name);
        out.text(name);
        unsigned int rows = 0;
        unsigned short columns = 0;
        int selected = freexl_select_active_worksheet(handle, static_cast<unsigned short>(s));
        if (selected == FREEXL_OK) selected = freexl_worksheet_dimensions(handle, &rows, &columns);
        out.put<std::int32_t>(selected);
        if (selected == FREEXL_OK) {
            for (unsigned int r = 0; r < rows && r < 65536; ++r) {
                for (unsigned short c = 0; c < columns; ++c) {
                    FreeXL_CellValue value;
                    const int got = freexl_get_cell_value(handle, r, c, &value);
                    if (got != FREEXL_OK) {
                        out.put<std::uint32_t>(r);
                        out.put<std::uint16_t>(c);
                        out.put<std::uint8_t>(kCellFailed);
                        out.put<double>(got);
                        out.text(nullptr);
                        continue;
                    }
                    CellKind kind = CellKind::Empty;
                    double number = 0;
                    const char* text = nullptr;
                    switch (value.type) {
                        case FREEXL_CELL_INT:
                            kind = CellKind::Number;
                            number = value.value.int_value;
                            break;
                        case FREEXL_CELL_DOUBLE:
                            kind = CellKind::Number;
                            number = value.value.double_value;
                            break;
                        case FREEXL_CELL_TEXT:
                            kind = CellKind::Text;
                            text = value.value.text_value;
                            break;
                        case FREEXL_CELL_SST_TEXT:
                            kind = CellKind::SharedString;
                            text = value.value.text_value;
                            break;
                        case FREEXL_CELL_DATE:
                        case FREEXL_CELL_DATETIME:
                        case FREEXL_CELL_TIME:
                            kind = CellKind::Date;
                            text = value.value.text_value;
                            break;
                        default:
                            continue;
                    }
                    out.put<std::uint32_t>(r);
                    out.put<std::uint16_t>(c);
                    out.put<std::uint8_t>(static_cast<std::uint8_t>(kind));
                    out.put<double>(number);
                    out.text(text);
                }
            }
        }
        out.put<std::uint32_t>(kEndOfSheet);
    }
    freexl_close(handle);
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

// What a FreeXL error says of the file.
[[noreturn]] void refuse(int error) {
    switch (error) {
        case FREEXL_FILE_NOT_FOUND:
            cannotRead(ENOENT);
        case FREEXL_INSUFFICIENT_MEMORY:
            damaged(kTooBig);
        case FREEXL_INVALID_CFBF_HEADER:
            notThisKind("an Excel workbook", "it does not begin as an .xls file does");
        case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
            notThisKind("an Excel workbook", "it holds no workbook");
        case FREEXL_CFBF_READ_ERROR:
        case FREEXL_CFBF_SEEK_ERROR:
            damaged("its structure points past its end (it may be cut short)");
        case FREEXL_CFBF_INVALID_SIGNATURE:
        case FREEXL_CFBF_INVALID_SECTOR_SIZE:
        case FREEXL_CFBF_EMPTY_FAT_CHAIN:
        case FREEXL_CFBF_ILLEGAL_FAT_ENTRY:
        case FREEXL_INVALID_MINI_STREAM:
        case FREEXL_CFBF_ILLEGAL_MINI_FAT_ENTRY:
            damaged("the table of its sectors is broken");
        case FREEXL_BIFF_INVALID_BOF:
            damaged("its workbook does not begin as a workbook does");
        case FREEXL_BIFF_INVALID_SST:
            damaged("its table of shared texts is broken");
        case FREEXL_INVALID_CHARACTER:
            damaged("a text in it is not in the character set the workbook names");
        case FREEXL_UNSUPPORTED_CHARSET:
            throw TableOpenError(TableOpenError::Reason::UnreadableFormat,
                                 "Its texts are in a character set that cannot be read here.");
        case FREEXL_CRAFTED_FILE:
            damaged("its records contradict one another");
        default:
            damaged("its reader reports error " + std::to_string(error));
    }
}

// Why FreeXL could not read one cell, for the message that names the cell.
std::string cellFault(int error) {
    switch (error) {
        case FREEXL_BIFF_ILLEGAL_SST_INDEX:
            return "points at a shared text the workbook does not hold";
        case FREEXL_ILLEGAL_RK_VALUE:
            return "holds a number that cannot be read";
        case FREEXL_INVALID_CHARACTER:
            return "holds a text that is not in the character set the workbook names";
        default:
            return "cannot be read (its reader reports error " + std::to_string(error) + ")";
    }
}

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
    return cell->kind == CellKind::Number ? excelGeneralText(cell->number) : cell->text;
}

CellKind XlsSheet::cellKind(std::size_t row, std::size_t column) const {
    const Cell* cell = find(row, column);
    return cell ? cell->kind : CellKind::Empty;
}

std::optional<double> XlsSheet::cellNumber(std::size_t row, std::size_t column) const {
    const Cell* cell = find(row, column);
    if (!cell || cell->kind != CellKind::Number) return std::nullopt;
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
    auto rc = in.get<std::int32_t>();
    if (rc == kPasswordStatus) needsPassword();
    if (rc == kStructureStatus) damaged(in.text());
    if (rc != FREEXL_OK) refuse(rc);
    biffVersion_ = in.get<std::uint32_t>();
    auto count = in.get<std::uint32_t>();
    for (std::uint32_t s = 0; s < count; ++s) {
        names_.push_back(in.text());
        const std::string sheetName = "the sheet \"" + names_.back() + "\"";
        if (auto selected = in.get<std::int32_t>(); selected != FREEXL_OK) {
            damaged(sheetName + " cannot be read (its reader reports error " +
                    std::to_string(selected) + ")");
        }
        std::vector<std::vector<XlsSheet::Cell>> rows;
        for (;;) {
            auto row = in.get<std::uint32_t>();
            if (row == kEndOfSheet) break;
            XlsSheet::Cell cell;
            cell.column = in.get<std::uint16_t>();
            auto kind = in.get<std::uint8_t>();
            cell.number = in.get<double>();
            std::string text = in.text();
            if (kind == kCellFailed) {
                damaged("the cell " + cellReference(cell.column, row) + " of " + sheetName + " " +
                        cellFault(static_cast<int>(cell.number)));
            }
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
