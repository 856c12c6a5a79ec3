/*
 * Writes the messages for reading a plain-text mailing list, guesses the list's type from its
 * first line, and checks that its first two lines hold the same number of fields.
 * detectAsciiFormat reads one line and passes it through asciiFormatOfFirstLine to
 * listTypeOfFirstLine. The path overload of countFields reads two lines and compares their counts.
 * The optional-line overload first looks for an open quote and for a file of one line before the
 * comparison. Every failure is shown through `ui.message` and returns "" or 0.
 */
#include "zalvort/input/ascii_format.h"

#include "platform/tables/split_record.h"
#include "platform/tables/text_record_source.h"
#include "platform/text/numbers.h"
#include "zalvort/input/list_types.h"

namespace zalvort::input {

using platform::Beep;
using platform::ui::MessageKind;

std::string unknownFormatMessage(std::string_view program) {
    const std::string name(program);
    return name +
           " cannot figure out the format of the of the file you are trying to sort.  "
           "Please make sure it is a type that " +
           name + " can read, or send a copy of the file to the " + name +
           " support team for help.";
}

std::string emptyListMessage(const std::filesystem::path& path) {
    return "The file " + path.filename().string() + " is empty: there is no mailing list in it.";
}

std::string noRecordsMessage(const std::filesystem::path& path, std::string_view type,
                             std::string_view sheetOrTable) {
    const std::string file = path.filename().string();
    std::string what = "The file " + file;
    // An Excel list names a sheet, any other type a table; with no name given the sentence names
    // just the file.
    if (!sheetOrTable.empty())
        what = std::string(type == listType::excel ? "The sheet \"" : "The table \"") +
               std::string(sheetOrTable) + "\" of " + file;
    return what + " holds no records: there is nothing to read.";
}

namespace {

// "ZIP", in any letter case, begins at `i`.
bool zipAt(std::string_view line, std::size_t i) {
    // Or-ing 0x20 lowers an ASCII capital, so "Zip", "ZIP" and "zIp" all match.
    return i + 3 <= line.size() && (line[i] | 0x20) == 'z' && (line[i + 1] | 0x20) == 'i' &&
           (line[i + 2] | 0x20) == 'p';
}

bool isZipCode(std::string_view value) {
    auto digits = [](std::string_view text) {
        return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
    };
    // "12345", "123456789" and "12345-6789" pass; "1234" and "12345-678" do not.
    if (value.size() == 5 || value.size() == 9) return digits(value);
    return value.size() == 10 && value[5] == '-' && digits(value.substr(0, 5)) &&
           digits(value.substr(6));
}

// Whether a field of the line, cut as the records of its list are cut, holds
// a ZIP code a record is read with: 5 or 9 digits, or 5 digits, a dash and 4.
// No line of field names holds one, whatever its letters ("ZIPCAR INC").
bool holdsZipCode(std::string_view line) {
    // A tab or bar anywhere means the line is cut at separators; otherwise it is cut by the comma
    // rules that respect quotes.
    const bool separated = line.find_first_of("\t|") != std::string_view::npos;
    const platform::tables::SplitWay way =
        separated ? platform::tables::SplitWay::Separator : platform::tables::SplitWay::Comma;
    std::vector<platform::tables::FieldSpan> spans;
    platform::tables::fieldSpans(way, line.size() + 1, line, spans);
    for (const platform::tables::FieldSpan& span : spans)
        if (isZipCode(platform::text::trimmed(platform::tables::fieldValue(line, span))))
            return true;
    return false;
}

// A line of field names has no digits, or names the ZIP code's field; an
// address has a house number or a ZIP code.
bool namesFields(std::string_view line) {
    // A real ZIP value marks an address even when "zip" appears among its letters.
    if (holdsZipCode(line)) return false;
    bool digit = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] >= '0' && line[i] <= '9') digit = true;
        // The letters "zip" anywhere mark a line of names, digits or not: "Name,Addr,Zip4" names
        // fields.
        if (zipAt(line, i)) return true;
    }
    // Without "zip", any digit makes it an address: "Name,City" names fields, "12 Main
    // St,Springfield" does not.
    return !digit;
}

}  // namespace

std::string oneLineListMessage(const std::filesystem::path& path, std::string_view line,
                               std::string_view program) {
    const std::string name = path.filename().string();
    if (namesFields(line))
        return "The file " + name + " holds only one line, with no addresses after it.";
    // The fields of a list are told by comparing its first two lines.
    return "The file " + name + " holds only one line, an address. " + std::string(program) +
           " tells the fields of a list from its first two lines: put a line naming the fields "
           "before the address, or more addresses after it.";
}

std::string missingListMessage(const std::filesystem::path& path) {
    std::error_code error;
    // Returns "" when the file exists, and also when existence cannot be checked, so only a surely
    // absent file gets this message.
    if (std::filesystem::exists(path, error) || error) return "";
    const std::filesystem::path folder = std::filesystem::absolute(path, error).parent_path();
    return "There is no file named " + path.filename().string() + " in the folder " +
           folder.string() + ".";
}

std::string unreadableListMessage(const std::filesystem::path& path, std::string_view why,
                                  std::string_view program) {
    // An absent file's message replaces the general one.
    if (std::string missing = missingListMessage(path); !missing.empty()) return missing;
    std::string text = std::string(program) + " could not read " + path.filename().string() + ".";
    if (!why.empty()) {
        text += " " + std::string(why);
        // The reason gets a full stop only when it lacks one.
        if (text.back() != '.') text += '.';
    }
    return text;
}

std::string cannotReadKindMessage(std::string_view program, std::string_view misfit) {
    std::string text = std::string(program) + " cannot read this kind of file.";
    if (!misfit.empty()) text += " " + std::string(misfit);
    return text +
           " See the Help file for instructions on exporting your mailing list to an ascii file.";
}

std::string misfitLineSentence(const std::filesystem::path& path, int fields, int expected) {
    auto count = [](int n) {
        // 0 gives "no field", 1 gives "1 field", 3 gives "3 fields".
        return n == 0   ? std::string("no field")
               : n == 1 ? std::string("1 field")
                        : std::to_string(n) + " fields";
    };
    // The first line tells the kind and the fields; the second must agree.
    return "Line 2 of " + path.filename().string() + " holds " + count(fields) +
           ", where line 1 holds " + std::to_string(expected) + ".";
}

std::string listTypeOfFirstLine(std::string_view line) {
    if (line.empty()) return "";
    // Tab is tested before bar, and both before the comma rules: a line with both tab and commas
    // is a tab list.
    if (line.find('\t') != std::string_view::npos) return std::string(listType::tab);
    if (line.find('|') != std::string_view::npos) return std::string(listType::bar);
    bool commaLike = false;
    bool zip = false;
    bool zipOnly = true;
    for (std::size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (c == ',' || platform::tables::isQuoteChar(c)) commaLike = true;
        // A line of only digits, dashes and blanks is taken as a one-column list of ZIP codes.
        if (!((c >= '0' && c <= '9') || c == '-' || c == ' ')) zipOnly = false;
        if (zipAt(line, i)) zip = true;
    }
    if (commaLike)
        return std::string(zip && !holdsZipCode(line) ? listType::merge : listType::comma);
    if (zipOnly) return std::string(listType::tab);
    return "";
}

std::string asciiFormatOfFirstLine(std::optional<std::string_view> line,
                                   const std::filesystem::path& path, platform::ui::Ui& ui,
                                   std::string_view program) {
    // No line at all means an empty file, and a present but blank line gets its own message; both
    // return "".
    if (!line) {
        ui.message(MessageKind::Warning, Beep::Hand, emptyListMessage(path));
        return "";
    }
    if (line->empty()) {
        ui.message(MessageKind::Warning, Beep::Hand, blankFirstLineMessage);
        return "";
    }
    std::string type = listTypeOfFirstLine(*line);
    if (type.empty()) ui.message(MessageKind::Warning, Beep::Hand, unknownFormatMessage(program));
    return type;
}

std::string detectAsciiFormat(const std::filesystem::path& path, platform::ui::Ui& ui,
                              std::string_view program) {
    // An empty result gives no line, which reports the file as empty.
    auto lines = platform::tables::readFirstLines(path, 1);
    return asciiFormatOfFirstLine(
        lines.empty() ? std::nullopt : std::optional<std::string_view>(lines[0]), path, ui,
        program);
}

int fieldsInLine(std::string_view listType, std::string_view line) {
    // Counted as every record is counted against the list, and cut.
    return static_cast<int>(platform::tables::fieldsOfLine(listType, line));
}

int countFields(std::string_view listType, std::string_view line1, std::string_view line2,
                platform::ui::Ui& ui, std::string_view program, const std::filesystem::path& path) {
    int first = fieldsInLine(listType, line1);
    int second = fieldsInLine(listType, line2);
    // A line holding the letters Ò or Ó reads as the other line's count
    // where it can, as every record is read against the list's count.
    for (std::size_t count : platform::tables::fieldCountsOfLine(listType, line1)) {
        if (count == 0 || line2.empty() ||
            platform::tables::fieldCountDiffers(listType, count, line2))
            continue;
        first = second = static_cast<int>(count);
        break;
    }
    if (first != second || second == 0) {
        ui.message(
            MessageKind::Error, Beep::Hand,
            cannotReadKindMessage(
                program, path.empty() ? std::string() : misfitLineSentence(path, second, first)));
        return 0;
    }
    return first;
}

int countFields(std::string_view listType, std::string_view line1,
                std::optional<std::string_view> line2, const std::filesystem::path& path,
                platform::ui::Ui& ui, std::string_view program) {
    // A quote left open on one of the first lines changes the fields it is
    // counted to hold: the quote is the fault to name, not the count.
    if (platform::tables::splitWayOf(listType) == platform::tables::SplitWay::Comma) {
        // The fault text is given the line's number, 1 or 2.
        std::string fault = platform::tables::openQuoteFault(line1, 1);
        if (fault.empty() && line2) fault = platform::tables::openQuoteFault(*line2, 2);
        if (!fault.empty()) {
            ui.message(MessageKind::Error, Beep::Exclamation,
                       unreadableListMessage(path, fault, program));
            return 0;
        }
    }
    // Only when the first line counts differently from an empty one is the file taken to be a
    // single line.
    if (!line2 && fieldsInLine(listType, line1) != fieldsInLine(listType, "")) {
        ui.message(MessageKind::Error, Beep::Hand, oneLineListMessage(path, line1, program));
        return 0;
    }
    return countFields(listType, line1, line2.value_or(""), ui, program, path);
}

int countFields(const std::filesystem::path& path, std::string_view listType,
                platform::ui::Ui& ui) {
    auto lines = platform::tables::readFirstLines(path, 2);
    // A missing line becomes an empty string, and the call goes straight to the two-line
    // comparison, without the open-quote or one-line checks.
    lines.resize(2);
    return countFields(listType, lines[0], lines[1], ui, "Zalvort", path);
}

}  // namespace zalvort::input
