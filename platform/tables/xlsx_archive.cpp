/*
 * Opens .xlsx workbooks as zip archives through libzip, reads their parts under size limits, and
 * saves a changed set of parts. Opening fails with a reason chosen from libzip's error code, and a
 * file libzip does not take for a zip archive has its first bytes examined to say what it is
 * instead. Reading compares the bytes actually inflated with the sizes the archive states. Saving
 * copies the original, replaces or removes parts in the copy, and reads every written part back
 * through read() before the copy may replace the workbook.
 */
#include "platform/tables/xlsx_archive.h"

#include <zip.h>

#include <cerrno>
#include <random>
#include <system_error>

#include "platform/tables/xls_sheet.h"
#include "platform/tables/xls_structure.h"
#include "platform/text/replace_file.h"
#include "platform/text/text_list.h"

namespace platform::tables {

namespace {

// Why a file that libzip would not open as an archive is no workbook.
[[noreturn]] void refuseNoZip(const std::filesystem::path& path) {
    std::string bytes;
    try {
        bytes = platform::text::readFileBytes(path);
    } catch (const UserError& e) {
        throw TableOpenError(TableOpenError::Reason::Unreadable, e.what());
    }
    if (bytes.empty()) notThisKind("an Excel workbook", "it is empty");
    // A zip local-file signature at the start shows the file began as a zip archive, so its
    // unreadable directory is reported as damage rather than a different kind of file.
    if (bytes.starts_with("PK\x03\x04"))
        damaged("its zip archive has lost its directory (the file may be cut short)");
    // A compound file is told apart by whether it holds an EncryptedPackage stream: one that does
    // is asked for a password, any other is reported as the older binary format.
    if (bytes.starts_with(kCompoundFileSignature)) {
        // A workbook saved with a password is a compound file holding the
        // encrypted package.
        if (compoundFileHolds(bytes, "EncryptedPackage")) needsPassword();
        notThisKind("an .xlsx workbook", "it is in an older format, such as that of Excel 97-2003");
    }
    notThisKind("an Excel workbook", "it is no zip archive, as an .xlsx file is");
}

}  // namespace

XlsxArchive::XlsxArchive(const std::filesystem::path& path) : path_(path) {
    int error = 0;
    // ZIP_CHECKCONS asks libzip to check the archive's consistency when opening, so a damaged
    // archive is refused here rather than while a part is read.
    archive_ = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (archive_) return;
    zip_error_t ze;
    zip_error_init_with_code(&ze, error);
    const std::string why = zip_error_strerror(&ze);
    const int systemError = zip_error_code_system(&ze);
    zip_error_fini(&ze);
    switch (error) {
        case ZIP_ER_NOENT:
            cannotRead(ENOENT);
        case ZIP_ER_OPEN:
        case ZIP_ER_READ:
        case ZIP_ER_SEEK:
            // libzip's system errno is used for the message, with EIO when it gives none.
            cannotRead(systemError != 0 ? systemError : EIO);
        case ZIP_ER_NOZIP:
            // refuseNoZip always throws.
            refuseNoZip(path);
        default:
            damaged("its zip archive cannot be read (" + why + ")");
    }
}

XlsxArchive::~XlsxArchive() {
    if (archive_) zip_discard(archive_);
}

bool XlsxArchive::has(const std::string& part) const {
    // Part names are matched without regard to case, here and in read() and saveReplacing().
    return zip_name_locate(archive_, part.c_str(), ZIP_FL_NOCASE) >= 0;
}

std::string XlsxArchive::read(const std::string& part) const {
    zip_int64_t index = zip_name_locate(archive_, part.c_str(), ZIP_FL_NOCASE);
    if (index < 0) damaged("the part " + part + " is missing");
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &st) != 0 ||
        !(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_COMP_SIZE))
        damaged("the part " + part + " cannot be examined");
    // A part is refused if it exceeds the absolute cap, or if it exceeds kRatioCheckFrom and
    // inflates more than kMaxInflateRatio times its compressed size. Were that ratio 100, a
    // 1,000-byte entry stating 200,000 bytes would give 2,000 > 1,000 and be refused.
    auto tooLarge = [&](std::uint64_t size) {
        return size > kMaxPartBytes ||
               (size > kRatioCheckFrom && size / kMaxInflateRatio > st.comp_size);
    };
    if (tooLarge(st.size)) damaged("the part " + part + " is too large to be a real list");

    zip_file_t* file = zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0);
    if (!file) damaged("the part " + part + " cannot be opened");
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(st.size));
    char buffer[1 << 16];
    for (;;) {
        zip_int64_t got = zip_fread(file, buffer, sizeof buffer);
        if (got < 0) {
            std::string why = zip_error_strerror(zip_file_get_error(file));
            zip_fclose(file);
            damaged("the part " + part + " is damaged (" + why + ")");
        }
        if (got == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
        // The stored size may lie; the bytes actually inflated are what count.
        if (bytes.size() > st.size || tooLarge(bytes.size())) {
            zip_fclose(file);
            damaged("the part " + part + " inflates beyond its stated size");
        }
    }
    if (zip_fclose(file) != 0) damaged("the part " + part + " fails its checksum");
    // A part that inflates to fewer bytes than it states is refused as well as one that inflates
    // to more.
    if (bytes.size() != st.size) damaged("the part " + part + " is cut short");
    return bytes;
}

void XlsxArchive::saveReplacing(const std::filesystem::path& path,
                                const std::map<std::string, std::string>& parts,
                                const std::vector<std::string>& removed,
                                const platform::text::CopyStep& check,
                                const platform::text::ReplaceGuard& beforeReplace) {
    auto fail = [](const std::string& why) { throw UserError(why, Beep::Exclamation); };
    auto make = [&](const std::filesystem::path& copy) {
        platform::text::copyOriginal(path, copy);
        int error = 0;
        // The copy is opened for writing without ZIP_CHECKCONS; it was just copied from an
        // original read elsewhere.
        zip* archive = zip_open(copy.c_str(), 0, &error);
        if (!archive) fail("cannot open the working copy.");
        for (const auto& [name, data] : parts) {
            // Flag 0 leaves the buffer with the caller, so `data` must stay alive until zip_close;
            // `parts` outlives this lambda.
            zip_source_t* source = zip_source_buffer(archive, data.data(), data.size(), 0);
            // A replaced part is deleted and added anew: libzip keeps the stored
            // compression level of a replaced entry (the slowest), and the order
            // of the parts means nothing to a reader.
            zip_int64_t old = zip_name_locate(archive, name.c_str(), ZIP_FL_NOCASE);
            std::string storedName = name;
            if (old >= 0) {
                // The existing entry's stored name is reused, so a name in `parts` that differs
                // only in case replaces the entry under its original spelling instead of adding a
                // second one.
                storedName = zip_get_name(archive, static_cast<zip_uint64_t>(old), ZIP_FL_ENC_RAW);
                zip_delete(archive, static_cast<zip_uint64_t>(old));
            }
            zip_int64_t index = source ? zip_file_add(archive, storedName.c_str(), source, 0) : -1;
            if (index < 0) {
                // A source that was not added still belongs to the caller and is freed here.
                // zip_discard then drops every change to the copy.
                if (source) zip_source_free(source);
                zip_discard(archive);
                fail("cannot store the part " + name + ".");
            }
            // The fastest deflate level: a sheet of 100,000 rows is saved in a
            // fraction of the time the best level takes, a fifth larger.
            zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1);
        }
        for (const std::string& name : removed) {
            zip_int64_t index = zip_name_locate(archive, name.c_str(), ZIP_FL_NOCASE);
            // A name in `removed` that the archive does not hold is skipped.
            if (index >= 0) zip_delete(archive, static_cast<zip_uint64_t>(index));
        }
        // libzip writes the archive only at zip_close, so a full disk shows up here; the archive
        // must still be discarded after a failed close.
        if (zip_close(archive) != 0) {
            zip_error_t* error = zip_get_error(archive);
            // A full disk is said in the program's words, with its folder.
            const int system = zip_error_code_system(error);
            const std::string why = system == ENOSPC || system == EDQUOT
                                        ? platform::text::whyNotWritten(system, copy)
                                        : zip_error_strerror(error);
            zip_discard(archive);
            fail("cannot write the workbook (" + why + ").");
        }
    };
    // Every part written reads back from the copy byte for byte, through the
    // same reader that opens workbooks (sizes and checksums checked).
    auto readBack = [&](const std::filesystem::path& copy) {
        XlsxArchive written(copy);
        for (const auto& [name, data] : parts)
            if (written.read(name) != data) fail("the part " + name + " reads back differently.");
        for (const std::string& name : removed)
            if (written.has(name)) fail("the part " + name + " is still there.");
        // The caller's own check runs only after every part has read back equal and every removed
        // part is gone.
        if (check) check(copy);
    };
    platform::text::replaceWithCheckedCopy(path, make, readBack, beforeReplace);
}

}  // namespace platform::tables
