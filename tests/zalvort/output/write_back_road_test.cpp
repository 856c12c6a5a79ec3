// A list sorted again and again, read the way the screen and the keyword run
// read it: the columns the write-back added come back under their names.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/text/atomic_file.h"
#include "platform/text/text_list.h"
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
    // Identification step confirmed as shown) or as a keyword run does,
    // presorted and written back.
    void sort(const fs::path& list, bool screen) {
        platform::ui::ScriptedUi ui;
        if (screen) {
            ui.expectForm(std::string(input::TVerifyDlog::formTypeName),
                          [](platform::ui::Form&) { return FormResult::Ok; });
        }
        std::vector<std::string> args{list.string()};
        if (!screen) args.push_back("NOWARN");
        CommandLine commandLine = parseCommandLine(args, home);
        input::ProgressPicture progress(ui);
        input::InputState state;
        input::InputContext context{tables, ui, commandLine, progress, input::workbooksComeLater,
                                    home};
        ASSERT_EQ(input::openMailingList("sort", state, context), list.string());
        EXPECT_TRUE(ui.allAnswered());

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
        ASSERT_TRUE(output::writeBackSortResults(job, ui).asked);
    }

    fs::path home = dir.path() / "home";
};

// A Merge list of 40 pieces in four 5-digit areas and one record without a
// ZIP code.
std::string mergeList() {
    std::string text = "Name,Address,City,State,Zip\r\n";
    const std::pair<const char*, const char*> places[] = {
        {"ALBANY", "12203"}, {"TROY", "12180"}, {"COOPERSTOWN", "13326"}, {"NEW YORK", "10001"}};
    for (int i = 0; i < 40; ++i) {
        const auto& [city, zip] = places[i % 4];
        text += "Person " + std::to_string(i) + "," + std::to_string(i) + " Main St," + city +
                ",NY," + zip + "\r\n";
    }
    text += "Nobody,1 Nowhere,NOWHERE,NY,ABCDE\r\n";
    return text;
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
