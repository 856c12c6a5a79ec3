#include "platform/tables/access_database.h"
#include "platform/text/list_lock.h"

#include <mdbtools.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace platform::tables {

// Owns the open database; tables keep it alive while they are open.
class AccessHandle {
  public:
    explicit AccessHandle(MdbHandle* mdb) : mdb(mdb) {}
    ~AccessHandle() { mdb_close(mdb); }
    AccessHandle(const AccessHandle&) = delete;
    AccessHandle& operator=(const AccessHandle&) = delete;
    MdbHandle* mdb;
};

namespace {

bool isAccdb(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    for (char& ch : ext) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return ext == ".ACCDB";
}

// Checks the file's first page before libmdb trusts it: the format's name, a
// version libmdb knows, and a length of whole pages (a file cut short would
// otherwise be read past its end by the page reader's assumptions).
void checkHeader(const std::filesystem::path& path) {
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
}

// libmdb reads past its buffers on some damaged files. Whatever it will do with
// a file is first done in a child process: when that process dies or runs
// away, the file is refused as one that stopped the reader, and the program
// goes on; when it fails, false; when it ends well, the same reading is safe
// here.
bool survivesInChild(void (*work)(const char* path, std::size_t table), const char* path,
                     std::size_t table) {
    auto stopped = [](const std::string& how) {
        throw TableOpenError(TableOpenError::Reason::ReaderStopped,
                             "The file stopped the reader and is likely damaged (" + how + ").");
    };
    // Nothing buffered may be written twice by the child.
    std::fflush(nullptr);
    const pid_t parent = getpid();
    pid_t child = fork();
    if (child < 0) cannotRead(errno);
    if (child == 0) {
        platform::text::endWithParent(parent);
        platform::text::crashBySignal();
        work(path, table);
        _exit(0);
    }
    // A damaged page chain can also send libmdb round in circles: a reading
    // that takes far longer than any real list needs is given up.
    constexpr int kMaxMilliseconds = 20000;
    int status = 0;
    for (int waited = 0;; waited += 5) {
        pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) break;
        if (done < 0 && errno != EINTR) return false;
        if (waited >= kMaxMilliseconds) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            stopped("it was still reading after " + std::to_string(kMaxMilliseconds / 1000) +
                    " seconds");
        }
        usleep(5000);
    }
    if (WIFSIGNALED(status))
        stopped(std::string("it ended with the signal ") + strsignal(WTERMSIG(status)));
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::vector<MdbCatalogEntry*> userTables(MdbHandle* mdb) {
    std::vector<MdbCatalogEntry*> tables;
    for (unsigned int i = 0; i < mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type == MDB_TABLE && mdb_is_user_table(entry)) tables.push_back(entry);
    }
    return tables;
}

// In the child: the catalog and the columns of every user table.
void readCatalog(const char* path, std::size_t) {
    MdbHandle* mdb = mdb_open(path, MDB_NOFLAGS);
    if (!mdb || !mdb_read_catalog(mdb, MDB_TABLE)) _exit(2);
    for (MdbCatalogEntry* entry : userTables(mdb)) {
        MdbTableDef* table = mdb_read_table(entry);
        if (table) {
            mdb_read_columns(table);
            mdb_free_tabledef(table);
        }
    }
    mdb_close(mdb);
}

// In the child: every record of one table, bound as the reader binds them.
void readTable(const char* path, std::size_t index) {
    MdbHandle* mdb = mdb_open(path, MDB_NOFLAGS);
    if (!mdb || !mdb_read_catalog(mdb, MDB_TABLE)) _exit(2);
    auto tables = userTables(mdb);
    if (index >= tables.size()) _exit(2);
    MdbTableDef* table = mdb_read_table(tables[index]);
    if (!table || !mdb_read_columns(table)) _exit(2);
    std::vector<std::vector<char>> buffers(table->num_cols, std::vector<char>(mdb->bind_size + 1));
    std::vector<int> lengths(table->num_cols);
    for (unsigned int i = 0; i < table->num_cols; ++i)
        mdb_bind_column(table, static_cast<int>(i + 1), buffers[i].data(), &lengths[i]);
    mdb_rewind_table(table);
    while (mdb_fetch_row(table)) {
    }
    mdb_free_tabledef(table);
    mdb_close(mdb);
}

}  // namespace

AccessDatabase::AccessDatabase(const std::filesystem::path& path) : path_(path) {
    checkHeader(path);
    if (!survivesInChild(readCatalog, path.c_str(), 0)) damaged("its table catalog cannot be read");
    MdbHandle* mdb = mdb_open(path.c_str(), MDB_NOFLAGS);
    if (!mdb) damaged("its reader cannot open it");
    handle_ = std::make_shared<AccessHandle>(mdb);
    // libmdb gives the database password decoded; a file that has one is
    // encrypted in ways libmdb does not read.
    if (mdb->f->db_passwd[0] != '\0')
        throw TableOpenError(TableOpenError::Reason::Password, kAccessPasswordMessage);
    mdb_set_date_fmt(mdb, "%m/%d/%Y %H:%M:%S");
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
    if (!survivesInChild(readTable, path_.c_str(), index))
        damaged("the table \"" + tableNames_[index] + "\" cannot be read");
    MdbTableDef* table = mdb_read_table(static_cast<MdbCatalogEntry*>(entries_[index]));
    if (!table || !mdb_read_columns(table)) {
        if (table) mdb_free_tabledef(table);
        damaged("the table \"" + tableNames_[index] + "\" cannot be read");
    }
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
