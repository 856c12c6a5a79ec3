#include "platform/tables/access_database.h"
#include "platform/text/child_limits.h"
#include "platform/text/list_lock.h"

#include <fcntl.h>
#include <mdbtools.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace platform::tables {

// Owns the open database; tables keep it alive while they are open.
class AccessHandle {
  public:
    AccessHandle(MdbHandle* mdb, std::uintmax_t fileBytes) : mdb(mdb), fileBytes(fileBytes) {}
    ~AccessHandle() { mdb_close(mdb); }
    AccessHandle(const AccessHandle&) = delete;
    AccessHandle& operator=(const AccessHandle&) = delete;
    MdbHandle* mdb;
    std::uintmax_t fileBytes;
};

namespace {

bool isAccdb(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    for (char& ch : ext) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return ext == ".ACCDB";
}

// Checks the file's first page before libmdb trusts it: the format's name, a
// version libmdb knows, and a length of whole pages (a file cut short would
// otherwise be read past its end by the page reader's assumptions). Gives the
// file's size.
std::uintmax_t checkHeader(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) cannotRead(errno);
    char header[0x20] = {};
    in.read(header, sizeof header);
    if (in.gcount() == 0) notThisKind("an Access database", "it is empty");
    if (in.gcount() != sizeof header)
        notThisKind("an Access database", "it is too short to be one");
    std::string_view format(header + 4, 15);
    if (format != "Standard Jet DB" && format != "Standard ACE DB")
        notThisKind("an Access database", "");
    auto version = static_cast<unsigned char>(header[0x14]);
    if (version > MDB_VER_ACCDB_2019)
        throw TableOpenError(TableOpenError::Reason::UnreadableFormat,
                             isAccdb(path) ? kAccess2007FormatMessage : kAccessJetFormatMessage);
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    std::uintmax_t page = version == MDB_VER_JET3 ? 2048 : 4096;
    if (ec || size < 2 * page || size % page != 0)
        damaged("it is not made of whole pages (it may be cut short)");
    return size;
}

// What a reading in a child process came to.
struct ChildReading {
    bool finished = false;      // the child ended of itself with status 0
    std::string fault;          // the damage it found, in the program's words
    bool librarySpoke = false;  // libmdb wrote on its standard output or error
};

void setNonBlocking(int fd) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// Reads what a pipe holds now: `any` tells that something came, `kept` (when
// given) keeps the first kilobyte of it.
void drain(int fd, std::string* kept, bool& any) {
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return;
        any = true;
        if (kept && kept->size() < 1024) kept->append(buffer, static_cast<std::size_t>(got));
    }
}

// libmdb reads past its buffers on some damaged files, and tells of what it
// finds wrong in lines and page dumps of its own on standard error and output.
// Whatever it will do with a file is first done in a child process, its memory
// bounded by the file's size and both its standard streams a pipe: when that process dies or runs
// away, the file is refused as one that stopped the reader; the damage the work finds, and whether
// the library said anything at all, come back to the caller, who names it. When the reading
// finished without either, the same reading is safe here and as silent.
ChildReading readInChild(std::string (*work)(const char* path, std::size_t table,
                                             std::uintmax_t fileBytes),
                         const std::filesystem::path& path, std::size_t table,
                         std::uintmax_t fileBytes) {
    auto stopped = [](const std::string& how) {
        throw TableOpenError(TableOpenError::Reason::ReaderStopped,
                             "The file stopped the reader and is likely damaged (" + how + ").");
    };
    int faultPipe[2];
    int errorPipe[2];
    if (::pipe2(faultPipe, O_CLOEXEC) != 0) cannotRead(errno);
    if (::pipe2(errorPipe, O_CLOEXEC) != 0) {
        const int error = errno;
        ::close(faultPipe[0]);
        ::close(faultPipe[1]);
        cannotRead(error);
    }
    // Nothing buffered may be written twice by the child.
    std::fflush(nullptr);
    const pid_t parent = getpid();
    pid_t child = fork();
    if (child < 0) {
        const int error = errno;
        for (int fd : {faultPipe[0], faultPipe[1], errorPipe[0], errorPipe[1]}) ::close(fd);
        cannotRead(error);
    }
    if (child == 0) {
        platform::text::endWithParent(parent);
        platform::text::crashBySignal();
        platform::text::limitReadingChildMemory(fileBytes);
        ::dup2(errorPipe[1], STDOUT_FILENO);
        ::dup2(errorPipe[1], STDERR_FILENO);
        const std::string fault = work(path.c_str(), table, fileBytes);
        std::fflush(nullptr);
        if (fault.empty()) _exit(0);
        ssize_t ignored = ::write(faultPipe[1], fault.data(), fault.size());
        (void)ignored;
        _exit(3);
    }
    ::close(faultPipe[1]);
    ::close(errorPipe[1]);
    setNonBlocking(faultPipe[0]);
    setNonBlocking(errorPipe[0]);
    ChildReading reading;
    bool faultSaid = false;
    auto drainBoth = [&] {
        drain(faultPipe[0], &reading.fault, faultSaid);
        drain(errorPipe[0], nullptr, reading.librarySpoke);
    };
    // A damaged page chain can also send libmdb round in circles: a reading
    // that takes far longer than any real list needs is given up.
    constexpr int kMaxMilliseconds = 20000;
    int status = 0;
    bool waitFailed = false;
    for (int waited = 0;; waited += 5) {
        drainBoth();
        pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) break;
        if (done < 0 && errno != EINTR) {
            waitFailed = true;
            break;
        }
        if (waited >= kMaxMilliseconds) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            ::close(faultPipe[0]);
            ::close(errorPipe[0]);
            stopped("it was still reading after " + std::to_string(kMaxMilliseconds / 1000) +
                    " seconds");
        }
        usleep(5000);
    }
    drainBoth();
    ::close(faultPipe[0]);
    ::close(errorPipe[0]);
    if (waitFailed) return reading;
    if (WIFSIGNALED(status))
        stopped(std::string("it ended with the signal ") + strsignal(WTERMSIG(status)));
    reading.finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return reading;
}

std::vector<MdbCatalogEntry*> userTables(MdbHandle* mdb) {
    std::vector<MdbCatalogEntry*> tables;
    for (unsigned int i = 0; i < mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type == MDB_TABLE && mdb_is_user_table(entry)) tables.push_back(entry);
    }
    return tables;
}

// The counts a table's definition gives, against what a file of its size can
// hold: every column has a descriptor in the definition, and no row can hold
// more columns than the library takes apart; every record has at least its
// two-byte place in a data page's row table. "" when they fit.
std::string countsBeyondFile(const MdbTableDef* table, std::uintmax_t fileBytes) {
    const std::string name = "the table \"" + std::string(table->name) + "\"";
    const std::uintmax_t entry = table->entry->mdb->fmt->tab_col_entry_size;
    if (table->num_cols > MDB_MAX_COLS || table->num_cols * entry > fileBytes)
        return name + " counts " + std::to_string(table->num_cols) +
               " columns, more than its definition can hold";
    if (std::uintmax_t{table->num_rows} * 2 > fileBytes)
        return name + " counts " + std::to_string(table->num_rows) +
               " records, more than a file of " + std::to_string(fileBytes) + " bytes can hold";
    return "";
}

constexpr const char* kDateFormat = "%m/%d/%Y %H:%M:%S";

// Opens the database and reads its catalog as the reader does.
MdbHandle* openWithCatalog(const char* path) {
    MdbHandle* mdb = mdb_open(path, MDB_NOFLAGS);
    if (!mdb) return nullptr;
    mdb_set_date_fmt(mdb, kDateFormat);
    if (!mdb_read_catalog(mdb, MDB_TABLE)) {
        mdb_close(mdb);
        return nullptr;
    }
    return mdb;
}

// The definition and columns of a table, read as the reader reads them, or
// the damage that stops it.
std::string readDefinition(MdbCatalogEntry* entry, std::uintmax_t fileBytes, MdbTableDef** read) {
    const std::string named = "its table catalog names the table \"" +
                              std::string(entry->object_name) + "\", whose definition ";
    MdbTableDef* table = mdb_read_table(entry);
    if (!table) return named + "cannot be read";
    if (std::string fault = countsBeyondFile(table, fileBytes); !fault.empty()) {
        mdb_free_tabledef(table);
        return fault;
    }
    if (!mdb_read_columns(table)) {
        mdb_free_tabledef(table);
        return named + "cannot be read";
    }
    *read = table;
    return "";
}

// In the child: the catalog, and the columns and indexes of every user table
// (the writer reads the indexes), so that what the library says about any of
// them is the catalog's damage. A table the catalog lists without a name, or
// with a definition that cannot be read, is a damaged catalog too: a flipped
// byte there hides or garbles the table.
std::string readCatalog(const char* path, std::size_t, std::uintmax_t fileBytes) {
    MdbHandle* mdb = openWithCatalog(path);
    if (!mdb) _exit(2);
    for (MdbCatalogEntry* entry : userTables(mdb)) {
        if (entry->object_name[0] == '\0') return "its table catalog holds a table without a name";
        MdbTableDef* table = nullptr;
        if (std::string fault = readDefinition(entry, fileBytes, &table); !fault.empty())
            return fault;
        mdb_read_indices(table);
        mdb_free_tabledef(table);
    }
    mdb_close(mdb);
    return "";
}

// In the child: every record of one table, bound as the reader binds them.
std::string readTable(const char* path, std::size_t index, std::uintmax_t fileBytes) {
    MdbHandle* mdb = openWithCatalog(path);
    if (!mdb) _exit(2);
    auto tables = userTables(mdb);
    if (index >= tables.size()) _exit(2);
    MdbTableDef* table = nullptr;
    if (std::string fault = readDefinition(tables[index], fileBytes, &table); !fault.empty())
        return fault;
    std::vector<std::vector<char>> buffers(table->num_cols, std::vector<char>(mdb->bind_size + 1));
    std::vector<int> lengths(table->num_cols);
    for (unsigned int i = 0; i < table->num_cols; ++i)
        mdb_bind_column(table, static_cast<int>(i + 1), buffers[i].data(), &lengths[i]);
    mdb_rewind_table(table);
    while (mdb_fetch_row(table)) {
    }
    mdb_free_tabledef(table);
    mdb_close(mdb);
    return "";
}

}  // namespace

AccessDatabase::AccessDatabase(const std::filesystem::path& path) : path_(path) {
    fileBytes_ = checkHeader(path);
    ChildReading catalog = readInChild(readCatalog, path, 0, fileBytes_);
    if (!catalog.fault.empty()) damaged(catalog.fault);
    if (catalog.librarySpoke) damaged("a page of its table catalog cannot be read");
    if (!catalog.finished) damaged("its table catalog cannot be read");
    MdbHandle* mdb = mdb_open(path.c_str(), MDB_NOFLAGS);
    if (!mdb) damaged("its reader cannot open it");
    handle_ = std::make_shared<AccessHandle>(mdb, fileBytes_);
    // libmdb gives the database password decoded; a file that has one is
    // encrypted in ways libmdb does not read.
    if (mdb->f->db_passwd[0] != '\0')
        throw TableOpenError(TableOpenError::Reason::Password, kAccessPasswordMessage);
    mdb_set_date_fmt(mdb, kDateFormat);
    if (!mdb_read_catalog(mdb, MDB_TABLE)) damaged("its table catalog cannot be read");
    for (MdbCatalogEntry* entry : userTables(mdb)) {
        tableNames_.push_back(entry->object_name);
        entries_.push_back(entry);
    }
}

AccessDatabase::~AccessDatabase() = default;

std::unique_ptr<AccessTable> AccessDatabase::openTable(std::size_t index) const {
    if (index >= entries_.size())
        throw UserError(path_.filename().string() + ": the database has no table " +
                        std::to_string(index + 1));
    const std::string named = "the table \"" + tableNames_[index] + "\"";
    ChildReading reading = readInChild(readTable, path_, index, fileBytes_);
    if (!reading.fault.empty()) damaged(reading.fault);
    if (reading.librarySpoke) damaged("a data page of " + named + " cannot be read");
    if (!reading.finished) damaged(named + " cannot be read");
    MdbTableDef* table = nullptr;
    if (std::string fault =
            readDefinition(static_cast<MdbCatalogEntry*>(entries_[index]), fileBytes_, &table);
        !fault.empty())
        damaged(fault);
    return std::make_unique<AccessTable>(handle_, table, tableNames_[index]);
}

AccessTable::AccessTable(std::shared_ptr<AccessHandle> handle, S_MdbTableDef* table,
                         std::string name)
    : handle_(std::move(handle)), table_(table), name_(std::move(name)) {
    reportedCount_ = table_->num_rows;
    std::size_t bindSize = handle_->mdb->bind_size;
    buffers_.resize(table_->num_cols);
    lengths_.resize(table_->num_cols);
    for (unsigned int i = 0; i < table_->num_cols; ++i) {
        auto* column = static_cast<MdbColumn*>(g_ptr_array_index(table_->columns, i));
        fieldNames_.push_back(column->name);
        binary_.push_back(column->col_type == MDB_OLE);
        wholeNumbers_.push_back(column->col_type == MDB_BYTE || column->col_type == MDB_INT ||
                                column->col_type == MDB_LONGINT);
        // Jet 4 and ACE keep text as UTF-16: the column's size is in bytes.
        int width = 0;
        if (column->col_type == MDB_TEXT)
            width = handle_->mdb->f->jet_version == MDB_VER_JET3 ? column->col_size
                                                                 : column->col_size / 2;
        textWidths_.push_back(width);
        buffers_[i].assign(bindSize + 1, '\0');
        mdb_bind_column(table_, static_cast<int>(i + 1), buffers_[i].data(), &lengths_[i]);
    }
    mdb_rewind_table(table_);
}

AccessTable::~AccessTable() {
    mdb_free_tabledef(table_);
}

bool AccessTable::moveTo(std::size_t record) const {
    auto target = static_cast<std::ptrdiff_t>(record);
    if (target < current_ || (atEnd_ && target <= current_)) {
        mdb_rewind_table(table_);
        current_ = -1;
        atEnd_ = false;
    }
    while (current_ < target && !atEnd_) {
        if (mdb_fetch_row(table_))
            ++current_;
        else
            atEnd_ = true;
    }
    return current_ == target && !atEnd_;
}

bool AccessTable::hasRecord(std::size_t record) const {
    return moveTo(record);
}

std::string AccessTable::field(std::size_t record, std::size_t field) const {
    if (!moveTo(record))
        throw UserError(name_ + ": record " + std::to_string(record + 1) + " is not in the table");
    if (field >= buffers_.size() || binary_[field] || lengths_[field] <= 0) return "";
    std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(lengths_[field]),
                                               buffers_[field].size() - 1);
    return utf8ToWindows1252(std::string_view(buffers_[field].data(), length));
}

}  // namespace platform::tables
