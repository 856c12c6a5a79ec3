#pragma once
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/atomic_file.h"

namespace platform::text {

// Splits file bytes into lines. A line ends at CR LF, LF or CR; a final line
// break adds no line. The bytes of each line are kept as they are.
std::vector<std::string> splitLines(std::string_view bytes);

// Reads a whole file as bytes; throws UserError naming the file when it can't.
std::string readFileBytes(const std::filesystem::path& path);

// The string list of the table files and settings files: lines numbered from 0,
// loaded and saved whole, bytes kept exactly. Reading a line that is not there
// is an error that names the list and the line, never a silent "".
class TextList {
  public:
    TextList() = default;
    explicit TextList(std::string name) : name_(std::move(name)) {}
    TextList(std::string name, std::vector<std::string> lines)
        : name_(std::move(name)), lines_(std::move(lines)) {}

    static TextList load(const std::filesystem::path& path);
    // Writes every line followed by CR LF, atomically.
    void save(const std::filesystem::path& path) const;
    std::string text() const;  // the lines joined by CR LF, each followed by one

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    std::size_t count() const { return lines_.size(); }
    bool empty() const { return lines_.empty(); }
    const std::string& at(std::size_t line) const;
    std::string& at(std::size_t line);
    const std::string& operator[](std::size_t line) const { return at(line); }
    void set(std::size_t line, std::string value) { at(line) = std::move(value); }
    void add(std::string value) { lines_.push_back(std::move(value)); }
    void insert(std::size_t line, std::string value);
    void erase(std::size_t line);
    void clear() { lines_.clear(); }
    // Appends `value` until the list has `lineCount` lines.
    void padTo(std::size_t lineCount, const std::string& value = "");

    const std::vector<std::string>& lines() const { return lines_; }
    std::vector<std::string>& lines() { return lines_; }

    bool operator==(const TextList& other) const { return lines_ == other.lines_; }

  private:
    std::string name_;
    std::vector<std::string> lines_;
};

}  // namespace platform::text
