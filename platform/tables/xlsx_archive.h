#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/text/replace_file.h"

struct zip;

namespace platform::tables {

// The zip container of an .xlsx workbook, read with limits so that a hostile
// file (a zip bomb, a damaged or cut-off archive) is refused with a message
// instead of filling the memory. Parts are named as in the archive
// ("xl/workbook.xml"); names are matched without regard to letter case, as the
// package format wants.
class XlsxArchive {
  public:
    // No part is inflated beyond this many bytes.
    static constexpr std::uint64_t kMaxPartBytes = 512ull << 20;
    // Beyond this size a part may be at most kMaxInflateRatio times its
    // compressed size: sheet XML compresses well, but not a thousandfold.
    static constexpr std::uint64_t kRatioCheckFrom = 4ull << 20;
    static constexpr std::uint64_t kMaxInflateRatio = 250;

    // Throws TableOpenError (Damaged) when the file is no zip archive.
    explicit XlsxArchive(const std::filesystem::path& path);
    ~XlsxArchive();
    XlsxArchive(const XlsxArchive&) = delete;
    XlsxArchive& operator=(const XlsxArchive&) = delete;

    bool has(const std::string& part) const;
    // The part's bytes; throws TableOpenError (Damaged) when it is missing, too
    // large, inflates suspiciously, or fails its checksum.
    std::string read(const std::string& part) const;

    // Writes a copy of the archive at `path` in which the given parts have new
    // contents and the parts named in `removed` are left out (every other part
    // is copied as it is stored, unchanged), lets `check` read the copy back,
    // then renames the copy over the original. Throws UserError and leaves the
    // original as it was when anything fails.
    static void saveReplacing(const std::filesystem::path& path,
                              const std::map<std::string, std::string>& parts,
                              const std::vector<std::string>& removed = {},
                              const platform::text::CopyStep& check = {},
                              const platform::text::ReplaceGuard& beforeReplace = {});

  private:
    std::filesystem::path path_;
    zip* archive_ = nullptr;
};

}  // namespace platform::tables
