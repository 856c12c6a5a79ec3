#include "platform/tables/xls_workbook.h"

#include <freexl.h>

#include <algorithm>

namespace platform::tables {

namespace {

[[noreturn]] void damaged(const std::filesystem::path& path, const std::string& why, int code) {
    throw TableOpenError(
        TableOpenError::Reason::Damaged,
        path.filename().string() + ": " + why + " (FreeXL " + std::to_string(code) + ")");
}

}  // namespace

XlsSheet::XlsSheet(std::vector<std::vector<Cell>> rows) : rows_(std::move(rows)) {
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        if (rows_[r].empty()) continue;
        lastRow_ = static_cast<std::int64_t>(r);
        lastColumn_ = std::max<std::int64_t>(lastColumn_, rows_[r].back().column);
    }
}

const XlsSheet::Cell* XlsSheet::find(std::size_t row, std::size_t column) const {
    if (row >= rows_.size()) return nullptr;
    const auto& cells = rows_[row];
    auto it = std::lower_bound(cells.begin(), cells.end(), column,
                               [](const Cell& c, std::size_t col) { return c.column < col; });
    return it != cells.end() && it->column == column ? &*it : nullptr;
}

std::string XlsSheet::field(std::size_t record, std::size_t field) const {
    if (static_cast<std::int64_t>(record) > lastRow_)
        throw UserError("row " + std::to_string(record + 1) + " is not in the sheet");
    const Cell* cell = find(record, field);
    if (!cell) return "";
    return cell->kind == CellKind::Number ? excelGeneralText(cell->number) : cell->text;
}

CellKind XlsSheet::cellKind(std::size_t row, std::size_t column) const {
    const Cell* cell = find(row, column);
    return cell ? cell->kind : CellKind::Empty;
}

std::optional<double> XlsSheet::cellNumber(std::size_t row, std::size_t column) const {
    const Cell* cell = find(row, column);
    if (!cell || cell->kind != CellKind::Number) return std::nullopt;
    return cell->number;
}

XlsWorkbook::XlsWorkbook(const std::filesystem::path& path) : path_(path) {
    int rc = freexl_open(path.c_str(), &handle_);
    if (rc != FREEXL_OK) {
        freexl_close(handle_);
        handle_ = nullptr;
        damaged(path, "not a readable Excel workbook", rc);
    }
    unsigned int info = 0;
    if (freexl_get_info(handle_, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK &&
        info == FREEXL_BIFF_OBFUSCATED) {
        freexl_close(handle_);
        handle_ = nullptr;
        damaged(path, "the workbook is protected by a password", FREEXL_BIFF_OBFUSCATED);
    }
    if (freexl_get_info(handle_, FREEXL_BIFF_VERSION, &info) == FREEXL_OK) biffVersion_ = info;
    unsigned int count = 0;
    freexl_get_info(handle_, FREEXL_BIFF_SHEET_COUNT, &count);
    for (unsigned int i = 0; i < count && i <= 0xFFFF; ++i) {
        const char* name = nullptr;
        rc = freexl_get_worksheet_name(handle_, static_cast<unsigned short>(i), &name);
        if (rc != FREEXL_OK) damaged(path, "a sheet name cannot be read", rc);
        names_.push_back(utf8ToWindows1252(name ? name : ""));
    }
    sheets_.resize(names_.size());
}

XlsWorkbook::~XlsWorkbook() {
    if (handle_) freexl_close(handle_);
}

SheetSource& XlsWorkbook::sheet(std::size_t index) {
    if (index >= sheets_.size())
        throw UserError(path_.filename().string() + ": the workbook has no sheet " +
                        std::to_string(index + 1));
    if (sheets_[index]) return *sheets_[index];
    int rc = freexl_select_active_worksheet(handle_, static_cast<unsigned short>(index));
    if (rc != FREEXL_OK) damaged(path_, "the sheet cannot be selected", rc);
    unsigned int rowCount = 0;
    unsigned short columnCount = 0;
    rc = freexl_worksheet_dimensions(handle_, &rowCount, &columnCount);
    if (rc != FREEXL_OK) damaged(path_, "the sheet's size cannot be read", rc);

    std::vector<std::vector<XlsSheet::Cell>> rows;
    for (unsigned int r = 0; r < rowCount; ++r) {
        std::vector<XlsSheet::Cell> cells;
        for (unsigned short c = 0; c < columnCount; ++c) {
            FreeXL_CellValue value;
            rc = freexl_get_cell_value(handle_, r, c, &value);
            if (rc != FREEXL_OK) damaged(path_, "a cell cannot be read", rc);
            XlsSheet::Cell cell{c, CellKind::Empty, 0, {}};
            switch (value.type) {
                case FREEXL_CELL_INT:
                    cell.kind = CellKind::Number;
                    cell.number = value.value.int_value;
                    break;
                case FREEXL_CELL_DOUBLE:
                    cell.kind = CellKind::Number;
                    cell.number = value.value.double_value;
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                    cell.kind =
                        value.type == FREEXL_CELL_TEXT ? CellKind::Text : CellKind::SharedString;
                    cell.text =
                        utf8ToWindows1252(value.value.text_value ? value.value.text_value : "");
                    break;
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    cell.kind = CellKind::Date;
                    cell.text = value.value.text_value ? value.value.text_value : "";
                    break;
                default:
                    continue;
            }
            cells.push_back(std::move(cell));
        }
        if (!cells.empty()) {
            rows.resize(r + 1);
            rows[r] = std::move(cells);
        }
    }
    sheets_[index] = std::make_unique<XlsSheet>(std::move(rows));
    return *sheets_[index];
}

}  // namespace platform::tables
