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

}  // namespace platform::print
