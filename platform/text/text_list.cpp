#include "platform/text/text_list.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/text/errors.h"

namespace platform::text {

std::vector<std::string> splitLines(std::string_view bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < bytes.size()) {
        char c = bytes[i];
        if (c == '\r' || c == '\n') {
            lines.emplace_back(bytes.substr(start, i - start));
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
            start = ++i;
        } else {
            ++i;
        }
    }
    if (start < bytes.size()) lines.emplace_back(bytes.substr(start));
    return lines;
}

std::string readFileBytes(const std::filesystem::path& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        throw UserError("Cannot open the file " + path.string() + ": " + std::strerror(errno) +
                        ".");
    }
    std::string bytes;
    char buffer[1 << 16];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) throw UserError("Cannot read the file " + path.string() + ".");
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
        throw UserError("Line " + std::to_string(line) + " of " +
                        (name_.empty() ? "a list" : name_) + " is missing: it has " +
                        std::to_string(lines_.size()) + " lines.");
    }
    return lines_[line];
}

std::string& TextList::at(std::size_t line) {
    return const_cast<std::string&>(static_cast<const TextList&>(*this).at(line));
}

void TextList::insert(std::size_t line, std::string value) {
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
