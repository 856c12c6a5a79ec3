#pragma once
#include <array>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/text_list.h"
#include "platform/ui/ui.h"

namespace platform::ui {
struct LineRule;
struct LineFault;
struct LayoutUpdate;
enum class DamagedLines;
}  // namespace platform::ui

namespace zalvort {

// Numbers of the table lists. Every reader names a table by its number, as the
// table files are numbered 1 to 66; the per-record lists (9, 40-42) and the sort
// result lists (43-63) are typed data of the input and presort code, not text.
namespace table {
inline constexpr int rates = 1, mailtype = 2, mailer = 3, prefs = 4, fonts = 5, statement = 6,
                     ndcachrt = 7, per = 8, aadfchrt = 10, adcschrt = 11, adcpchrt = 12,
                     adclist = 13, aadschrt = 14, aadclist = 15, zonelist = 16, zonechrt = 17,
                     omxechrt = 18, omxelist = 19, omxdchrt = 20, madclist = 21, madschrt = 22,
                     madpchrt = 23, scfchrt = 24, scflist = 25, tdscchrt = 26, tdsclist = 27,
                     tdbndlchrt = 28, tdbndllist = 29, tdchrt = 30, tdlist = 31, ndcalist = 32,
                     nndschrt = 33, nndpchrt = 34, nndclist = 35, ndcchrt = 36, ndclist = 37,
                     asfchrt = 38, asflist = 39, schemeCS = 64, schemeL606 = 65, schemeL007 = 66;
inline constexpr int count = 66;
}  // namespace table

// The file name of table n, or "" for the lists that hold no file.
std::string_view tableFileName(int n);
// The table number of a file name, or 0.
int tableNumber(std::string_view fileName);

// The 41 table files in the order of the first-run copy.
const std::array<std::string_view, 41>& seedOrder();
// The 35 postal and price files in the order of the refresh after a data update.
const std::array<std::string_view, 35>& refreshOrder();
// The 38 files read first by loadTables, in its order.
const std::array<std::string_view, 38>& loadOrder();

// The registry of table files: each list is one file of the data tables folder,
// read whole at start-up and written whole by whoever changes it.
class TableLists {
  public:
    TableLists() = default;
    explicit TableLists(std::filesystem::path dataTablesDir);

    const std::filesystem::path& dataTablesDir() const { return dataTablesDir_; }

    // Table n; throws std::out_of_range for a number that holds no file.
    platform::text::TextList& list(int n);
    const platform::text::TextList& list(int n) const;
    // Line `line` of table n; a missing line throws a UserError naming the file.
    const std::string& value(int n, std::size_t line) const { return list(n).at(line); }
    void setValue(int n, std::size_t line, std::string v) { list(n).set(line, std::move(v)); }
    // The absolute value of line `line` of a postal chart as a number (0 for a
    // blank or non-numeric line).
    int chartValue(int n, std::size_t line) const;

    // Writes table n whole into the data tables folder.
    void save(int n) const;
    // Reads table n again from the data tables folder.
    void reload(int n);
    // Reads table n from a file of the data tables folder; a postal list or
    // chart as settlePostalTableLines leaves it.
    void load(int n);

  private:
    std::filesystem::path dataTablesDir_;
    std::array<platform::text::TextList, table::count + 1> lists_;
};

// Bring the settings files of older layouts up to date, in the list, and say
// what they changed (nothing: the file has the current layout). The update
// is `written` when the file must be written so: an old mailtype.dat that was
// remapped, after which the caller also takes line 3 of per.dat from line 7 of
// mailer.dat and writes per.dat, and an old prefs.dat. `per` is read for the
// Periodicals mappings. The other changes are the run's only. A prefs.dat
// whose lines are all the current layout's and that lacks only lines which
// may be empty (an editor trimmed its empty last line, or its final line
// end) is no older layout: it reads them empty, and nothing is written.
platform::ui::LayoutUpdate upgradeMailtype(platform::text::TextList& mailtype,
                                           const platform::text::TextList& per);
platform::ui::LayoutUpdate upgradePrefs(platform::text::TextList& prefs);
platform::ui::LayoutUpdate upgradeFonts(platform::text::TextList& fonts);
platform::ui::LayoutUpdate upgradeStatement(platform::text::TextList& statement);

// Lines every reader of the settings files relies on: mailtype 13, mailer 8,
// per 7, prefs 11, fonts 9, statement 19.
std::size_t requiredLineCount(int n);

// The prices of rates.dat (lines 1 to 433) are dollars from 0 to this.
inline constexpr double highestPrice = 1000;
// Whether a text reads as a price of rates.dat: a number from 0 to highestPrice,
// blanks around it allowed.
bool isPriceText(std::string_view text);
// A price without the blanks around it, as a reader that prints the text of a
// price line takes it, so it prints and adds the price the check passed.
// Nothing when the text is no price.
std::optional<std::string> keptPriceText(std::string_view text);

// The piece weight of mailtype.dat line 5 where it is read (line 4 is "1", or
// the mail is Periodicals) as a number: digits and at most one ".", above 0
// and at most a full sack, 1,120 ounces. Nothing for any other text, blanks
// included. (The step and the start-up check bound it further by the mailing:
// pieceWeightRefusal.)
std::optional<double> enteredPieceWeight(std::string_view text);
// Whether line 5 of mailtype.dat is read as the piece weight.
bool pieceWeightIsRead(const platform::text::TextList& mailtype);
// The piece weight in ounces as every reader takes line 5 of mailtype.dat:
// an enteredPieceWeight, else 0.
double pieceOunces(const platform::text::TextList& mailtype);
// The postage on each piece in cents (statement.dat line 15) where the
// statement reads it, as the Statement Information step takes it: digits and
// at most one ".". Nothing for any other text.
std::optional<double> centsPerPieceAmount(std::string_view text);
// Whether the statement reads that amount: the pieces carry a meter or stamps
// (line 6 not "0") of the amount entered (line 8 "2").
bool centsPerPieceIsRead(const platform::text::TextList& statement);
// A part of the CASS certification date (statement.dat lines 9 to 11: month,
// day, year after 2000) as the Statement Information step takes it: up to two
// digits, given back with leading "0"s to two. Nothing for any other text.
std::optional<std::string> cassDatePart(std::string_view text);
// Whether the statement prints the CASS date: the mailing is barcoded
// (mailtype.dat line 11 is not "1").
bool cassDateIsRead(const platform::text::TextList& mailtype);

// What each line of the settings files (mailtype, mailer, per, prefs, fonts,
// statement) and of rates.dat may hold; every line up to the count the readers
// rely on has a rule. Empty for the other tables.
std::span<const platform::ui::LineRule> settingRules(int n);
// Whether line `line` (from 0) of table n may hold `text` by its rule above,
// as a step that stores the line must know: a start checks it with that rule.
bool settingLineAllows(int n, std::size_t line, std::string_view text);
// The rules of table n's lines for the settings the tables hold now: those of
// settingRules, and where a line is read only in some mailings, its step's own
// rule there. The piece weight of mailtype.dat must be one the Mail
// Categories step takes (pieceWeightRefusal) where it is read, the mailer ID
// of mailer.dat one the Mailer Information step takes where the mailing
// needs it (requiredMailerIdRefusal), the CASS date of statement.dat made of
// cassDateParts where it is printed.
std::vector<platform::ui::LineRule> settingLineRules(const TableLists& tables, int n);
// The lines of table n that break the rules of settingLineRules, named by
// their file.
std::vector<platform::ui::LineFault> checkSettings(const TableLists& tables, int n);

// Loads every table file of `dataTablesDir` in the program's order and brings
// old settings layouts up to date, in memory. Then every settings line, price
// and line of the postal charts, lists and scheme files is checked: a damaged
// or missing line is named, and with `who` Stop (a keyword run) loading ends
// there with a UserError; with Ask the person may go on with the installed
// value of each such line for this run (a postal list cut short then also
// takes the installed labels its chart's installed values name). The upgraded
// files are written only when no line was damaged; `updates`, when given,
// receives what each upgrade changed, for the caller to say. When the
// installation lacks tdchrt.dat, says so and gives nothing (the program must
// end). A table file that is missing or unreadable is a UserError naming it.
std::optional<TableLists> loadTables(const std::filesystem::path& programTablesDir,
                                     const std::filesystem::path& dataTablesDir,
                                     platform::ui::Ui& ui, platform::ui::DamagedLines who,
                                     std::vector<platform::ui::LayoutUpdate>* updates = nullptr);
// As above, a person answering for a damaged line.
std::optional<TableLists> loadTables(const std::filesystem::path& programTablesDir,
                                     const std::filesystem::path& dataTablesDir,
                                     platform::ui::Ui& ui);

inline constexpr std::string_view notInstalledMessage =
    "Zalvort was not installed properly.Zalvort will close. Please uninstall Zalvort and start "
    "with a fresh copy.";

}  // namespace zalvort
