#include <gtest/gtest.h>

#include <sstream>

#include "platform/ui/console_ui.h"
#include "tests/lumatag/app/road_fixture.h"

namespace lumatag::app::test {
namespace {

const std::string kList =
    "NAME,ADDRESS,ZIP4,ZIP,OEL\r\n"
    "Ann,12 Oak St,1234,02134,****AUTO**SCH 5-DIGIT 02134\r\n"
    "Bob,14 Oak St,1235,02134,****AUTO**SCH 5-DIGIT 02134\r\n";

struct RoadCase {
    const char* name;
    const char* barcodeType;  // prefs.dat line 1
    bool withArguments;
    FormResult preferences;
    std::optional<FormResult> setup;  // nothing: the setup must not be shown
    bool listOpened;
    bool terminate;
};

TEST(AddBarcodesRoad, PreferencesAndSetupDecideWhetherTheListIsOpened) {
    const std::vector<RoadCase> cases = {
        {"preferences cancelled after a command-line start", "0", true, FormResult::Cancel,
         std::nullopt, false, false},
        {"setup cancelled from the menu", "0", false, FormResult::Next, FormResult::Cancel, false,
         false},
        {"setup cancelled after a command-line start", "0", true, FormResult::Next,
         FormResult::Cancel, false, true},
        {"Postnet skips the setup", "1", true, FormResult::Next, std::nullopt, true, true},
        {"Intelligent Mail after the setup", "0", true, FormResult::Next, FormResult::Next, true,
         true},
    };
    for (const RoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        RoadFixture f({{1, c.barcodeType}, {9, "123456"}});
        const fs::path list = f.write("list.csv", kList);
        if (c.withArguments) f.arguments({list.string(), "NOSTOP"});
        TPrefDlog pref(f.settings);
        TIMBSetUpDlog setup(f.settings);
        Road road{f.context(), pref, setup};
        f.ui.expectForm("TPrefDlog", [&](Form&) { return c.preferences; });
        if (c.setup) f.ui.expectForm("TIMBSetUpDlog", [&](Form&) { return *c.setup; });
        if (c.listOpened && !c.withArguments) f.ui.expectOpenFile(list.string());
        const RoadResult result = AddBarcodestoaFile1Click(road);
        EXPECT_TRUE(f.ui.allAnswered());
        EXPECT_EQ(f.written.has_value(), c.listOpened);
        EXPECT_EQ(result.done, c.listOpened);
        EXPECT_EQ(result.terminate, c.terminate);
    }
}

TEST(Preferences, EnablingRulesFollowTheChoices) {
    RoadFixture f({{1, "0"}, {2, "0"}});
    TPrefDlog d(f.settings);
    d.fill();
    d.FormActivate();
    EXPECT_FALSE(d.leftBar.enabled);
    EXPECT_FALSE(d.FileName.enabled);
    d.BarcodeType.index = 1;
    d.BarcodeTypeClick();
    EXPECT_TRUE(d.leftBar.enabled);
    d.selectFile.index = 1;
    d.selectFileClick();
    EXPECT_TRUE(d.FileName.enabled);
}

TEST(Preferences, AFrameBarThatWouldSplitTheFieldIsRefused) {
    for (const char* bar : {",", "|", "\"", "\t"}) {
        SCOPED_TRACE(bar);
        RoadFixture f;
        const std::string before = f.prefsOnDisk();
        TPrefDlog d(f.settings);
        f.ui.expectForm("TPrefDlog", [&](Form& form) {
            auto& p = static_cast<TPrefDlog&>(form);
            p.BarcodeType.index = 1;
            p.leftBar.assign(bar);
            return FormResult::Next;
        });
        f.ui.expectForm("TPrefDlog", [](Form&) { return FormResult::Cancel; });
        EXPECT_FALSE(Preferences(f.ui, d));
        EXPECT_TRUE(f.ui.sawMessageContaining("frame bar cannot be"));
        EXPECT_EQ(f.prefsOnDisk(), before);
    }
    RoadFixture f;
    TPrefDlog d(f.settings);
    f.ui.expectForm("TPrefDlog", [](Form& form) {
        auto& p = static_cast<TPrefDlog&>(form);
        p.BarcodeType.index = 1;
        p.leftBar.assign("!");
        return FormResult::Next;
    });
    EXPECT_TRUE(Preferences(f.ui, d));
    const TextList saved = TextList::load(f.dir / "prefs.dat");
    EXPECT_EQ(saved.at(1), "1");
    EXPECT_EQ(saved.at(4), "!");
}

// Without a screen the road takes Next on the stored and guessed values and
// prints what it took; the command line's "into the list" stays in memory.
TEST(AddBarcodesRoad, WithoutAScreenTakesTheDefaultsAndKeepsTheSavedChoice) {
    RoadFixture f({{1, "0"}, {2, "1"}, {9, "123456"}, {15, "t"}});
    const fs::path list = f.write("list.csv", kList);
    f.arguments({list.string(), "NOWARN"});
    f.settings.setInMemoryOnly(2, "0");
    std::ostringstream out;
    platform::ui::ConsoleUi console(out, "lumatag");
    BarcodeProgress progress(console);
    TPrefDlog pref(f.settings);
    TIMBSetUpDlog setup(f.settings);
    RoadContext context = f.context();
    Road road{
        RoadContext{console, f.settings, f.commandLine, f.picker, progress, context.addBarcodes},
        pref, setup};
    const RoadResult result = AddBarcodestoaFile1Click(road);
    EXPECT_TRUE(result.done);
    EXPECT_TRUE(result.terminate);
    ASSERT_TRUE(f.written);
    EXPECT_EQ((*f.written)[Role::zip5], 3);
    EXPECT_EQ((*f.written)[Role::zip4], 2);
    EXPECT_EQ((*f.written)[Role::address], 1);
    EXPECT_EQ((*f.written)[Role::OEL], 4);
    const std::string printed = out.str();
    EXPECT_NE(printed.find("lumatag: no screen: the Preferences window takes Next"),
              std::string::npos);
    EXPECT_NE(printed.find("the Field Identification window takes OK"), std::string::npos);
    EXPECT_NE(printed.find("OEL: field 5 (OEL)"), std::string::npos) << printed;
    EXPECT_EQ(TextList::load(f.dir / "prefs.dat").at(2), "1");
    EXPECT_EQ(f.settings.prefsList.at(2), "0");
}

// A refused entry without a person ends the road after its one message.
TEST(AddBarcodesRoad, WithoutAScreenAFailedSetupEndsTheRoad) {
    RoadFixture f({{1, "0"}});
    // In memory: loading prefs.dat would refuse the ID before the setup sees it.
    f.settings.prefsList.set(9, "12345");
    const fs::path list = f.write("list.csv", kList);
    f.arguments({list.string()});
    std::ostringstream out;
    platform::ui::ConsoleUi console(out, "lumatag");
    BarcodeProgress progress(console);
    TPrefDlog pref(f.settings);
    TIMBSetUpDlog setup(f.settings);
    RoadContext context = f.context();
    Road road{
        RoadContext{console, f.settings, f.commandLine, f.picker, progress, context.addBarcodes},
        pref, setup};
    const RoadResult result = AddBarcodestoaFile1Click(road);
    EXPECT_FALSE(result.done);
    EXPECT_TRUE(result.terminate);
    EXPECT_FALSE(f.written);
    const std::string printed = out.str();
    EXPECT_NE(printed.find("lumatag warning: Sorry, your mailer ID must be"), std::string::npos);
    EXPECT_EQ(printed.find("mailer ID must be", printed.find("mailer ID must be") + 1),
              std::string::npos);
}

TEST(BarcodeProgress, StepsShowTraysTurningIntoSacksAndTheRoadEndHidesThem) {
    RoadFixture f;
    f.progress.showDocument("/x/My List.TXT");
    EXPECT_EQ(f.progress.state().activity, "Calculating Barcodes For");
    EXPECT_EQ(f.progress.state().fileName, "my list.txt");
    f.progress.showBarcodeProgressStep(5);
    f.progress.showBarcodeProgressStep(0);
    EXPECT_EQ(f.ui.ticks(), 2);
    EXPECT_EQ(f.ui.progress().back().step, 0);
    f.progress.endRoad();
    EXPECT_FALSE(f.ui.progress().back().visible);
    EXPECT_FALSE(f.ui.progress().back().stepShown);
    EXPECT_FALSE(f.ui.progress().back().readingSheet);
}

}  // namespace
}  // namespace lumatag::app::test
