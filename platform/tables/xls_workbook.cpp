#include "platform/tables/xls_workbook.h"
#include "platform/text/list_lock.h"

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

namespace platform::tables {

namespace {

// What the reading process sends back: a status, then the workbook.
//   status: i32 (0 = read, else the FreeXL error or kPasswordStatus)
//   version: u32, sheet count: u32, then per sheet its name and its cells as
//   (row u32, column u16, kind u8, number f64, text) until a row of ~0u.
constexpr std::int32_t kPasswordStatus = 1;
constexpr std::uint32_t kEndOfSheet = ~0u;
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
    const void* handle = nullptr;
    int rc = freexl_open(path, &handle);
    unsigned int info = 0;
    if (rc == FREEXL_OK && freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK &&
        info == FREEXL_BIFF_OBFUSCATED)
        rc = kPasswordStatus;
    out.put<std::int32_t>(rc);
    if (rc != FREEXL_OK) return;
    unsigned int version = 8, count = 0;
    freexl_get_info(handle, FREEXL_BIFF_VERSION, &version);
    freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count);
    count = std::min(count, 0xFFFFu);
    out.put<std::uint32_t>(version);
    out.put<std::uint32_t>(count);
    for (unsigned int s = 0; s < count; ++s) {
        const char* name = nullptr;
        freexl_get_worksheet_name(handle, static_cast<unsigned short>(s), &name);
        out.text(name);
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_select_active_worksheet(handle, static_cast<unsigned short>(s)) == FREEXL_OK &&
            freexl_worksheet_dimensions(handle, &rows, &columns) == FREEXL_OK) {
            for (unsigned int r = 0; r < rows && r < 65536; ++r) {
                for (unsigned short c = 0; c < columns; ++c) {
                    FreeXL_CellValue value;
                    if (freexl_get_cell_value(handle, r, c, &value) != FREEXL_OK) continue;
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
    Reader(const std::string& bytes, const std::filesystem::path& path)
        : bytes_(bytes), path_(path) {}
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
        if (bytes_.size() - at_ < size) damaged(path_, "the workbook could not be read to its end");
    }
    const std::string& bytes_;
    const std::filesystem::path& path_;
    std::size_t at_ = 0;
};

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
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) damaged(path, "no pipe for the reading process");
    std::fflush(nullptr);  // nothing buffered may be written twice by the child
    const pid_t parent = getpid();
    pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        damaged(path, "the reading process could not start");
    }
    if (child == 0) {
        platform::text::endWithParent(parent);
        close(fds[0]);
        readInChild(path.c_str(), fds[1]);
        _exit(0);
    }
    close(fds[1]);
    std::string reply;
    char buffer[1 << 16];
    bool runaway = false;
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
            runaway = true;  // out of time: treated like a runaway reply
            break;
        }
        ssize_t got = read(fds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        if (reply.size() + static_cast<std::size_t>(got) > kMaxReplyBytes) {
            runaway = true;
            break;
        }
        reply.append(buffer, static_cast<std::size_t>(got));
    }
    close(fds[0]);
    if (runaway) kill(child, SIGKILL);  // too much or too long
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (runaway || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        damaged(path, "the workbook is damaged (its reader failed on it)");

    Reader in(reply, path);
    auto rc = in.get<std::int32_t>();
    if (rc == kPasswordStatus) damaged(path, "the workbook is protected by a password");
    if (rc != FREEXL_OK)
        damaged(path, "not a readable Excel workbook (FreeXL " + std::to_string(rc) + ")");
    biffVersion_ = in.get<std::uint32_t>();
    auto count = in.get<std::uint32_t>();
    for (std::uint32_t s = 0; s < count; ++s) {
        names_.push_back(utf8ToWindows1252(in.text()));
        std::vector<std::vector<XlsSheet::Cell>> rows;
        for (;;) {
            auto row = in.get<std::uint32_t>();
            if (row == kEndOfSheet) break;
            XlsSheet::Cell cell;
            cell.column = in.get<std::uint16_t>();
            auto kind = in.get<std::uint8_t>();
            cell.number = in.get<double>();
            std::string text = in.text();
            if (row >= 65536 || kind > static_cast<std::uint8_t>(CellKind::Date))
                damaged(path, "the workbook could not be read");
            cell.kind = static_cast<CellKind>(kind);
            cell.text = cell.kind == CellKind::Date ? text : utf8ToWindows1252(text);
            if (rows.size() <= row) rows.resize(row + 1);
            if (!rows[row].empty() && rows[row].back().column >= cell.column)
                damaged(path, "the workbook could not be read");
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
