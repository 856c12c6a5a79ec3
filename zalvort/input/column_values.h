#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tables/record_source.h"

// The one rule both programs follow before they write into a column of the
// person's list: a column is theirs only when every value in it is one they
// could have written there for this list. Everything else is the person's.
namespace zalvort::input {

// What a program writes into the column of one result role.
class WrittenValues {
  public:
    // Whole numbers from `lowest` to `highest`, written after `prefix` with
    // zeros in front up to `digits` digits (a larger number with all its own).
    static WrittenValues numbers(std::size_t digits, long long lowest, long long highest,
                                 std::string prefix = {});
    // Texts the program's own writer recognises as its own (a bundle's
    // endorsement line, a barcode).
    static WrittenValues texts(std::function<bool(std::string_view)> isWritten);
    // Numbers handed out one to a record, one after another from wherever
    // the last run stopped, going on at 1 after `last`: in a column of the
    // program's own they are distinct and form one run, in any order (a sort
    // reorders the records), with no more gaps than records holding none.
    WrittenValues& handedOutInOrder(long long last) {
        runLast_ = last;
        return *this;
    }
    // Whether the program could have written `value` there. Blanks around a
    // value count for nothing (a dBase field pads it, a sheet blanks a cleared
    // cell), and a blank value is anybody's. In a field that stores numbers
    // as numbers only the number counts, whatever its zeros or alignment.
    bool couldHaveWritten(std::string_view value, bool numberField) const;
    // Whether what the program writes could come back as a sheet's number
    // cell: a sheet program offers to turn digits stored as text into
    // numbers, never a text that starts with a heading.
    bool mayTurnIntoNumbers() const { return prefix_.empty(); }
    // The number of a value couldHaveWritten passed, where numbers are
    // handed out in order; nothing otherwise.
    std::optional<long long> numberInRun(std::string_view value) const;
    // Whether `numbers` (sorted, distinct) could be those handed out to
    // `slots` records.
    bool oneRun(const std::vector<long long>& numbers, std::size_t slots) const;

  private:
    std::size_t digits_ = 0;
    long long lowest_ = 0, highest_ = -1;
    std::string prefix_;
    std::function<bool(std::string_view)> isWritten_;
    long long runLast_ = -1;  // -1: not handed out in order
};

// The first record from `first` on, deleted records aside, whose value in
// `field` the program could not have written; nothing when it could have
// written every one. A number field (a whole-number field of a database, a
// number cell of a sheet) is judged by its numbers. With `holdsValues`, says
// whether any of the records read holds a value. The list is read once, and
// only up to that record (numbers handed out in order: to its end, then a
// record of a number that repeats or leaves the run, or else the first
// holding one, is the answer): a list may hold 100,000 records.
std::optional<std::size_t> firstRecordNotWritten(const platform::tables::RecordSource& list,
                                                 std::size_t field, std::size_t first,
                                                 const WrittenValues& written,
                                                 bool* holdsValues = nullptr);

// Which column a guess may give a result role. `candidates` are the fields
// the names or values of the list suggest, the guess's own choice first, and
// `writtenIn` what the program writes into each; the role gets the first
// that holds values the program wrote there, else the first empty one, else
// none (-1). When the guess's own choice holds the person's data, `refused`
// is that field and `record` the first record holding it.
struct ResultColumn {
    int field = -1;
    int refused = -1;
    std::size_t record = 0;
    std::vector<int> persons;  // every candidate looked at that holds the person's data
};
ResultColumn chooseResultColumn(const platform::tables::RecordSource& list, std::size_t first,
                                const std::vector<int>& candidates,
                                const std::function<WrittenValues(int field)>& writtenIn);

// A role whose field a program fills in, as its guess gave it one.
struct GuardedRole {
    int* column;                          // the guess's choice; then the field kept, or -1
    std::vector<std::string_view> names;  // the field names (upper case) of the role
    std::string_view added;               // the name of a column the program adds for it
    std::string_view what;                // what it writes there, in words
    std::function<WrittenValues(int field)> writtenIn;
    // Values that prove little by themselves (numbers of a few digits): in a
    // list with names only a field of the role's names (or added for it) may
    // hold them, any other must be empty; in a list without names every field
    // whose first value the program could have written is looked at too.
    bool valuesNeedAName = false;
};

// The guard of a program's guess before it writes into the person's list: each
// role of `roles` in turn keeps or gets, of the field its guess gave it, the
// fields of its names and those the program added for it, the first that
// holds what the program writes there, else the first empty one, else none
// (-1). `names` are the list's field names (none for a list without names),
// `first` the first record the program writes, `allRoles` the fields of every
// role of the guess: a field playing another role is no candidate, nor one
// refused for an earlier role. Gives what a run without a screen says of each
// field the guess gave a role that holds the person's data.
std::vector<std::string> keepGuessesOfOurs(std::string_view program,
                                           const platform::tables::RecordSource& list,
                                           std::size_t first, const std::vector<std::string>& names,
                                           std::span<const GuardedRole> roles,
                                           std::span<int* const> allRoles);

// Whether a field's name (in any case, blanks around it aside) is one the
// program gives a column it adds for results called `base`: `base` itself,
// or `base` with a number from 2 on, given when the list already had a
// column of that name.
bool isAddedColumnName(std::string_view name, std::string_view base);
// The first of the first `fieldCount` fields whose name is such a name and
// which `taken` does not refuse; -1 when none.
int addedColumn(const std::vector<std::string>& names, std::size_t fieldCount,
                std::string_view base, const std::function<bool(int field)>& taken);
// The name for a new column of results called `base`: `base` when no name in
// `names` is that name in any case, else the first of base2, base3, ... that
// none is.
std::string freeColumnName(const std::vector<std::string>& names, std::string_view base);

// A field as a message names it: its name, or in a list without names its
// number (given from 0, shown from 1), in quotes.
std::string fieldNamedText(std::string_view name, std::size_t field);
// A field's value as a message shows it, with its record (given from 0, shown
// from 1).
std::string valueShownText(std::string_view value, std::size_t record);
// What a run without a screen says of a field it leaves as it is, although
// its name suggests the program fills it: the field's name (its number, from
// 0, in a list without names), and the first value that is no `what` the
// program wrote there, with its record (from 0).
std::string leftAloneText(std::string_view program, std::string_view name, std::size_t field,
                          std::string_view value, std::size_t record, std::string_view what);

// What a run says when it adds a column of `what`s under the name `added`
// rather than `base`, because a field of `names` is called `base` already.
std::string newColumnText(std::string_view program, const std::vector<std::string>& names,
                          std::string_view base, std::string_view added, std::string_view what);

}  // namespace zalvort::input
