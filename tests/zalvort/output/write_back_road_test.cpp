// A list sorted again and again, read the way the screen and the keyword run
// read it: the columns the write-back added come back under their names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "platform/tables/dbase_record_source.h"
#include "platform/tables/split_record.h"
#include "platform/tables/text_record_source.h"
#include "platform/text/atomic_file.h"
#include "platform/text/numbers.h"
#include "platform/text/text_list.h"
#include "platform/ui/console_ui.h"
#include "platform/ui/scripted_ui.h"
#include "tests/platform/tables/dbase_writer.h"
#include "tests/support/address_lines.h"
#include "tests/zalvort/setup/setup_fixture.h"
#include "zalvort/input/ascii_format.h"
#include "zalvort/input/field_identification.h"
#include "zalvort/input/list_types.h"
#include "zalvort/input/open_mailing_list.h"
#include "zalvort/input/read_summary.h"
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
    //
    // With `refused`, the run only opens the list, and says there whether
    // the list was refused.
    void sort(const fs::path& list, bool screen,
              const std::function<void(input::TVerifyDlog&)>& person = {},
              bool* refused = nullptr) {
        platform::ui::ScriptedUi scripted;
        std::ostringstream console;
        platform::ui::ConsoleUi headless(console);
        platform::ui::Ui& ui = screen ? static_cast<platform::ui::Ui&>(scripted) : headless;
        if (screen) {
            scripted.expectForm(std::string(input::TVerifyDlog::formTypeName),
                                [&](platform::ui::Form& form) {
                                    auto& dialog = static_cast<input::TVerifyDlog&>(form);
                                    if (person) person(dialog);
                                    // Finish, as the window's button presses it.
                                    EXPECT_TRUE(dialog.OKBtnClick());
                                    return FormResult::Ok;
                                });
        }
        screenUi = &scripted;
        std::vector<std::string> args{list.string()};
        if (!screen) args.push_back("NOWARN");
        CommandLine commandLine = parseCommandLine(args, home);
        input::ProgressPicture progress(ui);
        input::InputState state;
        input::InputContext context{tables, ui, commandLine, progress, workbooks, home};
        const std::string opened = input::openMailingList("sort", state, context);
        readSaid = input::readSummary(state, {}, list.filename().string());
        for (const auto& shown : scripted.shown()) told += shown.text + "\n";
        told += console.str();
        console.str("");
        if (refused) {
            *refused = opened.empty();
            return;
        }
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
        job.openFieldList = fieldLists;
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
    // What the run said of the list it read, as a keyword run says it.
    std::vector<std::string> readSaid;
    // The screen's Ui while a sort runs, for a person to be asked through.
    platform::ui::ScriptedUi* screenUi = nullptr;
    // How a database is opened for reading and for writing.
    input::WorkbookOpener workbooks = input::workbooksComeLater;
    std::function<std::unique_ptr<platform::tables::WritableRecordSource>(const input::ListInfo&)>
        fieldLists;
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
    platform::tables::splitRecord("Ascii Merge", 10, line, fields);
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
        auto leavesTheRoleFree = [&](input::TVerifyDlog& d) { EXPECT_EQ(d.column(c.role), -1); };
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

// The person's own Tray column chosen by hand for the tray numbers: Finish
// asks, naming the column and a value of it; No leaves the window open, Yes
// goes on and the sort writes its tray numbers there, adding no column. The
// column then holds only what the sort wrote: chosen by hand again, nothing
// is asked.
TEST_F(SortedAgain, AColumnOfThePersonsChosenByHandIsAskedAboutBeforeFinishGoesOn) {
    auto vip = [](int i) { return i % 5 == 3 ? std::string() : "VIP" + std::to_string(i % 3); };
    const fs::path list = home / "tray.txt";
    platform::text::writeFileAtomically(list, mergeList("Tray", vip));
    const std::string question =
        "Be careful. You have told Zalvort to put its tray or sack numbers into your field "
        "\"Tray\", which holds \"VIP0\" (record 1), information Zalvort did not write there. "
        "Zalvort will write over this field in every record. Do you want to go on?";
    mailing(true);
    sort(list, true, [&](input::TVerifyDlog& d) {
        EXPECT_EQ(d.column(input::TVerifyDlog::tray), -1);
        d.trayChange(5);
        screenUi->expectMessage(question, platform::ui::Answer::No);
        EXPECT_FALSE(d.OKBtnClick());
        EXPECT_EQ(d.column(input::TVerifyDlog::tray), 5);
        EXPECT_TRUE(screenUi->allAnswered());
        // The sort's own Finish.
        screenUi->expectMessage(question, platform::ui::Answer::Yes);
    });
    EXPECT_NE(told.find(question), std::string::npos) << told;

    auto lines = platform::text::splitLines(readFileBytes(list));
    ASSERT_EQ(lines.size(), 42u);
    EXPECT_EQ(lines[0], "Name,Address,City,State,Zip,Tray,group,endorsement");
    const auto expected = sortedOnceWithoutAField();
    for (std::size_t n = 1; n < lines.size(); ++n) {
        const std::vector<std::string> fields = fieldsOf(lines[n]);
        // The tray number a list without the column gets in its own.
        EXPECT_EQ(fields[5], expected.at(fields[0])[5]) << lines[n];
    }

    const std::string sortedOnce = readFileBytes(list);
    told.clear();
    sort(list, true, [](input::TVerifyDlog& d) { d.trayChange(5); });
    EXPECT_EQ(told.find("Be careful"), std::string::npos) << told;
    EXPECT_EQ(readFileBytes(list), sortedOnce);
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
// have been warned that the fields to fill in are overwritten. A field of the
// person's own under a group or tray name is never guessed for the role:
// every value stays byte for byte, the results go to a new field under a
// name of its own (the same values a list without that field gets), the run
// says why and which, and the sorts after it fill that new field again: one
// field of each kind.
TEST_F(SortedAgain, AKeywordRunLeavesAGuessedFieldOfThePersonsOwnAlone) {
    // VIP values, and some records without one.
    auto vip = [](int i) { return i % 5 == 3 ? std::string() : "VIP" + std::to_string(i % 3); };
    struct Case {
        const char* own;
        std::function<std::string(int)> value;  // record i's
        std::string header;                     // after the first sort
        std::size_t added;                      // the field the results went to
        std::size_t role;                       // which of tray, group and endorsement they are
    };
    // Numbers of the person's look like the program's but for their width or
    // for being more than a list of 41 records reaches.
    const std::vector<Case> cases = {
        {"Group", vip, "Name,Address,City,State,Zip,Group,tray,group2,endorsement", 7, 1},
        {"Tray", vip, "Name,Address,City,State,Zip,Tray,tray2,group,endorsement", 6, 0},
        {"group", [](int i) { return std::to_string(700000 + i); },
         "Name,Address,City,State,Zip,group,tray,group2,endorsement", 7, 1},
        {"tray", [](int i) { return std::to_string(50000 + i); },
         "Name,Address,City,State,Zip,tray,tray2,group,endorsement", 6, 0},
        {"TRAY", [](int i) { return "000" + std::to_string(42 + i); },
         "Name,Address,City,State,Zip,TRAY,tray2,group,endorsement", 6, 0},
    };
    const auto expected = sortedOnceWithoutAField();
    for (std::size_t n = 0; n < cases.size(); ++n) {
        const Case& c = cases[n];
        SCOPED_TRACE(c.header);
        const fs::path list = home / ("own" + std::to_string(n) + ".txt");
        const fs::path once = home / ("own" + std::to_string(n) + "-once.txt");
        for (const fs::path& path : {list, once})
            platform::text::writeFileAtomically(path, mergeList(c.own, c.value));
        told.clear();
        mailing(true);
        sort(list, false);
        sort(once, false);
        EXPECT_NE(told.find("Zalvort leaves the field \"" + std::string(c.own) +
                            "\" as it is: it holds \"" + c.value(0) + "\" (record 1)"),
                  std::string::npos)
            << told;
        const std::vector<std::string> names = fieldsOf(c.header);
        EXPECT_NE(told.find("The list already has a field named \"" + std::string(c.own) +
                            "\", so Zalvort wrote the " +
                            (c.role == 0 ? "tray or sack numbers" : "group numbers") +
                            " into a new field named \"" + names.at(c.added) + "\"."),
                  std::string::npos)
            << told;

        auto lines = platform::text::splitLines(readFileBytes(list));
        ASSERT_EQ(lines.size(), 42u);
        EXPECT_EQ(lines[0], c.header);
        for (const auto& [name, fields] : recordsByName(list)) {
            const int i = name == "Nobody" ? 40 : std::stoi(name.substr(name.find(' ') + 1));
            EXPECT_EQ(fields[5], c.value(i)) << name;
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

namespace {

// The list of mergeList() as a dBase file: the fields it is read from, then
// `more`, whose value for record i is moreValue(i, field).
std::string dbaseList(const std::vector<zvtest::DbaseField>& more,
                      const std::function<std::string(int, std::size_t)>& moreValue) {
    std::vector<zvtest::DbaseField> fields = {
        {"NAME", 20}, {"ADDRESS", 20}, {"CITY", 15}, {"STATE", 2}, {"ZIP", 10}};
    fields.insert(fields.end(), more.begin(), more.end());
    std::vector<zvtest::DbaseRecord> records;
    const auto lines = platform::text::splitLines(mergeList());
    for (std::size_t n = 1; n < lines.size(); ++n) {
        if (lines[n].empty()) continue;
        std::vector<std::string> values = fieldsOf(lines[n]);
        values.resize(5);
        for (std::size_t f = 0; f < more.size(); ++f)
            values.push_back(moreValue(static_cast<int>(n - 1), f));
        records.push_back({values});
    }
    return zvtest::dbaseBytes(fields, records);
}

// The bytes of a dBase list with the fields from `first` on rewritten as
// another dBase program stores numbers: right-aligned, without zeros in front.
std::string rightAligned(std::string bytes, std::size_t first) {
    platform::tables::DbaseRecordSource list(bytes, "list.dbf");
    list.checkLayout();
    for (std::size_t r = 0; r < list.recordCount(); ++r) {
        for (std::size_t f = first; f < list.fieldCount(); ++f) {
            std::string value(platform::text::trimmed(list.field(r, f)));
            if (value.empty()) continue;
            value.erase(0, std::min(value.find_first_not_of('0'), value.size() - 1));
            const auto width = static_cast<std::size_t>(list.fieldWidths()[f]);
            list.setField(r, f, std::string(width - value.size(), ' ') + value);
        }
    }
    const std::size_t header = list.headerLength();
    std::string rewritten = bytes.substr(0, header);
    for (std::size_t r = 0; r < list.recordCount(); ++r) {
        rewritten += ' ';
        for (std::size_t f = 0; f < list.fieldCount(); ++f) rewritten += list.field(r, f);
    }
    return rewritten + bytes.substr(header + list.recordCount() * list.recordLength());
}

}  // namespace

// A dBase list whose numeric SORT, TRAY and GROUP fields another dBase program
// rewrote right-aligned without their zeros is the program's own still: the
// sorts after it fill the same fields, and flats sorted again give the bytes
// of flats sorted before.
TEST_F(SortedAgain, ADbaseListWhoseNumbersAnotherProgramRewroteStillSortsIntoItsFields) {
    const fs::path list = home / "list.dbf";
    platform::text::writeFileAtomically(
        list, dbaseList({{"SORT", 6, 'N'}, {"TRAY", 5, 'N'}, {"GROUP", 5, 'N'}},
                        [](int, std::size_t) { return std::string(); }));
    mailing(true);
    sort(list, false);
    const std::string sortedOnce = readFileBytes(list);
    ASSERT_NE(sortedOnce.find("000041"), std::string::npos);

    const std::string rewritten = rightAligned(sortedOnce, 5);
    ASSERT_NE(rewritten, sortedOnce);
    ASSERT_NE(rewritten.find("    41"), std::string::npos);
    platform::text::writeFileAtomically(list, rewritten);
    told.clear();
    for (bool flats : {false, true}) {
        mailing(flats);
        sort(list, false);
    }
    EXPECT_EQ(told.find("leaves the field"), std::string::npos) << told;
    EXPECT_EQ(readFileBytes(list), sortedOnce);
}

// The person's own numbers in a dBase list are never taken, whatever field
// they are in: a whole-number GROUP of 7, 12 and 250 (more groups than 41
// records make), a SORT of six digits past the records. Their bytes stay; a
// list that cannot be sorted without its SORT field is refused, saying why.
TEST_F(SortedAgain, ADbaseListKeepsThePersonsNumbers) {
    struct Case {
        const char* what;
        std::vector<zvtest::DbaseField> more;
        std::function<std::string(int, std::size_t)> value;
        const char* told;  // the first thing the run says
        bool sorted;
    };
    const std::vector<Case> cases = {
        {"a whole-number GROUP of 7, 12 and 250",
         {{"SORT", 6, 'N'}, {"GROUP", 5, 'N'}},
         [](int i, std::size_t f) {
             const char* groups[] = {"    7", "   12", "  250"};
             return f == 0 ? std::string() : std::string(groups[i % 3]);
         },
         "Zalvort leaves the field \"GROUP\" as it is: it holds \"250\" (record 3)",
         true},
        {"a SORT of six digits past the records",
         {{"SORT", 6}, {"TRAY", 5}},
         [](int i, std::size_t f) { return f == 0 ? std::to_string(100000 + i) : std::string(); },
         "Zalvort leaves the field \"SORT\" as it is: it holds \"100000\" (record 1)",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path list = home / "own.dbf";
        const std::string bytes = dbaseList(c.more, c.value);
        platform::text::writeFileAtomically(list, bytes);
        told.clear();
        mailing(true);
        bool refused = false;
        sort(list, false, {}, &refused);
        EXPECT_EQ(refused, !c.sorted);
        EXPECT_TRUE(told.starts_with(std::string("zalvort information: ") + c.told)) << told;
        if (!c.sorted) {
            EXPECT_NE(told.find("Zalvort cannot sort until you identify the field"),
                      std::string::npos)
                << told;
            EXPECT_EQ(readFileBytes(list), bytes);
            continue;
        }
        sort(list, false);
        platform::tables::DbaseRecordSource before(bytes, "own.dbf");
        platform::tables::DbaseRecordSource after(readFileBytes(list), "own.dbf");
        before.checkLayout();
        after.checkLayout();
        for (std::size_t r = 0; r < before.recordCount(); ++r) {
            EXPECT_EQ(after.field(r, 6), before.field(r, 6)) << r;
            EXPECT_TRUE(platform::text::isDigits(platform::text::trimmed(after.field(r, 5))));
        }
    }
}

// A text list whose tray and group zeros a spreadsheet trimmed holds no
// values of the program's there any more: the next sort adds its columns
// again, under names no column of the list has, and the sorts after it find
// those; the list never has two columns of one name.
TEST_F(SortedAgain, ATextListWhoseZerosWereTrimmedGetsNoSecondColumnOfAName) {
    const fs::path list = home / "trimmed.txt";
    platform::text::writeFileAtomically(list, mergeList());
    mailing(true);
    sort(list, false);
    std::string trimmed;
    std::vector<std::string> trimmedValues;
    for (const std::string& line : platform::text::splitLines(readFileBytes(list))) {
        if (line.empty()) continue;
        std::vector<std::string> fields = fieldsOf(line);
        fields.resize(8);
        for (std::size_t f : {5u, 6u})
            if (fields[f].size() == 5)
                fields[f].erase(0, std::min(fields[f].find_first_not_of('0'), std::size_t{4}));
        trimmedValues.push_back(fields[5] + "|" + fields[6]);
        std::string joined;
        for (const std::string& field : fields) joined += (joined.empty() ? "" : ",") + field;
        trimmed += joined + "\r\n";
    }
    platform::text::writeFileAtomically(list, trimmed);

    const auto expected = sortedOnceWithoutAField();
    told.clear();
    for (bool flats : {true, false, true}) {
        mailing(flats);
        sort(list, false);
    }
    EXPECT_NE(told.find("into a new field named \"tray2\""), std::string::npos) << told;
    EXPECT_NE(told.find("into a new field named \"group2\""), std::string::npos) << told;
    const auto lines = platform::text::splitLines(readFileBytes(list));
    ASSERT_EQ(lines.size(), 42u);
    EXPECT_EQ(lines[0], "Name,Address,City,State,Zip,tray,group,endorsement,tray2,group2");
    std::vector<std::string> kept;
    for (const auto& [name, fields] : recordsByName(list)) {
        kept.push_back(fields.at(5) + "|" + fields.at(6));
        EXPECT_EQ(fields.at(8), expected.at(name).at(5)) << name;
        EXPECT_EQ(fields.at(9), expected.at(name).at(6)) << name;
        EXPECT_EQ(fields.at(7), expected.at(name).at(7)) << name;
    }
    trimmedValues.erase(trimmedValues.begin());  // the header's
    std::sort(kept.begin(), kept.end());
    std::sort(trimmedValues.begin(), trimmedValues.end());
    EXPECT_EQ(kept, trimmedValues);
}

// A Windows-1252 list whose names or cities begin with \xD3 or \xD2, letters
// there and curly quotes elsewhere: every line is written back whole, with
// the results after it read as written.
TEST_F(SortedAgain, NamesBeginningWithLettersThatAreCurlyQuotesElsewhereTakeTheResults) {
    std::string text = "Name,Address,City,State,Zip\r\n";
    std::multiset<std::string> originals;
    const std::pair<const char*, const char*> places[] = {
        {"ALBANY", "12203"}, {"TROY", "12180"}, {"\xD2LBANY", "12208"}, {"NEW YORK", "10001"}};
    for (int i = 0; i < 60; ++i) {
        const std::string name = i % 10 == 0   ? "\xD3SCAR HERNANDEZ " + std::to_string(i)
                                 : i % 10 == 5 ? "\xD2SCAR RUIZ " + std::to_string(i)
                                               : "Person " + std::to_string(i);
        const auto& [city, zip] = places[i % 4];
        const std::string line = name + "," + std::to_string(i) + " MAIN ST," + city + ",NY," +
                                 zip + "-" + std::to_string(1000 + i);
        originals.insert(line);
        text += line + "\r\n";
    }
    const fs::path list = home / "curly.txt";
    platform::text::writeFileAtomically(list, text);
    mailing(true);
    sort(list, false);
    EXPECT_EQ(told.find("did not rewrite"), std::string::npos) << told;

    const auto lines = platform::text::splitLines(readFileBytes(list));
    ASSERT_EQ(lines.size(), originals.size() + 1);
    EXPECT_EQ(lines[0], "Name,Address,City,State,Zip,tray,group,endorsement");
    for (std::size_t n = 1; n < lines.size(); ++n) {
        const std::vector<std::string> fields = fieldsOf(lines[n]);
        // The line read, then the three results, none of which holds a comma.
        std::size_t end = lines[n].size();
        for (int added = 0; added < 3; ++added) end = lines[n].rfind(',', end - 1);
        const std::string original = lines[n].substr(0, end);
        ASSERT_EQ(originals.count(original), 1u) << lines[n];
        originals.erase(original);
        EXPECT_EQ(fields.at(0).substr(0, 1), original.substr(0, 1)) << lines[n];
        EXPECT_EQ(fields.at(5).size(), 5u) << lines[n];
        EXPECT_EQ(fields.at(6).size(), 5u) << lines[n];
        EXPECT_NE(fields.at(7).find("DIGIT"), std::string::npos) << lines[n];
        const char first = original[0];
        if (first == '\xD3' || first == '\xD2') {
            EXPECT_EQ(lines[n].find('"'), std::string::npos) << lines[n];
        }
    }
}

// A quote that no later line closes leaves its own line out of the sort,
// named and kept byte for byte, and the other records are sorted; on line 2,
// which tells the fields with line 1, it is named when the list is opened,
// before any sort, and the list stays as it was.
TEST_F(SortedAgain, AQuoteLeftOpenLeavesItsLineOutOrIsNamedBeforeTheSort) {
    mailing(true);
    for (const int number : {5, 2}) {
        SCOPED_TRACE(number);
        std::string text = mergeList();
        std::size_t at = 0;
        for (int n = 1; n < number; ++n) at = text.find("\r\n", at) + 2;
        text.insert(at, "\"");
        const std::string line = text.substr(at, text.find("\r\n", at) - at);
        const fs::path list = home / "open.txt";
        platform::text::writeFileAtomically(list, text);
        told.clear();
        if (number == 2) {
            bool refused = false;
            sort(list, false, {}, &refused);
            EXPECT_TRUE(refused);
            EXPECT_NE(told.find("Zalvort could not read open.txt. Line 2 opens a quote that "
                                "nothing closes on that line"),
                      std::string::npos)
                << told;
            EXPECT_EQ(readFileBytes(list), text);
            continue;
        }
        sort(list, false);
        ASSERT_FALSE(readSaid.empty());
        EXPECT_NE(readSaid[0].find("(line 5)"), std::string::npos) << readSaid[0];
        const std::vector<std::string> written = platform::text::splitLines(readFileBytes(list));
        EXPECT_EQ(written.size(), platform::text::splitLines(text).size());
        EXPECT_EQ(std::count(written.begin(), written.end(), line), 1);
    }
}

// Lists as office programs write them are sorted as the same lists written
// whole: a spreadsheet's lines without the separators of empty last cells
// (comma and tab), a bar list with a bar only between fields whose lines
// without a phone end with the bar before it (also on line 2), and a cell of
// two lines in a comma or tab list. No line is named for its field count, every
// record of the rewritten list holds the list's fields with the three added,
// each column under its name, and the cell keeps its two lines.
TEST_F(SortedAgain, ListsAsOfficeProgramsWriteThemSortAsTheirWholeForm) {
    std::vector<zvtest::OfficeListCase> cases = zvtest::officeListCases();
    cases.push_back({"comma, a cell of two lines ending LF", zvtest::officeCellStyle("\n"),
                     zvtest::officeCellStyle(" "), 150});
    mailing(true);
    for (const zvtest::OfficeListCase& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path list = home / "list.txt";
        std::map<std::string, std::size_t> sortedOf;
        for (const zvtest::OfficeListStyle* style : {&c.whole, &c.style}) {
            const std::string text = zvtest::officeListOf(c, *style);
            platform::text::writeFileAtomically(list, text);
            sort(list, false);
            ASSERT_FALSE(readSaid.empty());
            EXPECT_EQ(readSaid[0].find("hold the list's"), std::string::npos) << readSaid[0];
            const std::string type = input::listTypeOfFirstLine(text.substr(0, text.find('\r')));
            const platform::tables::TextRecordSource written(
                platform::tables::TextLines(readFileBytes(list)), type, 9,
                input::hasHeaderLine(type));
            std::size_t sorted = 0;
            std::vector<std::string> fields;
            for (std::size_t r = 0; r < written.recordCount(); ++r) {
                EXPECT_EQ(platform::tables::fieldsOfLine(type, written.recordLine(r)), 9u)
                    << written.recordLine(r);
                written.readFields(r, 9, fields);
                if (fields[0] == "NAME") continue;
                EXPECT_EQ(std::vector<std::string>(fields.begin(), fields.begin() + 6),
                          zvtest::officeRecordRead(fields, *style));
                EXPECT_EQ(fields[6].size(), 5u);
                if (fields[6] != "00000") ++sorted;
            }
            sortedOf[style == &c.whole ? "whole" : "as written"] = sorted;
        }
        EXPECT_EQ(sortedOf["as written"], sortedOf["whole"]);
        EXPECT_GT(sortedOf["whole"], static_cast<std::size_t>(c.records) * 9 / 10);
    }
}

namespace {

// The lines of a text list of `type` of 40 addresses in four 5-digit areas
// (NAME, ADDRESS, CITY, STATE, ZIP) and one without a ZIP code, after a line
// of names in a merge or bar list; a bar list ends every field with "|".
std::vector<std::string> textListLines(std::string_view type) {
    auto line = [type](const std::vector<std::string>& fields) {
        return zvtest::textLine(type, fields);
    };
    std::vector<std::string> lines;
    if (input::hasHeaderLine(type))
        lines.push_back(line({"Name", "Address", "City", "State", "Zip"}));
    const std::pair<const char*, const char*> places[] = {
        {"ALBANY", "12203"}, {"TROY", "12180"}, {"COOPERSTOWN", "13326"}, {"NEW YORK", "10001"}};
    for (int i = 0; i < 40; ++i) {
        const auto& [city, zip] = places[i % 4];
        lines.push_back(
            line({"Person " + std::to_string(i), std::to_string(i) + " Main St", city, "NY", zip}));
    }
    lines.push_back(line({"Nobody", "1 Nowhere", "NOWHERE", "NY", "ABCDE"}));
    return lines;
}

}  // namespace

// A record whose line holds a field too many, or in a bar list too few, on
// any line after the second, is left out of the sort, named with its line,
// and kept byte for byte after the sorted records, as a record without a
// usable ZIP code is; a line short of its last fields reads with them empty,
// and is sorted, or left out for the ZIP code it then lacks, as any record.
// Every other line gets its values under the list's columns. Line 2 is still
// compared with line 1 when the list is opened, and refused.
TEST_F(SortedAgain, ALineOfAnotherFieldCountIsLeftOutNamedAndKeptAsItWas) {
    struct Case {
        const char* what;
        std::string_view type;
        std::map<std::size_t, std::string> lines;  // line number (from 1): its new text
        std::string named;                         // what the summary says of them; "" none
        bool blankLastLine = false;
    };
    const std::string_view comma = "Ascii Comma-Delimited", tab = "Ascii Tab-Delimited",
                           bar = "Ascii Bar-Delimited", merge = "Ascii Merge";
    const std::vector<Case> cases = {
        {"comma, a comma after the name on a late line",
         comma,
         {{30, "Smith, Al,1 Main St,ALBANY,NY,12203"}},
         "1 whose line does not hold the list's 5 fields (line 30)"},
        {"tab, a field too many and one cut short",
         tab,
         {{7, "Al\t\t1 Main St\tALBANY\tNY\t12203"}, {33, "Bo\t2 Main St"}},
         "1 whose line does not hold the list's 5 fields (line 7)"},
        {"comma, a line cut short before its ZIP code", comma, {{5, "Al,1 Main St,ALBANY,NY"}}, ""},
        {"bar, its final bar before an empty last field, and one too many",
         bar,
         {{3, "Al|1 Main St|ALBANY|NY|"}, {41, "Bo|2 Main St|TROY|NY|12180||"}},
         "1 whose line does not hold the list's 5 fields (line 41)"},
        {"bar, cut short without its final bar",
         bar,
         {{3, "Al|1 Main St|ALBANY"}},
         "1 whose line does not hold the list's 5 fields (line 3)"},
        {"bar, without its final bar", bar, {{3, "Al|1 Main St|ALBANY|NY|12203"}}, ""},
        {"merge, the last line cut short", merge, {{42, "Nobody,1 Nowhere"}}, ""},
        {"a quoted field holds a comma",
         comma,
         {{30, "\"Smith, Al\",1 Main St,ALBANY,NY,12203"}},
         ""},
        {"a name of the Windows-1252 letters \xD3 or \xD2 before a quoted comma",
         comma,
         {{30, "\xD3scar Ruiz,\"1 Main St, Apt 2\",ALBANY,NY,12203"},
          {31, "\xD2lga Ruiz,\"2 Main St, Apt 2\",ALBANY,NY,12203"}},
         ""},
        {"a blank last line", merge, {}, "", true},
        {"line 2 of a comma list", comma, {{2, "Al,,1 Main St,ALBANY,NY,12203"}}, ""},
        {"line 2 of a merge list", merge, {{2, "Al,1 Main St"}}, ""},
    };
    mailing(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> lines = textListLines(c.type);
        for (const auto& [number, text] : c.lines) lines.at(number - 1) = text;
        std::string bytes;
        for (const std::string& line : lines) bytes += line + "\r\n";
        if (c.blankLastLine) bytes += "\r\n";
        const fs::path list = home / "list.txt";
        platform::text::writeFileAtomically(list, bytes);
        told.clear();

        if (c.lines.count(2)) {
            bool refused = false;
            sort(list, false, {}, &refused);
            EXPECT_TRUE(refused);
            EXPECT_NE(told.find("Zalvort cannot read this kind of file. Line 2 of list.txt holds "),
                      std::string::npos)
                << told;
            EXPECT_EQ(readFileBytes(list), bytes);
            continue;
        }
        sort(list, false);
        ASSERT_FALSE(readSaid.empty());
        if (c.named.empty())
            EXPECT_EQ(readSaid[0].find("hold the list's"), std::string::npos) << readSaid[0];
        else
            EXPECT_NE(readSaid[0].find(c.named), std::string::npos) << readSaid[0];

        const std::vector<std::string> written = platform::text::splitLines(readFileBytes(list));
        const std::size_t header = input::hasHeaderLine(c.type) ? 1 : 0;
        // Left out, last, in file order: the lines of other fields, kept as
        // they were, and the records without a ZIP code, with the values of
        // one left out.
        std::vector<std::string> leftOut;
        std::vector<bool> kept;
        std::vector<std::string> fields;
        for (std::size_t n = header; n < lines.size(); ++n) {
            platform::tables::splitRecord(c.type, 5, lines[n], fields);
            const bool other = platform::tables::fieldCountMisfits(c.type, 5, lines[n]);
            if (other || fields[4].empty() || fields[4] == "ABCDE") {
                leftOut.push_back(lines[n]);
                kept.push_back(other);
            }
        }
        const std::size_t sorted = lines.size() - header - leftOut.size();
        ASSERT_EQ(written.size(), lines.size());
        for (std::size_t n = header; n < lines.size(); ++n) {
            const std::size_t i = n - header;
            if (i >= sorted && kept[i - sorted]) {
                EXPECT_EQ(written[n], leftOut[i - sorted]);
                continue;
            }
            // Every column under its name: the fields a line lacked are
            // written empty before the ones added.
            EXPECT_FALSE(platform::tables::fieldCountDiffers(c.type, 8, written[n])) << written[n];
            EXPECT_TRUE(written[n].starts_with(i < sorted ? "" : leftOut[i - sorted]))
                << written[n];
            platform::tables::splitRecord(c.type, 8, written[n], fields);
            // Sorted: in a tray, not among the records left out.
            if (i < sorted)
                EXPECT_NE(fields[5], "00000") << written[n];
            else
                EXPECT_EQ(fields[5], "00000") << written[n];
        }
    }
}

// Sorted again, a list keeps the columns its first sort added, also the one
// of a role the Field Identification step of the second sort has no use for,
// found by its name: what a line of other fields holds under them is the
// person's, and no reason for new ones.
TEST_F(SortedAgain, ALineOfAnotherFieldCountLeavesTheAddedColumnsToTheNextSort) {
    std::vector<std::string> lines = textListLines("Ascii Merge");
    // Its state is where the endorsement lines go once the list has them.
    const std::string other = "Smith, Al, Jr, III, IV,1 Main St,ALBANY,NY,12203";
    lines.at(29) = other;
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    const fs::path list = home / "list.txt";
    platform::text::writeFileAtomically(list, bytes);
    mailing(true);
    sort(list, false);
    mailing(false);
    sort(list, true);
    const std::vector<std::string> written = platform::text::splitLines(readFileBytes(list));
    ASSERT_EQ(written.size(), lines.size());
    EXPECT_EQ(written[0], "Name,Address,City,State,Zip,tray,group,endorsement");
    // The records left out follow the sorted ones in the order they had.
    EXPECT_EQ(written[written.size() - 2], other);
    ASSERT_FALSE(readSaid.empty());
    EXPECT_NE(readSaid[0].find("1 whose line does not hold the list's 8 fields (line 41)"),
              std::string::npos)
        << readSaid[0];
}

namespace {

// An Access-like table in memory: its whole-number fields keep a written
// value's number, not its zeros, as a database does; a save keeps what was
// written for the next opening.
struct AccessLikeTable : platform::tables::WritableRecordSource {
    std::vector<std::string> names;
    std::vector<bool> numbers;
    std::shared_ptr<std::vector<std::vector<std::string>>> rows;
    std::vector<std::vector<std::string>> changed;
    fs::path file;  // the list it stands for

    AccessLikeTable(std::vector<std::string> names, std::vector<bool> numbers,
                    std::shared_ptr<std::vector<std::vector<std::string>>> rows, fs::path file = {})
        : names(std::move(names)),
          numbers(std::move(numbers)),
          rows(rows),
          changed(*rows),
          file(std::move(file)) {}
    std::size_t fieldCount() const override { return names.size(); }
    std::vector<std::string> fieldNames() const override { return names; }
    std::size_t recordCount() const override { return changed.size(); }
    std::string field(std::size_t r, std::size_t f) const override { return changed.at(r).at(f); }
    bool holdsWholeNumbers(std::size_t f) const override { return numbers.at(f); }
    void setField(std::size_t r, std::size_t f, const std::string& value) override {
        changed.at(r).at(f) =
            numbers.at(f) && !value.empty() ? std::to_string(std::stoll(value)) : value;
    }
    void save() override {
        if (beforeReplace_) beforeReplace_(file);
        *rows = changed;
    }
};

}  // namespace

// An Access table's whole-number GROUP of the person's, holding 7, 12 and 250:
// more groups than a list of 41 records makes, so the field is the person's
// and keeps every value through flats, letters and flats, while the empty
// whole-number SORT and TRAY fields take the results, read back as numbers.
TEST_F(SortedAgain, AnAccessTableKeepsAWholeNumberFieldOfThePersonsOwn) {
    const std::vector<std::string> names = {"Name", "Address", "City", "State",
                                            "Zip",  "SORT",    "TRAY", "GROUP"};
    const std::vector<bool> numbers = {false, false, false, false, false, true, true, true};
    auto rows = std::make_shared<std::vector<std::vector<std::string>>>();
    const auto lines = platform::text::splitLines(mergeList());
    const char* groups[] = {"7", "12", "250"};
    for (std::size_t n = 1; n < lines.size(); ++n) {
        if (lines[n].empty()) continue;
        std::vector<std::string> values = fieldsOf(lines[n]);
        values.resize(5);
        values.insert(values.end(), {"", "", groups[(n - 1) % 3]});
        rows->push_back(values);
    }
    const std::vector<std::vector<std::string>> before = *rows;
    workbooks = [&](input::InputState& state, const std::string&, const CommandLine&,
                    platform::ui::Ui&) {
        state.list.accessTableName = "[Customers]";
        return std::unique_ptr<platform::tables::RecordSource>(
            std::make_unique<AccessLikeTable>(names, numbers, rows));
    };
    fieldLists = [&](const input::ListInfo& info) {
        return std::unique_ptr<platform::tables::WritableRecordSource>(
            std::make_unique<AccessLikeTable>(names, numbers, rows, info.listFileName));
    };
    const fs::path list = home / "list.mdb";
    platform::text::writeFileAtomically(list, "a database");
    for (bool flats : {true, false, true}) {
        told.clear();
        mailing(flats);
        sort(list, false);
        EXPECT_NE(told.find("Zalvort leaves the field \"GROUP\" as it is: it holds \"250\" "
                            "(record 3)"),
                  std::string::npos)
            << told;
    }
    std::vector<std::string> sortNumbers;
    for (std::size_t r = 0; r < rows->size(); ++r) {
        EXPECT_EQ((*rows)[r][7], before[r][7]) << r;
        sortNumbers.push_back((*rows)[r][5]);
        EXPECT_FALSE((*rows)[r][6].empty()) << r;
    }
    std::vector<std::string> oneToAll;
    for (std::size_t n = 1; n <= rows->size(); ++n) oneToAll.push_back(std::to_string(n));
    std::sort(sortNumbers.begin(), sortNumbers.end());
    std::sort(oneToAll.begin(), oneToAll.end());
    EXPECT_EQ(sortNumbers, oneToAll);
}
