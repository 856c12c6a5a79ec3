/*
 * Tests the setup steps for periodicals, preferences, statement details, tag fonts and the welcome
 * window, each against the installed tables that SetupFixture has copied and loaded. A test either
 * builds a form on the fixture's tables, fills its widgets and runs validate through a local
 * ScriptedUi, or scripts a series of form answers on the fixture's ui and runs a whole step
 * function. It then checks the step result, the messages shown and the table files. Values given
 * with set() change the in-memory tables before a form is built, so the form's constructor sees
 * them. Several tests run checkSettings on the same stored value as the window, so that both
 * accept and refuse the same input.
 */
#include <gtest/gtest.h>

#include "platform/ui/setting_lines.h"
#include "tests/zalvort/setup/setup_fixture.h"
#include "zalvort/setup/setup_periodicals.h"
#include "zalvort/setup/setup_preferences.h"
#include "zalvort/setup/setup_statement_info.h"
#include "zalvort/setup/setup_tag_fonts.h"
#include "zalvort/setup/setup_welcome.h"

using namespace zalvort::setup;
using platform::ui::Answer;
using platform::ui::Form;
using platform::ui::FormResult;
namespace table = zalvort::table;

namespace {

// The constructor sets the zone chart origin to 752 and the mailer's entry ZIP to 75201, whose
// first three digits are 752. By default the chart therefore matches the entry office, and a test
// that needs a mismatch sets mailer entry 3 again.
class Steps : public zvtest::SetupFixture {
  protected:
    Steps() {
        set(table::zonechrt, 0, "752");
        set(table::mailer, 3, "75201");
    }
    // Runs form.validate with its own ScriptedUi, so messages left on the fixture's ui by earlier
    // steps do not mix in. It returns the texts shown, in order, and stores faults.valid() in
    // lastValid for the caller to check.
    std::vector<std::string> validate(StepForm& form, Answer answer = Answer::Ok) {
        platform::ui::ScriptedUi scripted;
        // A reply is queued only for a non-Ok answer, so a Retry/Ignore prompt gets the answer the
        // test chose.
        if (answer != Answer::Ok) scripted.expectMessage("", answer);
        Faults faults(scripted);
        form.validate(faults);
        std::vector<std::string> texts;
        for (const auto& s : scripted.shown()) texts.push_back(s.text);
        lastValid = faults.valid();
        return texts;
    }
    bool lastValid = false;
    // A default OnlineSite with no address, for PeriodicalForm tests that never go online.
    zalvort::OnlineSite noSite;
};

}  // namespace

// The advertising percentage must parse as a number from 0 to 100, and a county must be named when
// InCounty is checked. "100.01" is just over the range, and "", "1.2.3", "." and "-5" do not parse
// as a percentage in range.
TEST_F(Steps, PeriodicalsAdvertisingPercentageAndCountyWord) {
    struct Case {
        const char* percentage;
        bool inCounty;
        const char* county;
        std::vector<std::string> messages;
    };
    std::vector<Case> cases = {
        {"100", false, "", {}},
        {"0", true, "DALLAS", {}},
        {"100.01", false, "", {std::string(adPercentageOutOfRange)}},
        {"", false, "", {std::string(adPercentageOutOfRange)}},
        {"1.2.3", false, "", {std::string(adPercentageOutOfRange)}},
        {".", false, "", {std::string(adPercentageOutOfRange)}},
        {"-5", false, "", {std::string(adPercentageOutOfRange)}},
        {"50", true, "", {std::string(countyCodeMissing)}},
        {"", true, "", {std::string(adPercentageOutOfRange)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.percentage);
        // A new form for each case, so no widget state carries over from one case to the next.
        PeriodicalForm form(tables, ui, noSite, Mode::Wizard);
        form.AdPer.text = c.percentage;
        form.InCounty.checked = c.inCounty;
        form.county.text = c.county;
        EXPECT_EQ(validate(form), c.messages);
        // The form is valid exactly when no message was shown.
        EXPECT_EQ(lastValid, c.messages.empty());
    }
}

// Label4 reports one of three chart states: the origin matches the entry ZIP's prefix, it differs
// from it, or it is empty and read as a chart installed by hand. With no site given, the install
// button stays disabled in the matching case.
TEST_F(Steps, PeriodicalsZoneChartStateAndWarning) {
    PeriodicalForm matching(tables, ui, noSite, Mode::Menu);
    EXPECT_EQ(matching.Label4,
              "The zone chart for zip code area 752 is installed. You may click the button on the "
              "left to update the zone chart if necessary. You must be connected to the Internet "
              "to update the chart.");
    EXPECT_FALSE(matching.InstallZoneBtn.enabled);

    set(table::mailer, 3, "10001");
    PeriodicalForm other(tables, ui, noSite, Mode::Menu);
    EXPECT_EQ(other.Label4.rfind("The zone chart installed in Zalvort does not match", 0), 0u);
    // A valid percentage, so the zone chart warning is the only message.
    other.AdPer.text = "10";
    // The mismatch warning and the Retry/Ignore sentence come in one message. Retry leaves the
    // form invalid, and Ignore lets it pass.
    auto texts = validate(other, Answer::Retry);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0],
              std::string(zoneChartMismatchWarning) + std::string(zoneChartRetryOrIgnore));
    EXPECT_FALSE(lastValid);
    validate(other, Answer::Ignore);
    EXPECT_TRUE(lastValid);

    set(table::zonechrt, 0, "");
    PeriodicalForm byHand(tables, ui, noSite, Mode::Menu);
    EXPECT_EQ(byHand.Label4.rfind("The zone chart installed in Zalvort was manually installed", 0),
              0u);
    byHand.AdPer.text = "10";
    texts = validate(byHand, Answer::Retry);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0],
              std::string(zoneChartModifiedWarning) + std::string(zoneChartRetryOrIgnore));
}

// In the wizard the form is shown again until it validates. The first Next has InCounty checked
// with no county, so countyCodeMissing is shown. The second, with "dallas", passes and is stored
// in upper case.
TEST_F(Steps, PeriodicalsStoreOnlyValidEntries) {
    std::string before = fileBytes(table::per);
    ui.expectForm("TPeriodicalDlog", [](Form& f) {
        auto& p = dynamic_cast<PeriodicalForm&>(f);
        p.AdPer.text = "12.5";
        p.InCounty.checked = true;
        p.county.assign("");
        return FormResult::Next;
    });
    ui.expectForm("TPeriodicalDlog", [](Form& f) {
        auto& p = dynamic_cast<PeriodicalForm&>(f);
        p.county.assign("dallas");
        p.Subscriber.index = 1;
        return FormResult::Next;
    });
    EXPECT_EQ(periodicalsStep(tables, ui, Mode::Wizard), stepNext);
    EXPECT_EQ(shownTexts(), std::vector<std::string>{std::string(countyCodeMissing)});
    EXPECT_NE(fileBytes(table::per), before);
    // Stored entries: 2 holds the percentage, 4 holds "t" for the checked InCounty, 5 the county
    // and 6 the Subscriber index.
    EXPECT_EQ(fileLine(table::per, 2), "12.5");
    EXPECT_EQ(fileLine(table::per, 4), "t");
    EXPECT_EQ(fileLine(table::per, 5), "DALLAS");
    EXPECT_EQ(fileLine(table::per, 6), "1");

    // A failed entry cancelled afterwards leaves file and memory as they were.
    before = fileBytes(table::per);
    // In menu mode a refused Ok shows the form again, and Cancel then ends the step. Neither the
    // file nor the in-memory entry 5 picks up the refused empty county.
    ui.expectForm("TPeriodicalDlog", [](Form& f) {
        auto& p = dynamic_cast<PeriodicalForm&>(f);
        p.InCounty.checked = true;
        p.county.text = "";
        return FormResult::Ok;
    });
    ui.expectForm("TPeriodicalDlog", [](Form&) { return FormResult::Cancel; });
    EXPECT_EQ(periodicalsStep(tables, ui, Mode::Menu), stepCancel);
    EXPECT_EQ(fileBytes(table::per), before);
    EXPECT_EQ(tables.value(table::per, 5), "DALLAS");
}

// Only output choice 1 enables the standard-file and format choices. In wizard mode the next
// button reads "Fi&nish" for all three choices, where "&" marks the shortcut letter.
TEST_F(Steps, PreferencesEnableTheSeparateFileChoices) {
    for (int output : {0, 1, 2}) {
        SCOPED_TRACE(output);
        PrefForm form(tables, Mode::Wizard);
        form.activate();
        form.PrefOutput.index = output;
        form.PrefOutputClick();
        EXPECT_EQ(form.prefStandard.enabled, output == 1);
        EXPECT_EQ(form.OutFormat.enabled, output == 1);
        EXPECT_EQ(form.nextBtn.caption, "Fi&nish");
    }
    set(table::prefs, 10, "/home/me/list.csv");
    tables.save(table::prefs);
    ui.expectForm("TPrefDlog", [](Form& f) {
        auto& p = dynamic_cast<PrefForm&>(f);
        p.rejectRpt.index = 1;
        p.PrefOutput.index = 2;
        p.zip9only.index = 1;
        return FormResult::Back;
    });
    // Back from the wizard still writes the indices the user chose into the file.
    EXPECT_EQ(preferencesStep(tables, ui, Mode::Wizard), stepBack);
    EXPECT_EQ(fileLine(table::prefs, 1), "1");
    EXPECT_EQ(fileLine(table::prefs, 2), "2");
    EXPECT_EQ(fileLine(table::prefs, 5), "1");
    EXPECT_EQ(fileLine(table::prefs, 6), "t");
    EXPECT_EQ(fileLine(table::prefs, 10), "/home/me/list.csv");
}

// The date is passed in, so the result does not depend on the clock. A stored mailing date is
// shown when it is a real date no earlier than today. An earlier date, an empty one, month 13, the
// 30th of February and free text are all replaced with today's date in unpadded M/D/YYYY form. A
// two-digit year is shown as stored.
TEST_F(Steps, StatementMailingDateIsTodayOrLater) {
    CalendarDate today{2026, 12, 12};
    struct Case {
        const char* stored;
        const char* shown;
    };
    std::vector<Case> cases = {
        {"12/12/2026", "12/12/2026"}, {"1/5/2027", "1/5/2027"},    {"12/11/2026", "12/12/2026"},
        {"", "12/12/2026"},           {"13/1/2027", "12/12/2026"}, {"2/30/2027", "12/12/2026"},
        {"next week", "12/12/2026"},  {"1/5/27", "1/5/27"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        set(table::statement, 14, c.stored);
        StatementInfoForm form(tables, Mode::Wizard, today);
        EXPECT_EQ(form.maildate.text, c.shown);
    }
}

// Each case changes the imprint choice and the mailtype barcoding entry together. In these three
// cases the affixed and stamp fields are on when imprint is nonzero, and the CASS month and year
// are off only in the case with barcoding "1".
TEST_F(Steps, StatementEnablingPaddingAndPostageAmount) {
    struct Case {
        int imprint;
        const char* barcoding;
        bool affixedOn, cassOn;
    };
    for (const Case& c :
         std::vector<Case>{{0, "0", false, true}, {1, "1", true, false}, {2, "2", true, true}}) {
        set(table::mailtype, 11, c.barcoding);
        StatementInfoForm form(tables, Mode::Menu, {2026, 1, 1});
        form.imprint.index = c.imprint;
        form.imprintClick();
        EXPECT_EQ(form.affixed.enabled, c.affixedOn);
        EXPECT_EQ(form.stamp.enabled, c.affixedOn);
        EXPECT_EQ(form.cassmonth.enabled, c.cassOn);
        EXPECT_EQ(form.cassyr.enabled, c.cassOn);
    }
    // The demo warning shows only while the demo name is there.
    EXPECT_FALSE(StatementInfoForm(tables, Mode::Menu, {2026, 1, 1}).Memo1[1].empty());
    set(table::statement, 1, "Acme Mailers");
    EXPECT_TRUE(StatementInfoForm(tables, Mode::Menu, {2026, 1, 1}).Memo1[1].empty());

    std::string before = fileBytes(table::statement);
    // The first Next has postage affixed with an empty amount, so postageAmountMissing is shown.
    // The month "3" is padded to "03" by the time the form is shown again.
    ui.expectForm("Tformdata", [](Form& f) {
        auto& s = dynamic_cast<StatementInfoForm&>(f);
        s.imprint.index = 2;
        s.affixed.index = 2;
        s.stamp.text = "";
        s.cassmonth.text = "3";
        return FormResult::Next;
    });
    ui.expectForm("Tformdata", [](Form& f) {
        auto& s = dynamic_cast<StatementInfoForm&>(f);
        EXPECT_EQ(s.cassmonth.text, "03");  // padded in the window too
        s.stamp.text = "41.5";
        s.cassday.text = "";
        // The second Next passes. Its empty CASS day is stored as "00", beside the month "03",
        // imprint "2" and amount "41.5".
        return FormResult::Next;
    });
    EXPECT_EQ(statementInfoStep(tables, ui, Mode::Wizard), stepNext);
    EXPECT_EQ(shownTexts(), std::vector<std::string>{std::string(postageAmountMissing)});
    EXPECT_NE(fileBytes(table::statement), before);
    EXPECT_EQ(fileLine(table::statement, 1), "Acme Mailers");
    EXPECT_EQ(fileLine(table::statement, 6), "2");
    EXPECT_EQ(fileLine(table::statement, 9), "03");
    EXPECT_EQ(fileLine(table::statement, 10), "00");
    EXPECT_EQ(fileLine(table::statement, 15), "41.5");
    EXPECT_EQ(fileLine(table::statement, 17), "6");
}

// A CASS date part as the window takes it is what the start-up check passes:
// one or two digits, stored as two; anything else is refused by both while the
// mailing is barcoded, and left alone by both when the date is not printed.
TEST_F(Steps, TheCassDateIsTakenAsTheStartUpCheckTakesIt) {
    struct Case {
        const char* barcoding;  // mailtype.dat line 11
        const char* day;
        bool taken;
        const char* stored;
    };
    const std::vector<Case> cases = {
        {"0", "7", true, "07"},  {"0", "31", true, "31"}, {"0", "", true, "00"},
        {"2", "09", true, "09"}, {"0", "AB", false, ""},  {"0", "99999", false, ""},
        {"0", " 7", false, ""},  {"0", "7 ", false, ""},  {"0", "-1", false, ""},
        {"1", "AB", true, "AB"},
    };
    // Each case runs the start-up check and the window over the same stored day, so the two must
    // agree.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.barcoding) + " \"" + c.day + "\"");
        set(table::mailtype, 11, c.barcoding);
        set(table::statement, 10, c.day);
        const auto faults = zalvort::checkSettings(tables, table::statement);
        EXPECT_EQ(faults.empty(), c.taken) << (faults.empty() ? "" : faults[0].message());
        if (!faults.empty()) {
            EXPECT_NE(faults[0].message().find(", line 11, holds \"" + std::string(c.day) +
                                               "\"; it may hold the CASS certification day"),
                      std::string::npos)
                << faults[0].message();
        }

        StatementInfoForm form(tables, Mode::Menu, {2026, 1, 1});
        // After activate and validate, the window's day box holds the form that was stored. A day
        // taken as typed stays in the box, as "AB" does when barcoding is "1".
        form.activate();
        const auto messages = validate(form);
        EXPECT_EQ(messages.empty(), c.taken);
        if (c.taken) {
            EXPECT_EQ(form.cassday.text, c.stored);
        } else {
            EXPECT_EQ(messages, std::vector<std::string>{std::string(cassDateNotDigits)});
        }
    }
}

// The postage on each piece, where the statement reads it, is taken by the
// window as the start-up check takes it: cents in digits and ".".
TEST_F(Steps, TheAmountOnEachPieceIsTakenAsTheStartUpCheckTakesIt) {
    struct Case {
        const char* imprint;  // statement.dat line 6
        const char* affixed;  // line 8
        const char* cents;    // line 15
        std::vector<std::string> window;
    };
    // Imprint 1 or 2 with affixed 2 makes the statement read the amount. A comma, a trailing blank
    // and a "$" are refused, and an empty amount gets its own message. With affixed 1 or imprint
    // 0, "abc" passes untouched.
    const std::vector<Case> cases = {
        {"1", "2", "41.5", {}},
        {"2", "2", "7", {}},
        {"1", "2", "", {std::string(postageAmountMissing)}},
        {"1", "2", "41,5", {std::string(postageAmountNotCents)}},
        {"2", "2", "41.5 ", {std::string(postageAmountNotCents)}},
        {"1", "2", "$0.41", {std::string(postageAmountNotCents)}},
        // Not read by the statement: the amount is left alone.
        {"1", "1", "abc", {}},
        {"0", "2", "abc", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.imprint) + "/" + c.affixed + " \"" + c.cents + "\"");
        set(table::statement, 6, c.imprint);
        set(table::statement, 8, c.affixed);
        set(table::statement, 15, c.cents);
        StatementInfoForm form(tables, Mode::Menu, {2026, 1, 1});
        form.activate();
        EXPECT_EQ(validate(form), c.window);
        const auto faults = zalvort::checkSettings(tables, table::statement);
        EXPECT_EQ(faults.empty(), c.window.empty());
        if (!faults.empty()) {
            EXPECT_NE(faults[0].message().find(", line 16, holds \"" + std::string(c.cents) +
                                               "\"; it may hold the postage on each piece"),
                      std::string::npos)
                << faults[0].message();
        }
    }
}

// A size must be a nonzero number made only of digits, and the first tray serial must be digits.
// "0", "1a" and "" are refused as sizes, and "12a" and "" as serials. Leading zeros, as in
// "00000001", are accepted.
TEST_F(Steps, TagFontsRefuseBadSizesAndSerials) {
    struct Case {
        const char* size;
        const char* serial;
        std::vector<std::string> messages;
    };
    std::vector<Case> cases = {
        {"12", "1", {}},
        {"0", "1", {std::string(fontSizeInvalid)}},
        {"1a", "1", {std::string(fontSizeInvalid)}},
        {"", "1", {std::string(fontSizeInvalid)}},
        {"12", "12a", {std::string(firstTrayInvalid)}},
        {"12", "", {std::string(firstTrayInvalid)}},
        {"12", "00000001", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.size) + "/" + c.serial);
        LabelFontsForm form(tables, {"Arial"});
        form.traybtmfont.text = c.size;
        form.firsttray.text = c.serial;
        EXPECT_EQ(validate(form), c.messages);
    }

    std::string before = fileBytes(table::fonts);
    // Opened as a dialog rather than a wizard step, the window shows OK and hides Next. A refused
    // size followed by Cancel leaves the fonts file as it was.
    ui.expectForm("TLabelFontsDlg", [](Form& f) {
        auto& l = dynamic_cast<LabelFontsForm&>(f);
        EXPECT_TRUE(l.okBtn.visible);
        EXPECT_FALSE(l.nextBtn.visible);
        l.sackleftfont.text = "0";
        return FormResult::Ok;
    });
    ui.expectForm("TLabelFontsDlg", [](Form&) { return FormResult::Cancel; });
    EXPECT_EQ(labelFontsDialog(tables, ui, {"Arial"}), stepCancel);
    EXPECT_EQ(fileBytes(table::fonts), before);

    // The first font is chosen, then the last one named as stored.
    ui.expectForm("TLabelFontsDlg", [](Form& f) {
        // The stored font is "Arial", and of the two matching names the one at index 2 is
        // selected.
        auto& l = dynamic_cast<LabelFontsForm&>(f);
        EXPECT_EQ(l.FontSelect.index, 2);
        l.FontSelect.index = 0;
        l.SackTagSize.index = 2;
        return FormResult::Ok;
    });
    // The chosen font name is stored in entry 1 and the SackTagSize index in entry 7.
    EXPECT_EQ(labelFontsDialog(tables, ui, {"Courier", "Arial", "Arial"}), stepNext);
    EXPECT_EQ(fileLine(table::fonts, 1), "Courier");
    EXPECT_EQ(fileLine(table::fonts, 7), "2");
    // With no fonts listed nothing is selected, but fontName still returns the stored "Courier".
    LabelFontsForm none(tables, {});
    EXPECT_EQ(none.FontSelect.index, -1);
    EXPECT_EQ(none.fontName(), "Courier");
}

// The splash runs a 5000 ms timer and hides the OK button. When the timer fires, the window hides
// and the timer stops, and the result asks for both the wizard and the version check.
TEST(Welcome, SplashAndAboutBox) {
    WelcomeForm splash(true, true);
    EXPECT_EQ(splash.Version, "Version 8.8.5 - Updated 1/22/12");
    splash.show(WelcomeForm::splash);
    EXPECT_TRUE(splash.timerEnabled);
    EXPECT_FALSE(splash.okBtnVisible);
    EXPECT_EQ(splash.timerInterval, 5000);
    auto after = splash.TimerTimer();
    EXPECT_TRUE(after.startWizard);
    EXPECT_TRUE(after.versionCheck);
    EXPECT_FALSE(splash.visible);
    EXPECT_FALSE(splash.timerEnabled);

    // A key closes it without the wizard; the check still runs.
    WelcomeForm keyed(true, true);
    keyed.show(WelcomeForm::splash);
    after = keyed.FormKeyPress();
    EXPECT_FALSE(after.startWizard);
    EXPECT_TRUE(after.versionCheck);
    EXPECT_FALSE(keyed.timerEnabled);

    // With both flags false, a click closes the splash without asking for the version check.
    WelcomeForm noCheck(false, false);
    noCheck.show(WelcomeForm::splash);
    after = noCheck.FormClick();
    EXPECT_FALSE(after.versionCheck);

    // The About box shows OK and runs no timer, and closing it asks for nothing.
    WelcomeForm about(true, true);
    about.show(WelcomeForm::about);
    EXPECT_TRUE(about.okBtnVisible);
    EXPECT_FALSE(about.timerEnabled);
    after = about.okBtnClick();
    EXPECT_FALSE(after.versionCheck);
    EXPECT_FALSE(after.startWizard);

    // The About box opened over the waiting splash stops its timer, so the
    // wizard never starts behind it; closing it runs the splash's check.
    WelcomeForm early(true, true);
    early.show(WelcomeForm::splash);
    early.show(WelcomeForm::about);
    EXPECT_FALSE(early.timerEnabled);
    after = early.okBtnClick();
    EXPECT_TRUE(after.versionCheck);
    EXPECT_FALSE(after.startWizard);
}

// In menu mode there is no back button, so a Back answer is treated as Cancel and nothing is
// saved.
TEST_F(Steps, BackWithoutABackButtonIsACancel) {
    std::string before = fileBytes(table::prefs);
    ui.expectForm("TPrefDlog", [](Form& f) {
        EXPECT_FALSE(dynamic_cast<PrefForm&>(f).backBtn.visible);
        return FormResult::Back;
    });
    EXPECT_EQ(preferencesStep(tables, ui, Mode::Menu), stepCancel);
    EXPECT_EQ(fileBytes(table::prefs), before);
}
