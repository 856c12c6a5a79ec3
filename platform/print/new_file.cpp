#include "platform/print/new_file.h"

#include "platform/text/atomic_file.h"
#include "platform/text/errors.h"

namespace platform::print {

namespace fs = std::filesystem;

fs::path writeNewFile(const fs::path& folder, const std::string& stem, std::string_view extension,
                      std::string_view bytes, bool namelessFirst) {
    const fs::path in = folder.empty() ? fs::path(".") : folder;
    std::error_code ec;
    fs::create_directories(in, ec);
    if (ec) {
        throw UserError("Cannot make the folder " + in.string() + ": " + ec.message() +
                        ". No file was made.");
    }
    return text::writeFileUnderFreeName(
        [&](int number) {
            return in / (stem + (number > 1 ? "-" + std::to_string(number) : "") +
                         std::string(extension));
        },
        bytes, namelessFirst);
}

namespace {

// A report's name as a file name in the printouts folder: letters and digits,
// a dash for each run of anything else.
std::string plainStem(std::string_view reportName) {
    std::string stem;
    for (char c : reportName) {
        const bool plain =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (plain) {
            stem += c;
        } else if (!stem.empty() && stem.back() != '-') {
            stem += '-';
        }
    }
    while (!stem.empty() && stem.back() == '-') stem.pop_back();
    return stem.empty() ? "report" : stem;
}

// A report's name as it is added to a name the person chose: words begun
// with a capital, nothing a file name cannot hold.
std::string addedName(std::string_view reportName) {
    std::string name;
    bool wordStart = true;
    for (char c : reportName) {
        if (c == '/' || static_cast<unsigned char>(c) < 0x20) c = '-';
        if (wordStart && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        wordStart = c == ' ';
        name += c;
    }
    return name;
}

}  // namespace

PrintoutName printoutName(const fs::path& printoutsDir, const fs::path& namedFile,
                          std::string_view reportName, bool severalReports,
                          std::string_view stamp) {
    if (namedFile.empty() || !namedFile.has_filename()) {
        const fs::path folder = namedFile.empty() ? printoutsDir : namedFile;
        return {folder, plainStem(reportName) + "-" + std::string(stamp), ".pdf"};
    }
    std::string stem = namedFile.stem().string();
    std::string extension = namedFile.extension().string();
    if (extension.size() <= 1) {
        // "Mailing" and "Mailing." are both the person's "Mailing.pdf".
        stem = namedFile.filename().string();
        if (!extension.empty()) stem.pop_back();
        extension = ".pdf";
    }
    if (severalReports) stem += " - " + addedName(reportName);
    return {namedFile.parent_path(), stem, extension};
}

}  // namespace platform::print
