#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tables/record_source.h"
#include "platform/text/errors.h"

// What the list opener, the record reader and the write-back see of an Excel
// workbook, whichever file generation (.xlsx or .xls) holds it.
namespace platform::tables {

// Why a workbook or database could not be opened. The message is one or more
// sentences about the file, in the system's words, without its name: the
// caller says which file it could not read and then why. Two reasons carry a
// message of their own that both programs show as it is (`Password` and
// `UnreadableFormat` of an Access database); `InUse` is where another program
// holds the file, which each program words itself.
class TableOpenError : public UserError {
  public:
    enum class Reason {
        Damaged,           // the file is damaged; the message says where
        NotThisKind,       // the file is no workbook or database of the kind its name says
        Password,          // encrypted, or protected by a password
        ReaderStopped,     // the file stopped the reader (it died or ran away)
        Unreadable,        // the system would not give its bytes; the message says why
        InUse,             // another program holds the file
        UnreadableFormat,  // a version of the format that cannot be read here
    };
    TableOpenError(Reason reason, const std::string& message)
        : UserError(message, Beep::Exclamation), reason_(reason) {}
    Reason reason() const { return reason_; }

  private:
    Reason reason_;
};

// The file is damaged; `why` says what is wrong and where ("the part
// xl/workbook.xml is cut short").
[[noreturn]] void damaged(const std::string& why);
// The file is no `kind` ("an Excel workbook"); `why` (may be empty) says how
// that shows.
[[noreturn]] void notThisKind(const std::string& kind, const std::string& why);
// The workbook is encrypted: it needs a password to open.
[[noreturn]] void needsPassword();
// The file could not be opened or read: errno `error`. A file another program
// holds (a share that refuses it while it is open elsewhere) is `InUse`.
[[noreturn]] void cannotRead(int error);

// The kind of value a cell holds as the file stores it. A formula cell reports
// `Formula`; its cached result is what cellNumber and the text give.
enum class CellKind : std::uint8_t {
    Empty,
    Number,
    Text,  // a text stored in the cell itself (.xlsx "str" and "d" values, .xls labels)
    SharedString,
    InlineString,
    Formula,
    Boolean,
    Error,
    Date,  // number cells that carry a date or time format
};

// One sheet seen as a list: record r is row r (0-based, so a header row is
// record 0) and field c is column c. The used range counts only cells that hold
// a value or a formula: a formatted but empty row below the data is no record.
class SheetSource : public RecordSource {
  public:
    // The row of the last cell holding a value, or -1 for an empty sheet.
    virtual std::int64_t lastUsedRow() const = 0;
    virtual std::int64_t lastUsedColumn() const = 0;
    std::size_t fieldCount() const override {
        return static_cast<std::size_t>(lastUsedColumn() + 1);
    }
    std::size_t recordCount() const override { return static_cast<std::size_t>(lastUsedRow() + 1); }
    // The cells of row 0 as text.
    std::vector<std::string> fieldNames() const override;

    virtual CellKind cellKind(std::size_t row, std::size_t column) const = 0;
    // The number of a numeric cell, or a formula's cached number; nothing for
    // every other cell.
    virtual std::optional<double> cellNumber(std::size_t row, std::size_t column) const = 0;
    // field(): the cell as text in Windows-1252: a number in Excel's General
    // form, a boolean as "TRUE"/"FALSE", an error as its code ("#N/A"), an empty
    // or missing cell as "". Rows past the used range throw UserError.
};

// A workbook opened for reading; the .xlsx kind can also change cells and save.
class Workbook {
  public:
    virtual ~Workbook() = default;
    // Sheet names in workbook order, in UTF-8.
    virtual std::vector<std::string> sheetNames() const = 0;
    // The sheet at a 0-based position; loaded on first use. Throws
    // TableOpenError when the sheet's data are damaged.
    virtual SheetSource& sheet(std::size_t index) = 0;
    // True for workbooks written before Excel 97 (BIFF 2 to 5), which the
    // program warns may not be handled correctly.
    virtual bool olderThanExcel97() const { return false; }
};

// Opens a workbook by its extension (".xlsx" any case, else the older binary
// format). Throws TableOpenError.
std::unique_ptr<Workbook> openWorkbook(const std::filesystem::path& path);

// The role a cell's column plays when a numeric cell is read as a ZIP text.
enum class ZipCellRole { None, CompleteZip, First5, Last4 };

// The text of a numeric cell as the record reader takes it: in a ZIP column a
// whole number up to 999999999 becomes its digits padded with "0" to 5 places (4
// in the last-4 column); a complete ZIP of 6 to 9 digits is padded to 9 places,
// since a ZIP+4 whose ZIP begins with 0 is stored as a number that lost that
// digit. Any other number becomes its General text.
std::string zipCellText(double value, ZipCellRole role);

// A field as the record reader takes it: a numeric cell of a ZIP column by
// zipCellText, every other cell as its text.
std::string recordFieldText(const SheetSource& sheet, std::size_t row, std::size_t column,
                            ZipCellRole role);

// The fields of a list whose numeric cells are read as ZIP texts, by role;
// -1 where the list has none.
struct ZipFields {
    int complete = -1;
    int first5 = -1;
    int last4 = -1;
};

// Turns the numeric cells of a record's ZIP fields into the text zipCellText
// gives them; `fields` holds the record as readFields read it, and every other
// field stays as it is. Both programs' record readers and field guesses see a
// record through this, so a guess reads a cell as the reading will.
void readZipCells(const RecordSource& source, std::size_t record, const ZipFields& zips,
                  std::vector<std::string>& fields);

// A cell's name as Excel shows it ("B2"), from its 0-based column and row.
std::string cellReference(std::size_t column, std::size_t row);

// A number as Excel's General format shows it in a wide column: up to 15
// significant digits, no trailing zeros, an exponent ("1.5E+20") only for very
// large or very small values.
std::string excelGeneralText(double value);

// Text conversions between the workbook's Unicode and the program's bytes.
// Characters Windows-1252 lacks become "?".
std::string utf8ToWindows1252(std::string_view utf8);
std::string windows1252ToUtf8(std::string_view bytes);
char toWindows1252(char32_t codePoint);

}  // namespace platform::tables
