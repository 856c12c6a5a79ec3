// A list sorted again and again, read the way the screen and the keyword run
// read it: the columns the write-back added come back under their names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <sstream>

#include "platform/tables/split_record.h"
#include "platform/text/atomic_file.h"
#include "platform/text/numbers.h"
#include "platform/text/text_list.h"
#include "platform/ui/console_ui.h"
#include "platform/ui/scripted_ui.h"
#include "tests/zalvort/setup/setup_fixture.h"
#include "zalvort/input/ascii_format.h"
#include "zalvort/input/field_identification.h"
#include "zalvort/input/open_mailing_list.h"
#include "zalvort/output/write_back.h"
#include "zalvort/presort/presort.h"

namespace fs = std::filesystem;
using namespace zalvort;
using platform::text::readFileBytes;
using platform::ui::FormResult;

namespace {

class SortedAgain : public zvtest::SetupFixture {
  protected:
    SortedAgain() {
        // The sort information goes into the list, no in-county prices.
        set(table::prefs, 2, "0");
        set(table::per, 4, "f");
        fs::create_directories(home);
    }

    // Flats need an endorsement field; machinable letters have none, so the
    // Field Identification step shows "** not needed **" for it.
    void mailing(bool flats) {
        set(table::mailtype, 1, "0");
        set(table::mailtype, 3, flats ? "2" : "0");
        set(table::mailtype, 10, "0");
        set(table::mailtype, 11, "1");
    }

    // One sort of the list: opened as the screen opens it (the Field
    // Identification step confirmed after what `person` does in it) or as a
    // keyword run without a screen does, whose messages are kept in `told`;
    // presorted and written back.
    void sort(const fs::path& list, bool screen,
              const std::function<void(input::TVerifyDlog&)>& person = {}) {
        platform::ui::ScriptedUi scripted;
        std::ostringstream console;
        platform::ui::ConsoleUi headless(console);
        platform::ui::Ui& ui = screen ? static_cast<platform::ui::Ui&>(scripted) : headless;
        if (screen) {
            scripted.expectForm(std::string(input::TVerifyDlog::formTypeName),
                                [&](platform::ui::Form& form) {
                                    if (person) person(static_cast<input::TVerifyDlog&>(form));
                                    return FormResult::Ok;
                                });
        }
        std::vector<std::string> args{list.string()};
        if (!screen) args.push_back("NOWARN");
        CommandLine commandLine = parseCommandLine(args, home);
        input::ProgressPicture progress(ui);
        input::InputState state;
        input::InputContext context{tables, ui, commandLine, progress, input::workbooksComeLater,
                                    home};
        const std::string opened = input::openMailingList("sort", state, context);
        for (const auto& shown : scripted.shown()) told += shown.text + "\n";
        told += console.str();
        console.str("");
        ASSERT_EQ(opened, list.string()) << told;
        EXPECT_TRUE(scripted.allAnswered());

        presort::SortResult result;
        presort::PresortState presorting;
        presorting.mailCategoryCode = presort::mailCategoryCode(tables.list(table::mailtype), "");
        presort::presortMailing(tables, state.records, state.counters, result, ui, presorting,
                                home);
        const int fieldCount = input::countFields(list, state.list.listFileType, ui);
        output::WriteBackJob job{result,     state.records,  state.columns,
                                 state.list, state.counters, presorting.mailCategoryCode,
                                 tables,     fieldCount,     true,
                                 home};
        const std::size_t before = scripted.shown().size();
        ASSERT_TRUE(output::writeBackSortResults(job, ui).asked);
        for (std::size_t m = before; m < scripted.shown().size(); ++m)
            told += scripted.shown()[m].text + "\n";
        told += console.str();
    }

    // Each record's fields, by the record's name.
    std::map<std::string, std::vector<std::string>> recordsByName(const fs::path& list);
    // The same of the list without a field of the person's own, after a
    // keyword run with flats: tray, group and endorsement in fields 5-7.
    std::map<std::string, std::vector<std::string>> sortedOnceWithoutAField();

    fs::path home = dir.path() / "home";
    std::string told;
};

// A Merge list of 40 pieces in four 5-digit areas and one record without a
// ZIP code; with a column of the person's own named `own`, whose value for
// record i is ownValue(i).
std::string mergeList(const std::string& own = "",
                      const std::function<std::string(int)>& ownValue = {}) {
    std::string text = "Name,Address,City,State,Zip" + (own.empty() ? "" : "," + own) + "\r\n";
    const std::pair<const char*, const char*> places[] = {
        {"ALBANY", "12203"}, {"TROY", "12180"}, {"COOPERSTOWN", "13326"}, {"NEW YORK", "10001"}};
    auto ownField = [&](int i) { return own.empty() ? "" : "," + ownValue(i); };
    for (int i = 0; i < 40; ++i) {
        const auto& [city, zip] = places[i % 4];
        text += "Person " + std::to_string(i) + "," + std::to_string(i) + " Main St," + city +
                ",NY," + zip + ownField(i) + "\r\n";
    }
    text += "Nobody,1 Nowhere,NOWHERE,NY,ABCDE" + ownField(40) + "\r\n";
    return text;
}

// The fields of a Merge list's line, unquoted.
std::vector<std::string> fieldsOf(const std::string& line) {
    std::vector<std::string> fields;
    platform::tables::splitRecord("Ascii Merge", 9, line, fields);
    return fields;
}

std::map<std::string, std::vector<std::string>> SortedAgain::recordsByName(const fs::path& list) {
    std::map<std::string, std::vector<std::string>> records;
    const auto lines = platform::text::splitLines(readFileBytes(list));
    for (std::size_t n = 1; n < lines.size(); ++n) {
        std::vector<std::string> fields = fieldsOf(lines[n]);
        records[fields.at(0)] = std::move(fields);
    }
    return records;
}

std::map<std::string, std::vector<std::string>> SortedAgain::sortedOnceWithoutAField() {
    const fs::path reference = home / "reference.txt";
    platform::text::writeFileAtomically(reference, mergeList());
    mailing(true);
    sort(reference, false);
    return recordsByName(reference);
}

}  // namespace

TEST_F(SortedAgain, ThreeSortsLeaveOneColumnOfEachKindWithTheLastValues) {
    for (bool screen : {true, false}) {
        SCOPED_TRACE(screen ? "the screen" : "a keyword run");
        const fs::path list = home / (screen ? "screen.txt" : "keyword.txt");
        const fs::path once = home / (screen ? "screen-once.txt" : "keyword-once.txt");
        platform::text::writeFileAtomically(list, mergeList());
        platform::text::writeFileAtomically(once, mergeList());

        // Flats, then letters (no endorsement field asked for), then flats.
        for (bool flats : {true, false, true}) {
            mailing(flats);
            sort(list, screen);
        }
        mailing(true);
        sort(once, screen);

        const std::string sorted = readFileBytes(list);
        EXPECT_EQ(sorted.substr(0, sorted.find('\r')),
                  "Name,Address,City,State,Zip,tray,group,endorsement");
        // Records of one ZIP code keep their order in every sort, so the list
        // sorted three times reads as the list sorted once the last way.
        EXPECT_EQ(sorted, readFileBytes(once));
        EXPECT_NE(sorted.find("*SCH 3-DIGIT 120\""), std::string::npos);
    }
}

TEST_F(SortedAgain, AColumnNoLongerGivenAValueIsEmptied) {
    const fs::path list = home / "list.txt";
    platform::text::writeFileAtomically(list, mergeList());
    mailing(true);
    sort(list, true);
    ASSERT_NE(readFileBytes(list).find("*SCH 3-DIGIT 120"), std::string::npos);
    // Letters in trays carry no endorsement line: the old ones go.
    mailing(false);
    sort(list, true);
    const auto lines = platform::text::splitLines(readFileBytes(list));
    EXPECT_EQ(lines.at(0), "Name,Address,City,State,Zip,tray,group,endorsement");
    for (std::size_t n = 1; n < lines.size(); ++n)
        EXPECT_EQ(lines[n].substr(lines[n].rfind(',')), ",\"\"") << lines[n];
}

// The person's own Group or Tray column of text values, in Field
// Identification: the guess leaves the role free, Finish keeps every value,
// the results go to a new column under a name no other column has in any
// case, and the sorts after it find that column by the guess: flats,
// letters, flats leave one set of result columns.
TEST_F(SortedAgain, TheGuessLeavesAColumnOfThePersonsOwnFreeInFieldIdentification) {
    struct Case {
        const char* own;
        input::TVerifyDlog::Role role;
        std::string header;  // after the first sort
        std::size_t added;   // the column the results went to
    };
    const std::vector<Case> cases = {
        {"Group", input::TVerifyDlog::pkg,
         "Name,Address,City,State,Zip,Group,tray,group2,endorsement", 7},
        {"Tray", input::TVerifyDlog::tray,
         "Name,Address,City,State,Zip,Tray,tray2,group,endorsement", 6},
    };
    // VIP values, and some records without one.
    auto vip = [](int i) { return i % 5 == 3 ? std::string() : "VIP" + std::to_string(i % 3); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.own);
        const fs::path list = home / (std::string(c.own) + ".txt");
        const fs::path once = home / (std::string(c.own) + "-once.txt");
        std::map<std::string, std::string> ownOf;  // by the record's name
        for (const fs::path& path : {list, once}) {
            const std::string text = mergeList(c.own, vip);
            platform::text::writeFileAtomically(path, text);
            const auto lines = platform::text::splitLines(text);
            for (std::size_t n = 1; n < lines.size(); ++n)
                ownOf[fieldsOf(lines[n])[0]] = fieldsOf(lines[n])[5];
        }
        auto leavesTheRoleFree = [&](input::TVerifyDlog& d) {
            EXPECT_EQ(d.column(c.role), -1);
        };
        told.clear();
        mailing(true);
        sort(list, true, leavesTheRoleFree);
        sort(once, true, leavesTheRoleFree);
        EXPECT_NE(told.find("The list already has a field named \"" + std::string(c.own) + "\""),
                  std::string::npos)
            << told;

        auto lines = platform::text::splitLines(readFileBytes(list));
        ASSERT_EQ(lines.size(), 42u);
        EXPECT_EQ(lines[0], c.header);
        for (std::size_t n = 1; n < lines.size(); ++n) {
            const std::vector<std::string> fields = fieldsOf(lines[n]);
            EXPECT_EQ(fields[5], ownOf.at(fields[0])) << lines[n];
            const std::string& result = fields[c.added];
            EXPECT_TRUE(result.size() == 5 && platform::text::isDigits(result)) << lines[n];
            EXPECT_EQ(result == "00000", fields[0] == "Nobody") << lines[n];
        }

        // The next sorts: the guess gives the role the column the first added.
        auto guessesTheAddedColumn = [&](input::TVerifyDlog& d) {
            EXPECT_EQ(d.column(c.role), static_cast<int>(c.added));
        };
        for (bool flats : {false, true}) {
            mailing(flats);
            sort(list, true, guessesTheAddedColumn);
        }
        EXPECT_EQ(readFileBytes(list), readFileBytes(once));
    }
}

// Letters need no endorsement: the role is left out by the mail category, not
// by the person. A column of the person's own named "Endorsement" is still
// never taken for it while it holds lines no sort wrote.
TEST_F(SortedAgain, AnEndorsementColumnOfThePersonsOwnIsNotTakenByItsName) {
    const fs::path list = home / "oel.txt";
    auto oel = [](int i) {
        return i % 2 ? std::string("****AUTO**C00" + std::to_string(i % 7)) : "";
    };
    platform::text::writeFileAtomically(list, mergeList("Endorsement", oel));
    mailing(false);
    for (int twice = 0; twice < 2; ++twice) {
        sort(list, true, [](input::TVerifyDlog& d) {
            EXPECT_EQ(d.boxes[input::TVerifyDlog::oel].items.at(0), input::TVerifyDlog::notNeeded);
        });
    }
    const auto lines = platform::text::splitLines(readFileBytes(list));
    ASSERT_EQ(lines.size(), 42u);
    // The first sort added its columns, the second found them; the person's
    // lines are all there.
    EXPECT_EQ(lines[0], "Name,Address,City,State,Zip,Endorsement,tray,group,endorsement2");
    std::vector<std::string> before, after;
    for (int i = 0; i <= 40; ++i) before.push_back(oel(i));
    for (std::size_t n = 1; n < lines.size(); ++n) after.push_back(fieldsOf(lines[n])[5]);
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
}

// A keyword run shows no Field Identification step, where the person would
// have been warned that the fields to fill in are overwritten. The guess
// gives the person's own Group or Tray field the role by its name alone:
// every value stays, the results go to a new field (the same values a list
// without that field gets), the run says why, and the sorts after it fill
// that new field again: one field of each kind.
TEST_F(SortedAgain, AKeywordRunLeavesAGuessedFieldOfThePersonsOwnAlone) {
    struct Case {
        const char* own;
        std::string header;  // after the first sort
        std::size_t added;   // the field the results went to
        std::size_t role;    // which of tray, group and endorsement they are
    };
    const std::vector<Case> cases = {
        {"Group", "Name,Address,City,State,Zip,Group,tray,group2,endorsement", 7, 1},
        {"Tray", "Name,Address,City,State,Zip,Tray,tray2,group,endorsement", 6, 0},
    };
    // VIP values, and some records without one.
    auto vip = [](int i) { return i % 5 == 3 ? std::string() : "VIP" + std::to_string(i % 3); };
    const auto expected = sortedOnceWithoutAField();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.own);
        const fs::path list = home / (std::string(c.own) + ".txt");
        const fs::path once = home / (std::string(c.own) + "-once.txt");
        for (const fs::path& path : {list, once})
            platform::text::writeFileAtomically(path, mergeList(c.own, vip));
        told.clear();
        mailing(true);
        sort(list, false);
        sort(once, false);
        EXPECT_NE(told.find("Zalvort leaves the field \"" + std::string(c.own) +
                            "\" as it is: it holds \"VIP0\" (record 1)"),
                  std::string::npos)
            << told;

        auto lines = platform::text::splitLines(readFileBytes(list));
        ASSERT_EQ(lines.size(), 42u);
        EXPECT_EQ(lines[0], c.header);
        for (const auto& [name, fields] : recordsByName(list)) {
            const int i = name == "Nobody" ? 40 : std::stoi(name.substr(name.find(' ') + 1));
            EXPECT_EQ(fields[5], vip(i)) << name;
            EXPECT_EQ(fields[c.added], expected.at(name).at(5 + c.role)) << name;
        }

        // Letters, then flats again: the new field is found by its name.
        for (bool flats : {false, true}) {
            mailing(flats);
            sort(list, false);
        }
        EXPECT_EQ(readFileBytes(list), readFileBytes(once));
    }
}

// A field under a name the guess gives a fill-in role is still filled in a
// keyword run when it is empty or an earlier sort filled it: flats, letters,
// flats leave one field of each kind, holding what a list without that field
// gets, and the run tells of no field left alone.
TEST_F(SortedAgain, AKeywordRunFillsAGuessedFieldThatIsEmptyOrAnEarlierSortFilled) {
    struct Case {
        const char* what;
        const char* own;
        std::function<std::string(int)> value;  // record i's before the sorts
        std::string header;                     // after them
        std::size_t role;  // which of tray, group and endorsement the field takes
    };
    const std::vector<Case> cases = {
        {"an empty Tray", "Tray", [](int) { return std::string(); },
         "Name,Address,City,State,Zip,Tray,group,endorsement", 0},
        {"a GRP of an earlier sort's group numbers", "GRP",
         [](int i) { return i % 4 ? "0000" + std::to_string(i % 4) : std::string(); },
         "Name,Address,City,State,Zip,GRP,tray,endorsement", 1},
        {"an Endorsement of an earlier sort's lines", "Endorsement",
         [](int i) {
             return i % 2 ? std::string("\"") + std::string(10, '*') + "SCH 3-DIGIT 122\""
                          : std::string();
         },
         "Name,Address,City,State,Zip,Endorsement,tray,group", 2},
    };
    const auto expected = sortedOnceWithoutAField();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path list = home / (std::string(c.own) + ".txt");
        platform::text::writeFileAtomically(list, mergeList(c.own, c.value));
        told.clear();
        for (bool flats : {true, false, true}) {
            mailing(flats);
            sort(list, false);
        }
        EXPECT_EQ(told.find("leaves the field"), std::string::npos) << told;
        const auto lines = platform::text::splitLines(readFileBytes(list));
        ASSERT_EQ(lines.size(), 42u);
        EXPECT_EQ(lines[0], c.header);
        for (const auto& [name, fields] : recordsByName(list))
            EXPECT_EQ(fields[5], expected.at(name).at(5 + c.role)) << name;
    }
}
