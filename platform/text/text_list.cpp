/*
 * Turns file bytes into a TextList and back. readFileBytes reads the whole file, splitLines cuts
 * it into lines, and TextList::load joins the two; text joins the lines with CR LF and save hands
 * that text to writeFileAtomically. Indexed access, set and erase go through the const at, and
 * insert does too when asked past the end, so all of them share its one range check and its
 * UserError naming the list.
 */
#include "platform/text/text_list.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/text/errors.h"

namespace platform::text {

std::vector<std::string> splitLines(std::string_view bytes) {
    // Counted first so the lines are placed once, never moved by a growing
    // vector: a chart or a list has tens of thousands.
    std::size_t breaks = 0;
    // CR LF counts twice here, so the reserve may exceed the lines made: "a\r\nb" reserves three
    // and yields only "a" and "b".
    for (char c : bytes) breaks += c == '\n' || c == '\r';
    std::vector<std::string> lines;
    lines.reserve(breaks + 1);
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < bytes.size()) {
        char c = bytes[i];
        if (c == '\r' || c == '\n') {
            lines.emplace_back(bytes.substr(start, i - start));
            // A CR followed by LF is one break, and a lone CR or LF is one each, so "a\n\nb" gives
            // "a", "", "b".
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
            start = ++i;
        } else {
            ++i;
        }
    }
    // Only bytes after the last break make a line, so empty bytes give no lines at all.
    if (start < bytes.size()) lines.emplace_back(bytes.substr(start));
    return lines;
}

std::string readFileBytes(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        throw UserError("Cannot open the file " + path.string() + ": " + std::strerror(errno) +
                        ".");
    }
    // One allocation of the file's size; a file that grows while it is read,
    // or one whose size is not known, is read on to its end.
    struct stat status {};
    std::string bytes;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0)
        bytes.resize(static_cast<std::size_t>(status.st_size) + 1);
    std::size_t have = 0;
    bool failed = false;
    for (;;) {
        // A file of unknown size starts at 64 KiB, and any buffer that fills up is doubled.
        if (have == bytes.size()) bytes.resize(std::max<std::size_t>(2 * bytes.size(), 1 << 16));
        const ssize_t n = ::read(fd, bytes.data() + have, bytes.size() - have);
        if (n > 0) {
            have += static_cast<std::size_t>(n);
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            failed = true;
            break;
        }
    }
    ::close(fd);
    if (failed) throw UserError("Cannot read the file " + path.string() + ".");
    bytes.resize(have);
    return bytes;
}

TextList TextList::load(const std::filesystem::path& path) {
    return TextList(path.filename().string(), splitLines(readFileBytes(path)));
}

std::string TextList::text() const {
    std::size_t size = 0;
    for (const auto& line : lines_) size += line.size() + 2;
    std::string out;
    out.reserve(size);
    for (const auto& line : lines_) {
        out += line;
        out += "\r\n";
    }
    return out;
}

void TextList::save(const std::filesystem::path& path) const {
    writeFileAtomically(path, text());
}

const std::string& TextList::at(std::size_t line) const {
    if (line >= lines_.size()) {
        throw UserError("Line " + std::to_string(line + 1) + " of " +
                        (name_.empty() ? "a list" : name_) + " is missing: it has " +
                        std::to_string(lines_.size()) + " lines.");
    }
    return lines_[line];
}

std::string& TextList::at(std::size_t line) {
    return const_cast<std::string&>(static_cast<const TextList&>(*this).at(line));
}

void TextList::insert(std::size_t line, std::string value) {
    // An index equal to the count appends; anything past it goes to at, which throws because it is
    // out of range.
    if (line > lines_.size()) at(line);  // throws with the list's name
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(line), std::move(value));
}

void TextList::erase(std::size_t line) {
    at(line);
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(line));
}

void TextList::padTo(std::size_t lineCount, const std::string& value) {
    while (lines_.size() < lineCount) lines_.push_back(value);
}

}  // namespace platform::text
