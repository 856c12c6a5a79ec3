#pragma once
#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/tables/record_source.h"

namespace zvtest {

// A list held in memory, as a database table gives it; a sheet's first row
// is also its field names (MemorySource(rows[0], rows)). `numbers` marks the
// fields that hold whole numbers as numbers.
class MemorySource : public platform::tables::RecordSource {
  public:
    MemorySource(std::vector<std::string> names, std::vector<std::vector<std::string>> rows,
                 std::vector<bool> numbers = {})
        : names_(std::move(names)), rows_(std::move(rows)), numbers_(std::move(numbers)) {}
    bool holdsWholeNumbers(std::size_t f) const override {
        return f < numbers_.size() && numbers_[f];
    }
    std::size_t fieldCount() const override { return names_.size(); }
    std::vector<std::string> fieldNames() const override { return names_; }
    std::size_t recordCount() const override { return rows_.size(); }
    std::string field(std::size_t r, std::size_t f) const override {
        return f < rows_.at(r).size() ? rows_.at(r)[f] : "";
    }

  private:
    std::vector<std::string> names_;
    std::vector<std::vector<std::string>> rows_;
    std::vector<bool> numbers_;
};

// A sheet held in memory whose cells of digits in `columns` are number cells,
// as a sheet program makes of digits typed in or turned from text into
// numbers.
class NumberCells : public MemorySource {
  public:
    NumberCells(std::vector<std::string> names, std::vector<std::vector<std::string>> rows,
                std::vector<std::size_t> columns)
        : MemorySource(std::move(names), std::move(rows)), columns_(std::move(columns)) {}
    std::optional<double> numberValue(std::size_t r, std::size_t f) const override {
        const std::string cell = field(r, f);
        if (std::find(columns_.begin(), columns_.end(), f) == columns_.end() || cell.empty() ||
            cell.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        return std::stod(cell);
    }

  private:
    std::vector<std::size_t> columns_;
};

}  // namespace zvtest
