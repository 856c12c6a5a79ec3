#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/ui.h"

namespace zalvort::input {

inline constexpr std::string_view blankFirstLineMessage =
    "It looks like there are one or more blank lines at the beginning of the file you are trying "
    "to sort.  Please remove any blank lines and try again.";
// The refusal of a list whose first line tells no type. It would end with the
// maker's address; no address ships with this build, so it names the
// program's support team instead.
std::string unknownFormatMessage(std::string_view program = "Zalvort");
// A list file with nothing in it: no blank line to remove, no format to tell.
std::string emptyListMessage(const std::filesystem::path& path);
// A list of one line, whose fields no second line confirms: field names with
// no address after them, or one address.
std::string oneLineListMessage(const std::filesystem::path& path, std::string_view line,
                               std::string_view program);
// A list, or the sheet or table of a workbook or database (`sheetOrTable` of
// the type `listType`; "" for a list that is one file), that holds no record.
std::string noRecordsMessage(const std::filesystem::path& path, std::string_view listType = {},
                             std::string_view sheetOrTable = {});
// A list that is not there, in place of a guess at why it could not be read;
// "" when the file is there.
std::string missingListMessage(const std::filesystem::path& path);
// A list that could not be read, with the reason the reader found (one or
// more sentences: "The file is damaged: ..."), in the words of `program`; a
// list that is not there is called so.
std::string unreadableListMessage(const std::filesystem::path& path, std::string_view why,
                                  std::string_view program);
// The refusal of a list whose first lines disagree, naming the program, and
// the line that does not fit where it is known (`misfit`, a sentence).
std::string cannotReadKindMessage(std::string_view program = "Zalvort",
                                  std::string_view misfit = {});
// The sentence naming the second line of the list `path` that holds `fields`
// fields where its first holds `expected`.
std::string misfitLineSentence(const std::filesystem::path& path, int fields, int expected);

// The type a first line tells: a tab gives a tab list, a bar a bar list, a
// comma or a double quote a comma list (a merge list when it names "ZIP" and
// none of its fields holds a ZIP code, which only a record does), and a line
// of digits, hyphens and blanks only a one-field tab list; "" for any
// other line, an empty one too.
std::string listTypeOfFirstLine(std::string_view firstLine);
// The type of a text list from its first line: one of the four ASCII type texts,
// or "" after a warning, in the words of `program`. A blank first line is
// refused with its own warning: the lines after it cannot tell the type. A file
// without a line (`firstLine` empty) is called empty.
std::string asciiFormatOfFirstLine(std::optional<std::string_view> firstLine,
                                   const std::filesystem::path& path, platform::ui::Ui& ui,
                                   std::string_view program = "Zalvort");
// Reads the file's first line; throws UserError when the file cannot be read.
std::string detectAsciiFormat(const std::filesystem::path& path, platform::ui::Ui& ui,
                              std::string_view program = "Zalvort");

// The number of fields of one line of a list of type `listType`.
int fieldsInLine(std::string_view listType, std::string_view line);
// The fields of a text list from its first two lines (a missing second line
// counts as empty), or 0 after the error when they disagree or have none; the
// error names the second line of `path` when a path is given.
int countFields(std::string_view listType, std::string_view line1, std::string_view line2,
                platform::ui::Ui& ui, std::string_view program = "Zalvort",
                const std::filesystem::path& path = {});
// Reads the file's first two lines; throws UserError when the file cannot be read.
int countFields(const std::filesystem::path& path, std::string_view listType, platform::ui::Ui& ui);
// countFields of the list `path`, whose second line may be missing: a list of
// one line that the missing line would not match is called so, and a comma
// list whose first or second line leaves a quote open is refused for it.
int countFields(std::string_view listType, std::string_view line1,
                std::optional<std::string_view> line2, const std::filesystem::path& path,
                platform::ui::Ui& ui, std::string_view program = "Zalvort");

}  // namespace zalvort::input
