/*
 * Changes one sheet of an .xls workbook by handing the work to a separate Java program, and checks
 * its output before the original is replaced. The writer first reads the whole workbook through
 * XlsWorkbook, refusing older formats and a missing Java or jar before anything changes. It then
 * keeps cell edits in a map and a row order checked by the helper. save() turns these into a
 * tab-separated request file beside the working copy and runs the helper on it. It then reads the
 * copy back and compares every checked cell against the expected result before handing over to the
 * file replacement.
 */
#include "platform/tables/xls_writer.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <numeric>

#include "platform/shell/shell.h"
#include "platform/text/errors.h"
#include "platform/text/replace_file.h"

namespace platform::tables {

namespace fs = std::filesystem;

namespace {

// The exit status run() reads as the helper refusing the request rather than failing; run() then
// returns the helper's reason instead of throwing.
constexpr int kRefused = 3;

bool executable(const fs::path& p) {
    return !p.empty() && ::access(p.c_str(), X_OK) == 0 && !fs::is_directory(p);
}

// Splits PATH on ':' and tries each folder in order. Because the loop runs while start equals the
// length, a trailing empty segment is tried too. An unset PATH falls back to "/usr/bin:/bin". A
// miss returns an empty string, which executable() rejects.
std::string findOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string all = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= all.size()) {
        std::size_t end = all.find(':', start);
        if (end == std::string::npos) end = all.size();
        fs::path candidate = fs::path(all.substr(start, end - start)) / program;
        if (executable(candidate)) return candidate.string();
        start = end + 1;
    }
    return "";
}

// Backslash is doubled before tab, newline and carriage return become escapes, so each cell stays
// on one tab-separated line and the escapes can be undone without ambiguity: a tab inside
// "a<tab>b" is written as backslash-t.
std::string escaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The request for the helper, beside the working copy and named after it, so
// that no temporary folder is needed and the next save removes a request a
// killed run left, with its copy. Only this user can read it: it holds list
// data.
class RequestFile {
  public:
    RequestFile(const fs::path& copy, const std::string& bytes)
        : path_(fs::path(copy).concat(".req")) {
        // O_EXCL makes the open fail if a file of that name already exists, instead of writing
        // into it; 0600 keeps it to this user.
        const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) fail(errno, false);
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
            // A write interrupted by a signal is retried. A short write only advances `done`, so
            // the rest is written on the next pass.
            if (wrote < 0 && errno == EINTR) continue;
            if (wrote <= 0) {
                // A write that returns zero bytes has no errno of its own and is reported as a
                // full disk.
                const int error = wrote < 0 ? errno : ENOSPC;
                ::close(fd);
                fail(error, true);
            }
            done += static_cast<std::size_t>(wrote);
        }
        if (::close(fd) != 0) fail(errno, true);
        // Set only once the file is complete. A throw from the constructor skips the destructor,
        // so fail() removes the partly written file itself.
        made_ = true;
    }
    ~RequestFile() {
        std::error_code ec;
        if (made_) fs::remove(path_, ec);
    }
    RequestFile(const RequestFile&) = delete;
    RequestFile& operator=(const RequestFile&) = delete;
    const fs::path& path() const { return path_; }

  private:
    [[noreturn]] void fail(int error, bool made) {
        std::error_code ignored;
        if (made) fs::remove(path_, ignored);
        throw UserError("the changes for the workbook writer could not be written beside it (" +
                        platform::text::whyNotWritten(error, path_) + ").");
    }
    fs::path path_;
    bool made_ = false;
};

// The helper's reason for a failure or refusal, from what it wrote on its
// standard error: its own line, without what the virtual machine or the
// library may have written around it (warnings, a trace, an exception's
// class), which says nothing to the person whose list it is.
std::string helperReason(const std::string& errorOutput) {
    std::size_t start = 0;
    while (start < errorOutput.size()) {
        std::size_t end = errorOutput.find('\n', start);
        if (end == std::string::npos) end = errorOutput.size();
        std::string line = errorOutput.substr(start, end - start);
        start = end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        // Lines that look like Java's own output are skipped. For "WARNING: x\nNo room left\n" the
        // result is "No room left", the first remaining non-empty line.
        const bool java =
            line.find("Exception") != std::string::npos ||
            line.find("Error:") != std::string::npos || line.find("java.") != std::string::npos ||
            line.find("org.apache") != std::string::npos ||
            line.find("VM warning") != std::string::npos || line.starts_with("\tat ") ||
            line.starts_with("WARNING") || line.starts_with("Caused by");
        if (!line.empty() && !java) return line;
    }
    return "";
}

}  // namespace

// ZV_JAVA overrides the search of PATH, and javaNamed records that it did, so the constructor can
// name the variable when the program it names cannot run.
XlsWriter::Helper XlsWriter::defaultHelper() {
    Helper h;
    const char* java = std::getenv("ZV_JAVA");
    h.java = java ? java : findOnPath("java");
    h.javaNamed = java != nullptr;
    std::error_code ec;
    // The jar is first looked for next to the running executable. If that link cannot be read or
    // no jar is there, the build-time path is used when one was compiled in.
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    fs::path jar = self.parent_path() / "XlsWrite.jar";
#ifdef ZV_XLS_WRITE_JAR
    if (ec || !fs::exists(jar)) jar = ZV_XLS_WRITE_JAR;
#endif
    h.classPath = jar.string();
#ifdef ZV_POI_CLASSPATH
    // The jar always comes first in the class path; the constructor relies on this when it takes
    // the text before the first ':' as the jar to check.
    h.classPath.append(":").append(ZV_POI_CLASSPATH);
#endif
    return h;
}

XlsWriter::XlsWriter(const fs::path& path, std::size_t sheetIndex, Helper helper)
    : path_(path), sheetIndex_(sheetIndex), helper_(std::move(helper)) {
    // The whole workbook is read here, so a damaged file fails (with TableOpenError) before any
    // Java check.
    book_ = std::make_unique<XlsWorkbook>(path);
    if (book_->olderThanExcel97()) {
        throw WorkbookNotWritable("The workbook " + path.filename().string() +
                                      " was saved in a format older than Excel 97, which cannot be "
                                      "written here.",
                                  Beep::Exclamation);
    }
    // Checked before the general test so that a ZV_JAVA naming a bad program gets its own message
    // rather than "Java is not installed".
    if (!executable(helper_.java) && helper_.javaNamed) {
        throw WorkbookNotWritable("ZV_JAVA names \"" + helper_.java +
                                      "\", which is not a program that can be run here, and Java "
                                      "is needed to write workbooks in the Excel 97-2003 format "
                                      "(.xls).",
                                  Beep::Exclamation);
    }
    if (!executable(helper_.java)) {
        throw WorkbookNotWritable(
            "Java is not installed, and it is needed to write workbooks in the "
            "Excel 97-2003 format (.xls).",
            Beep::Exclamation);
    }
    // For "dir/XlsWrite.jar:lib/a.jar" this checks "dir/XlsWrite.jar"; only the jar is checked,
    // not the libraries after it.
    const std::string jar = helper_.classPath.substr(0, helper_.classPath.find(':'));
    if (!fs::exists(jar)) {
        throw WorkbookNotWritable("The workbook writer " + jar + " is missing.", Beep::Exclamation);
    }
    // `sheet_` points into `book_`, which this writer owns, so it stays valid as long as the
    // writer does.
    sheet_ = &book_->sheet(sheetIndex);
}

std::vector<std::string> XlsWriter::fieldNames() const {
    std::vector<std::string> names;
    if (recordCount() == 0) return names;
    // Read through field(), so a pending edit to row 0 shows in the names before it is saved.
    for (std::size_t c = 0; c < fieldCount(); ++c) names.push_back(field(0, c));
    return names;
}

// A pending edit at this position wins over the value read from the workbook. Edits are keyed by
// the row numbers before any reorder, which is how save()'s check looks them up.
std::string XlsWriter::current(std::size_t row, std::size_t column) const {
    auto it = cells_.find({row, column});
    return it != cells_.end() ? it->second : sheet_->field(row, column);
}

std::string XlsWriter::field(std::size_t record, std::size_t column) const {
    return current(record, column);
}

void XlsWriter::setField(std::size_t record, std::size_t column, const std::string& value) {
    // Excel's own limits for this format.
    if (record >= 65536 || column >= 256) {
        throw UserError(path_.filename().string() + " has no cell at row " +
                            std::to_string(record + 1) + ", column " + std::to_string(column + 1) +
                            ".",
                        Beep::Exclamation);
    }
    // A later edit of the same cell replaces the earlier one. The map's order by row, then column,
    // is the order of the request lines.
    cells_[{record, column}] = value;
}

std::string XlsWriter::run(const std::vector<std::string>& args) const {
    // No performance data: the virtual machine would keep them in the
    // temporary folder, which the writer does not need. One collector: on a
    // run this short the parallel one's threads cost more than they save,
    // and it keeps about half the memory.
    std::vector<std::string> argv{
        helper_.java, "-Djava.awt.headless=true", "-XX:-UsePerfData", "-XX:+UseSerialGC",
        "-cp",        helper_.classPath,          "XlsWrite"};
    argv.insert(argv.end(), args.begin(), args.end());
    // Arguments are passed as separate strings to runProgram, with the timeout from Helper.
    platform::shell::RunResult r = platform::shell::runProgram(argv, helper_.timeout);
    // Taken before the status checks so every outcome below can quote the helper's own line.
    const std::string why = helperReason(r.errorOutput);
    if (!r.started) throw UserError("the workbook writer could not be started.");
    if (r.timedOut) throw UserError("the workbook writer took too long and was stopped.");
    // A refusal is returned, not thrown, so the caller can word it. With no line from the helper,
    // a generic reason stands in.
    if (r.exitStatus == kRefused) return why.empty() ? "rows that cannot move" : why;
    // A status of -1 is read as a run that ended without exiting normally.
    if (r.exitStatus == -1) {
        throw UserError(
            "the workbook writer was stopped before it finished (it was killed or "
            "crashed)" +
            (why.empty() ? "" : ": " + why) + ".");
    }
    if (r.exitStatus != 0) {
        // The helper says a full disk in the system's words: said in the
        // program's, with the folder, as every writer says it.
        for (const int full : {ENOSPC, EDQUOT}) {
            // Matches the system's own text for a full disk or exhausted quota inside the helper's
            // line, then reports it with the file's folder, as other write failures are reported.
            if (why.find(std::strerror(full)) != std::string::npos) {
                throw UserError("the workbook writer could not write the new workbook (" +
                                platform::text::whyNotWritten(full, path_) + ").");
            }
        }
        throw UserError("the workbook writer failed" + (why.empty() ? "" : " (" + why + ")") + ".");
    }
    return "";
}

void XlsWriter::reorderRows(std::size_t first, const std::vector<std::size_t>& order) {
    std::vector<bool> seen(order.size(), false);
    for (std::size_t r : order) {
        // Checks that `order` holds each row from first to first + size - 1 exactly once. With
        // first 2, {3, 2, 4} passes and {2, 2, 4} fails on the second 2. `r < first` is tested
        // first so the unsigned subtraction cannot wrap.
        if (r < first || r - first >= order.size() || seen[r - first])
            throw std::invalid_argument("reorderRows: not a permutation of the rows");
        seen[r - first] = true;
    }
    // An empty order returns only after the check above and leaves any order stored earlier in
    // place.
    if (order.empty()) return;
    std::string refusal = run({"--check", path_.string(), std::to_string(sheetIndex_),
                               std::to_string(first), std::to_string(first + order.size() - 1)});
    if (!refusal.empty()) {
        throw UserError("the rows cannot move whole (" + refusal + ")", Beep::Exclamation);
    }
    // Stored only after the helper agrees, and it replaces any earlier order rather than combining
    // with it.
    orderFirst_ = first;
    order_ = order;
}

void XlsWriter::save() {
    // One "C<tab>row<tab>column<tab>text" line per edit and one "O<tab>first<tab>list" line. With
    // an edit "x" at (0,1) and order {3,2} from row 2, the request is "C 0 1 x" then "O 2 3,2",
    // tab-separated.
    std::string request;
    for (const auto& [at, text] : cells_) {
        request += "C\t" + std::to_string(at.first) + "\t" + std::to_string(at.second) + "\t" +
                   escaped(text) + "\n";
    }
    if (!order_.empty()) {
        request += "O\t" + std::to_string(orderFirst_) + "\t";
        for (std::size_t k = 0; k < order_.size(); ++k) {
            if (k) request += ',';
            request += std::to_string(order_[k]);
        }
        request += "\n";
    }
    auto make = [&](const fs::path& copy) {
        // The request file lasts only for this helper run; its destructor removes it.
        const RequestFile requests(copy, request);
        std::string refusal = run(
            {path_.string(), copy.string(), std::to_string(sheetIndex_), requests.path().string()});
        if (!refusal.empty()) throw UserError("the rows could not be moved: " + refusal + ".");
    };
    auto check = [&](const fs::path& copy) {
        // Every cell at the row it should have moved to: the written values,
        // the row order and the cells left alone.
        XlsWorkbook written(copy);
        SheetSource& after = written.sheet(sheetIndex_);
        const std::size_t rows = recordCount();
        const std::size_t columns = fieldCount();
        // source[r] is the original row whose contents written row r must hold. For first 2 and
        // order {3,2} it is {0, 1, 3, 2, ...}, so written row 2 is compared with original row 3.
        std::vector<std::size_t> source(rows);
        std::iota(source.begin(), source.end(), 0);
        for (std::size_t k = 0; k < order_.size(); ++k) source[orderFirst_ + k] = order_[k];
        std::size_t lastWritten = 0;
        for (const auto& [at, text] : cells_) lastWritten = std::max(lastWritten, at.second);
        // Columns run at least to the last edited column, so a value written beyond the sheet's
        // width is checked too. With no edits, lastWritten stays 0.
        const std::size_t checkedColumns = std::max(columns, lastWritten + 1);
        if (after.recordCount() < rows)
            throw UserError("the written workbook has fewer rows than the original.");
        for (std::size_t r = 0; r < rows; ++r) {
            for (std::size_t c = 0; c < checkedColumns; ++c) {
                if (after.field(r, c) != current(source[r], c)) {
                    throw UserError("the written workbook reads back differently at row " +
                                    std::to_string(r + 1) + ", column " + std::to_string(c + 1) +
                                    ".");
                }
            }
        }
    };
    // The original workbook is not touched by make or check; both work on the copy passed to them.
    platform::text::replaceWithCheckedCopy(path_, make, check, beforeReplace_);
}

}  // namespace platform::tables
