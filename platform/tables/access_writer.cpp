/*
 * Collects field changes for one Access table and writes them into a copy of the database with
 * libmdb. The constructor reads the table through AccessDatabase to get its records, and through a
 * separate libmdb handle to get each column's type, size, index membership and empty-text rule.
 * setField turns each value into the bytes the file stores and the text the reader should give
 * back, and field shows pending values ahead of stored ones. save forks a child that binds only
 * the changed columns and repacks each changed row in place; the parent then reads every written
 * value back from the copy.
 */
#include "platform/tables/access_writer.h"
#include "platform/text/child_limits.h"
#include "platform/text/list_lock.h"

#include <fcntl.h>
#include <mdbtools.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/tables/xls_sheet.h"
#include "platform/text/errors.h"
#include "platform/text/replace_file.h"

namespace platform::tables {

namespace fs = std::filesystem;

// What the writer keeps of each column, taken from libmdb's own column definition of the table.
struct AccessTableWriter::Column {
    std::string name;
    int type = 0;
    int size = 0;  // bytes in the row
    bool indexed = false;
    // Stays true unless the column's AllowZeroLength property reads "no", "0" or "false" in any
    // letter case; setField then stores " " in place of "".
    bool allowZeroLength = true;
};

namespace {

bool isText(int type) {
    return type == MDB_TEXT;
}
bool isWholeNumber(int type) {
    return type == MDB_BYTE || type == MDB_INT || type == MDB_LONGINT;
}

// A column type as Access names it in a table's design.
std::string accessTypeName(int type) {
    switch (type) {
        case MDB_BOOL:
            return "Yes/No";
        case MDB_BYTE:
            return "Byte";
        case MDB_INT:
            return "Integer";
        case MDB_LONGINT:
            return "Long Integer";
        case MDB_MONEY:
            return "Currency";
        case MDB_FLOAT:
            return "Single";
        case MDB_DOUBLE:
            return "Double";
        case MDB_DATETIME:
            return "Date/Time";
        case MDB_BINARY:
            return "Binary";
        case MDB_TEXT:
            return "Text";
        case MDB_OLE:
            return "OLE Object";
        case MDB_MEMO:
            return "Memo";
        case MDB_REPID:
            return "Replication ID";
        case MDB_NUMERIC:
            return "Decimal";
        case MDB_COMPLEX:
            return "Attachment";
        default:
            return "type " + std::to_string(type);
    }
}

// Windows-1252 bytes as UTF-16LE, the text encoding of Jet 4 and ACE files.
std::string utf16le(const std::string& bytes) {
    // Example: byte 0xE9 becomes UTF-8 C3 A9; the lead byte gives more = 1 and cp = 0xC3 & 0x1F =
    // 3, then (3 << 6) | 0x29 = 0xE9, written low byte first as E9 00.
    const std::string utf8 = windows1252ToUtf8(bytes);
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        auto c = static_cast<unsigned char>(utf8[i]);
        unsigned cp = c;
        int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (more) cp = c & (0x3F >> more);
        ++i;
        for (int k = 0; k < more && i < utf8.size(); ++k, ++i)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3F);
        // A code point beyond 16 bits has no single UTF-16 unit in this loop and is written as
        // '?'.
        if (cp > 0xFFFF) cp = '?';
        out += static_cast<char>(cp & 0xFF);
        out += static_cast<char>(cp >> 8);
    }
    return out;
}

// Opens the table in a database; in the child process of the save.
MdbTableDef* openTableIn(MdbHandle* mdb, std::size_t index) {
    // The index counts only user tables in catalog order, the positions AccessDatabase addresses
    // tables by, so both handles reach the same table.
    if (!mdb_read_catalog(mdb, MDB_TABLE)) return nullptr;
    std::size_t n = 0;
    for (unsigned int i = 0; i < mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type != MDB_TABLE || !mdb_is_user_table(entry)) continue;
        if (n++ != index) continue;
        MdbTableDef* table = mdb_read_table(entry);
        if (!table) return nullptr;
        if (!mdb_read_columns(table)) {
            mdb_free_tabledef(table);
            return nullptr;
        }
        // Indexes are read so the constructor can mark which columns are index keys.
        mdb_read_indices(table);
        return table;
    }
    return nullptr;
}

// The row just fetched gets the bound columns' new bytes, the way the library
// updates a row, except that a field that was empty (NULL) is no longer so.
// Returns the reason when the row cannot be changed.
std::string updateRow(MdbTableDef* table) {
    // The row just fetched is cur_row - 1, since mdb_fetch_row has already moved cur_row past it.
    MdbHandle* mdb = table->entry->mdb;
    // The fields array below has room for 256 columns, so a wider table is refused before the row
    // is cracked.
    if (table->num_cols > 256) return "the table has more than 256 columns";
    int start = 0;
    size_t oldSize = 0;
    if (mdb_find_row(mdb, static_cast<int>(table->cur_row) - 1, &start, &oldSize) != 0)
        return "a row could not be found on its page";
    // Only the low 12 bits of what mdb_find_row gave are used as the row's offset in the page.
    start &= 0x0FFF;
    MdbField fields[256];
    std::memset(fields, 0, sizeof fields);
    int count = mdb_crack_row(table, start, oldSize, fields);
    if (count <= 0 || static_cast<unsigned int>(count) != table->num_cols)
        return "a row could not be taken apart";
    for (int i = 0; i < count; ++i) {
        auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
        // Unbound columns keep the values mdb_crack_row took from the old row, so only the changed
        // columns differ when the row is packed again.
        if (!col->bind_ptr) continue;
        fields[i].value = col->bind_ptr;
        fields[i].siz = *col->len_ptr;
        fields[i].is_null = 0;
    }
    static unsigned char row[16384];
    int newSize = mdb_pack_row(table, row, static_cast<unsigned int>(count), fields);
    if (newSize <= 0) return "a row could not be put together";
    // The new row may grow only into the page's free space plus the room the old row held; it is
    // replaced on the same page.
    if (newSize > static_cast<int>(oldSize) + mdb_pg_get_freespace(mdb))
        return "a row no longer fits on its page";
    if (mdb_replace_row(table, static_cast<int>(table->cur_row) - 1, row, newSize) != 0)
        return "a page could not be written";
    return "";
}

}  // namespace

AccessTableWriter::AccessTableWriter(const fs::path& path, std::size_t tableIndex)
    : path_(path), tableIndex_(tableIndex) {
    // records_ counts the records hasRecord finds, not the count the definition reports, so the
    // writer covers exactly the records the reader can walk.
    database_ = std::make_unique<AccessDatabase>(path);
    table_ = database_->openTable(tableIndex);
    while (table_->hasRecord(records_)) ++records_;
    // Types, sizes, indexes and the empty-text rule, from a handle of our own.
    MdbHandle* mdb = mdb_open(path.c_str(), MDB_NOFLAGS);
    if (!mdb) throw UserError(path.filename().string() + ": the database cannot be opened.");
    // Jet 3 stores text as one byte per character; the other formats use UTF-16LE. This decides
    // both fieldCapacity and the bytes setField stores.
    jet3_ = IS_JET3(mdb);
    MdbTableDef* table = openTableIn(mdb, tableIndex);
    if (!table) {
        mdb_close(mdb);
        throw UserError(path.filename().string() + ": the table cannot be read.");
    }
    for (unsigned int i = 0; i < table->num_cols; ++i) {
        auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
        Column c;
        c.name = col->name;
        c.type = col->col_type;
        c.size = col->col_size;
        if (const char* zero = mdb_col_get_prop(col, "AllowZeroLength")) {
            std::string v = zero;
            for (char& ch : v) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            c.allowZeroLength = !(v == "no" || v == "0" || v == "false");
        }
        columns_.push_back(c);
    }
    for (unsigned int i = 0; table->indices && i < table->indices->len; ++i) {
        auto* idx = static_cast<MdbIndex*>(g_ptr_array_index(table->indices, i));
        for (unsigned int k = 0; k < idx->num_keys && k < MDB_MAX_IDX_COLS; ++k) {
            // key_col_num is 1-based; a number outside the columns is ignored.
            int col = idx->key_col_num[k];
            if (col >= 1 && static_cast<std::size_t>(col) <= columns_.size())
                columns_[static_cast<std::size_t>(col - 1)].indexed = true;
        }
    }
    mdb_free_tabledef(table);
    mdb_close(mdb);
    // Each column starts with empty vectors; they are sized to records_ only when the first value
    // is set for that column.
    stored_.resize(columns_.size());
    expected_.resize(columns_.size());
    set_.resize(columns_.size());
}

AccessTableWriter::~AccessTableWriter() = default;

std::string AccessTableWriter::field(std::size_t record, std::size_t column) const {
    // An empty set_ entry means the column is untouched, so the reader's value is returned.
    if (column < set_.size() && !set_[column].empty() && set_[column][record])
        return expected_[column][record];
    return table_->field(record, column);
}

std::size_t AccessTableWriter::fieldCapacity(std::size_t column) const {
    if (column >= columns_.size()) return 0;
    const Column& c = columns_[column];
    // Example: a Jet 4 Text column with col_size 100 holds 50 characters, and in Jet 3 the same
    // size holds 100. Whole numbers get the digit count of their largest value: 255, 32767 or
    // 2147483647.
    if (isText(c.type)) return static_cast<std::size_t>(jet3_ ? c.size : c.size / 2);
    if (isWholeNumber(c.type)) return c.type == MDB_BYTE ? 3 : c.type == MDB_INT ? 5 : 10;
    return 0;
}

std::string AccessTableWriter::unwritableType(std::size_t column) const {
    if (column >= columns_.size()) return "";
    const int type = columns_[column].type;
    return isText(type) || isWholeNumber(type) ? "" : accessTypeName(type);
}

void AccessTableWriter::setField(std::size_t record, std::size_t column, const std::string& value) {
    if (record >= records_ || column >= columns_.size()) {
        throw UserError(table_->name() + " has no record " + std::to_string(record + 1) +
                            " field " + std::to_string(column + 1) + ".",
                        Beep::Exclamation);
    }
    const Column& c = columns_[column];
    auto refuse = [&](const std::string& why) {
        throw UserError("The field " + c.name + " of the table " + table_->name() + " " + why,
                        Beep::Exclamation);
    };
    if (c.indexed) refuse("is part of an index, which cannot be changed here.");
    std::string bytes, expected;
    if (isText(c.type)) {
        // expected is Windows-1252, one byte per character, so its size is compared directly with
        // the character capacity.
        expected = value.empty() && !c.allowZeroLength ? " " : value;
        if (expected.size() > fieldCapacity(column)) {
            refuse("holds " + std::to_string(fieldCapacity(column)) + " characters; " +
                   std::to_string(expected.size()) + " are needed.");
        }
        bytes = jet3_ ? expected : utf16le(expected);
    } else if (isWholeNumber(c.type)) {
        // Spaces on both sides are trimmed, and signs, other characters and more than 10 digits
        // are refused. So negative numbers cannot be written, and stoull never sees a number it
        // cannot hold.
        std::string digits = value;
        while (!digits.empty() && digits.front() == ' ') digits.erase(0, 1);
        while (!digits.empty() && digits.back() == ' ') digits.pop_back();
        bool allDigits = !digits.empty() && digits.size() <= 10;
        for (char ch : digits)
            allDigits = allDigits && std::isdigit(static_cast<unsigned char>(ch));
        if (!allDigits) refuse("holds numbers, and \"" + value + "\" is none.");
        unsigned long long n = std::stoull(digits);
        const int size = c.type == MDB_BYTE ? 1 : c.type == MDB_INT ? 2 : 4;
        const unsigned long long limit = c.type == MDB_BYTE  ? 255
                                         : c.type == MDB_INT ? 32767
                                                             : 2147483647;
        if (n > limit) refuse("holds numbers up to " + std::to_string(limit) + ".");
        // Bytes are little-endian and sized by type: 300 in an Integer column becomes 0x2C 0x01.
        for (int i = 0; i < size; ++i) bytes += static_cast<char>((n >> (8 * i)) & 0xFF);
        // The expected text drops leading zeros ("007" becomes "7"), since the number is what the
        // reader returns.
        expected = std::to_string(n);
    } else {
        refuse("is of the type " + unwritableType(column) + ", which cannot be written here.");
    }
    // The first value for a column sizes its vectors to every record. Once a column has one value,
    // save requires a value for each of its records.
    if (set_[column].empty()) {
        set_[column].assign(records_, false);
        stored_[column].resize(records_);
        expected_[column].resize(records_);
    }
    set_[column][record] = true;
    stored_[column][record] = std::move(bytes);
    expected_[column][record] = std::move(expected);
}

void AccessTableWriter::save() {
    // libmdb reads past its buffers on some damaged files and writes where it
    // is told: the update runs in a child process on the copy, and only its
    // exit status and reason come back.
    auto update = [&](const fs::path& copy) {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) throw UserError("the update could not be started.");
        // Flushing before fork keeps buffered output from being written by both processes.
        std::fflush(nullptr);
        const pid_t parent = ::getpid();
        pid_t child = ::fork();
        if (child < 0) {
            ::close(pipeFds[0]);
            ::close(pipeFds[1]);
            throw UserError("the update could not be started.");
        }
        if (child == 0) {
            platform::text::endWithParent(parent);
            ::close(pipeFds[0]);
            std::error_code sizeUnknown;
            const std::uintmax_t copyBytes = fs::file_size(copy, sizeUnknown);
            // The copy's size is handed to the memory limit, or 0 when the size cannot be read.
            platform::text::limitReadingChildMemory(sizeUnknown ? 0 : copyBytes);
            // The library's own lines would reach the person; its refusals
            // come back through the pipe in the program's words.
            const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
            if (quiet >= 0) {
                ::dup2(quiet, STDOUT_FILENO);
                ::dup2(quiet, STDERR_FILENO);
            }
            auto fail = [&](const std::string& why) {
                ssize_t ignored = ::write(pipeFds[1], why.data(), why.size());
                (void)ignored;
                // _exit ends the child without running exit handlers or flushing the streams it
                // shares with the parent; status 3 marks a refusal whose reason is in the pipe.
                _exit(3);
            };
            MdbHandle* mdb = mdb_open(copy.c_str(), MDB_WRITABLE);
            if (!mdb) fail("the copy of the database could not be opened for writing");
            MdbTableDef* table = openTableIn(mdb, tableIndex_);
            if (!table) fail("the table could not be read in the copy");
            std::vector<std::vector<char>> buffers(columns_.size());
            std::vector<int> lengths(columns_.size(), 0);
            for (std::size_t c = 0; c < columns_.size(); ++c) {
                if (set_[c].empty()) continue;
                // Each bound buffer holds the library's bind_size plus 16384 bytes; every stored
                // value is copied into it whole.
                buffers[c].assign(static_cast<std::size_t>(mdb->bind_size) + 16384, '\0');
                mdb_bind_column(table, static_cast<int>(c + 1), buffers[c].data(), &lengths[c]);
            }
            mdb_rewind_table(table);
            // Rows are fetched from the rewound table in the walk order the reader uses, so row r
            // here is the record r that setField was given.
            for (std::size_t r = 0; r < records_; ++r) {
                if (!mdb_fetch_row(table)) fail("the copy has fewer records than the table");
                bool any = false;
                for (std::size_t c = 0; c < columns_.size(); ++c) {
                    if (set_[c].empty()) continue;
                    if (!set_[c][r]) {
                        fail("record " + std::to_string(r + 1) + " has no value for every field");
                    }
                    const std::string& b = stored_[c][r];
                    std::memcpy(buffers[c].data(), b.data(), b.size());
                    lengths[c] = static_cast<int>(b.size());
                    any = true;
                }
                // Rows with no changed column are left as the library read them.
                if (!any) continue;
                std::string why = updateRow(table);
                if (!why.empty()) fail(why + " (record " + std::to_string(r + 1) + ")");
            }
            mdb_free_tabledef(table);
            mdb_close(mdb);
            _exit(0);
        }
        ::close(pipeFds[1]);
        std::string why;
        char buffer[512];
        ssize_t n;
        while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
            why.append(buffer, static_cast<std::size_t>(n));
        ::close(pipeFds[0]);
        int status = 0;
        // waitpid is retried when a signal interrupts it.
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        // A crash or a non-zero exit fails the save; the child's reason is used when it sent one.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            throw UserError(why.empty() ? "the database library failed while writing." : why + ".");
    };
    auto check = [&](const fs::path& copy) {
        // The copy is read back through the same reader the program uses, so a value counts as
        // written only if it reads back exactly as expected_ holds it.
        AccessDatabase written(copy);
        auto after = written.openTable(tableIndex_);
        for (std::size_t r = 0; r < records_; ++r) {
            if (!after->hasRecord(r)) throw UserError("the written table lost records.");
            for (std::size_t c = 0; c < columns_.size(); ++c) {
                if (set_[c].empty()) continue;
                if (after->field(r, c) != expected_[c][r]) {
                    throw UserError("the written table reads back differently in record " +
                                    std::to_string(r + 1) + ", field " + columns_[c].name + ".");
                }
            }
        }
        // A record at position records_ means the copy now walks further than the original did.
        if (after->hasRecord(records_)) throw UserError("the written table gained records.");
    };
    // The first callable builds the copy from the original and applies the update; check is handed
    // over to judge the copy, together with beforeReplace_.
    platform::text::replaceWithCheckedCopy(
        path_,
        [&](const fs::path& copy) {
            platform::text::copyOriginal(path_, copy);
            update(copy);
        },
        check, beforeReplace_);
}

}  // namespace platform::tables
