/*
 * Tests the mail-type dialog, the tag dialog and the label-fonts dialog through a scripted UI.
 * Each test queues form answers with expectForm, runs runTagsDialog or SetTagFonts1Click, and then
 * checks the messages shown, the dialogs' fields and what was written to prefs.dat or fonts.dat.
 * The tests also cover the tag content tables behind the dialog's choice lists. TagsFixture leaves
 * a tag dialog the way the road leaves it, so that rows can be typed and checked with
 * validateTagRows.
 */
#include "lumatag/app/tag_dialogs.h"

#include <gtest/gtest.h>

#include <optional>

#include "tests/lumatag/app/road_fixture.h"

namespace lumatag::app::test {
namespace {

// Codes 203 and 303 return one and the same table. The two codes still build different lines and
// CINs from the same first entry: PER/387 and NEWS/487.
TEST(TagContents, NewsCodesShareThePeriodicalsChoicesWithTheirOwnPrefixAndCin) {
    const std::vector<TagContent>& per = tagContentTable(203);
    const std::vector<TagContent>& news = tagContentTable(303);
    ASSERT_EQ(per.size(), 13u);
    // Comparing the addresses, not the contents, shows that the table is shared rather than equal
    // by value.
    EXPECT_EQ(&per, &news);
    EXPECT_EQ(tagContentLine(203, per[0]), "PER FLTS WSS");
    EXPECT_EQ(tagContentCin(203, per[0]), "387");
    EXPECT_EQ(tagContentLine(303, per[0]), "NEWS FLTS WSS");
    EXPECT_EQ(tagContentCin(303, per[0]), "487");
    EXPECT_EQ(tagContentLine(401, tagContentTable(401)[0]), "EXPRESS DROP SHIP");
    EXPECT_EQ(tagContentLine(501, tagContentTable(501)[4]), "PSV FLTS 5D SCH NON BC");
    EXPECT_EQ(tagContentLine(7, tagContentTable(7)[0]), "FC PARCELS 5D");
    EXPECT_EQ(tagContentLine(1, tagContentTable(1)[0]), "FCM LTR 3D MACH");
    EXPECT_EQ(tagContentLine(112, tagContentTable(112)[4]), "STD MKTG WKG");
    EXPECT_EQ(tagContentLine(505, tagContentTable(505)[0]), "PSVC IRREG CR");
    // Every button has choices.
    for (const TagMailType& type : tagMailTypes)
        EXPECT_FALSE(tagContentTable(type.code).empty()) << type.code;
    // The loop above checks every button's table, so this count sets how many buttons are covered.
    EXPECT_EQ(tagMailTypes.size(), 34u);
}

struct MailTypeCase {
    const char* mode;
    const char* stored;       // prefs.dat line 6 before
    int selected;             // the button shown selected
    bool news;                // News shown selected
    bool choosePer;           // the user picks Per before Next
    const char* storedAfter;  // line 6 after Next
};

TEST(MailTypeDialog, StoredCodesSelectTheirButtonsAndComeBackWithTheQualifier) {
    const MailTypeCase cases[] = {
        {"I", "109", 101, false, false, "101"}, {"S", "109", 109, false, false, "109"},
        {"S", "303", 203, true, false, "303"},  {"S", "303", 203, true, true, "203"},
        {"I", "307", 101, false, false, "101"}, {"S", "401", 401, false, false, "401"},
    };
    for (const MailTypeCase& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.stored);
        RoadFixture f({{6, c.stored}, {8, "AUSTIN TX"}, {7, "ACME"}, {9, "123456"}});
        TmailclassDlog mailType(f.settings);
        TtagsDlog tags(mailType);
        f.ui.expectForm("TmailclassDlog", [&](Form& form) {
            auto& d = static_cast<TmailclassDlog&>(form);
            EXPECT_EQ(d.selected, c.selected);
            EXPECT_EQ(d.News, c.news);
            // Clears News and sets Per in one expression, as a click on the Per button would leave
            // them.
            if (c.choosePer) d.Per = !(d.News = false);
            return FormResult::Ok;
        });
        f.ui.expectForm("TtagsDlog", [](Form&) { return FormResult::Ok; });
        runTagsDialog(f.ui, f.settings, mailType, tags, c.mode);
        EXPECT_TRUE(f.ui.allAnswered());
        EXPECT_EQ(TextList::load(f.dir / "prefs.dat").at(6), c.storedAfter);
    }
}

TEST(MailTypeDialog, CancelLeavesTheSettingsAsTheyWere) {
    for (const char* stored : {"109", "303"}) {
        RoadFixture f({{6, stored}});
        const std::string before = f.prefsOnDisk();
        // A copy taken before the run, so that the in-memory list can be compared after the
        // cancel.
        const TextList list = f.settings.prefsList;
        TmailclassDlog mailType(f.settings);
        TtagsDlog tags(mailType);
        f.ui.expectForm("TmailclassDlog", [](Form& form) {
            // The mailer ID is edited before Cancel, so an unchanged file proves the edit was
            // dropped rather than never made.
            static_cast<TmailclassDlog&>(form).mailerID.assign("999");
            return FormResult::Cancel;
        });
        runTagsDialog(f.ui, f.settings, mailType, tags, "I");
        EXPECT_EQ(f.prefsOnDisk(), before);
        EXPECT_EQ(f.settings.prefsList, list);
    }
}

TEST(MailTypeDialog, EntriesAreCheckedOneMessageAPassAndStoredOnlyWhenValid) {
    struct Case {
        const char* mode;
        const char* city;
        const char* company;
        const char* mailerId;
        std::string_view refusal;
        const char* stored;  // line 10 after Next; it held "654321"
    } cases[] = {
        {"I", "AUSTIN, TX, US", "ACME", "123456", "", "123456"},
        {"I", ",,", "ACME", "123456", tagMessage::cityState, "654321"},
        {"I", "AUSTIN TX", "", "123456", tagMessage::company, "654321"},
        {"I", "AUSTIN TX", "ACME", "12345", tagMessage::mailerIdLength, "654321"},
        {"I", "AUSTIN TX", "ACME", "12345678A", tagMessage::mailerIdDigits, "654321"},
        // 10-digit tags check no mailer ID: only a valid one replaces the
        // stored one, which Intelligent Mail barcodes need at every start.
        {"S", "AUSTIN TX", "", "12345", "", "654321"},
        {"S", "AUSTIN TX", "", "", "", "654321"},
        {"S", "AUSTIN TX", "", "12345678A", "", "654321"},
        {"S", "AUSTIN TX", "", "123456789", "", "123456789"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.city + std::string(" ") + c.mailerId);
        RoadFixture f({{9, "654321"}});
        const std::string before = f.prefsOnDisk();
        TmailclassDlog mailType(f.settings);
        TtagsDlog tags(mailType);
        f.ui.expectForm("TmailclassDlog", [&](Form& form) {
            auto& d = static_cast<TmailclassDlog&>(form);
            d.originCitystate.assign(c.city);
            d.originName.assign(c.company);
            d.mailerID.assign(c.mailerId);
            return FormResult::Ok;
        });
        if (!c.refusal.empty()) {
            // A refused Next reshows the same form with the entry intact. Cancelling it then ends
            // the run without the tags form.
            f.ui.expectForm("TmailclassDlog", [&](Form& form) {
                EXPECT_EQ(static_cast<TmailclassDlog&>(form).mailerID.text, c.mailerId);
                return FormResult::Cancel;
            });
        } else {
            f.ui.expectForm("TtagsDlog", [](Form&) { return FormResult::Ok; });
        }
        runTagsDialog(f.ui, f.settings, mailType, tags, c.mode);
        EXPECT_TRUE(f.ui.allAnswered());
        if (c.refusal.empty()) {
            EXPECT_EQ(f.ui.shown().size(), 0u);
            const TextList saved = TextList::load(f.dir / "prefs.dat");
            // "AUSTIN, TX, US" is accepted, but it is stored with its commas removed.
            EXPECT_EQ(saved.at(8).find(','), std::string::npos);
            EXPECT_EQ(saved.at(9), c.stored);
            // The next start takes the file the dialog wrote.
            EXPECT_NO_THROW(loadSettingsAndTables(f.dir.path(),
                                                  {f.ui, platform::ui::DamagedLines::Stop,
                                                   fs::path(ZV_SOURCE_DIR) / "data" / "lumatag"}));
        } else {
            ASSERT_EQ(f.ui.shown().size(), 1u);
            EXPECT_EQ(f.ui.shown()[0].text, c.refusal);
            // Refusals beep Exclamation and leave prefs.dat byte-for-byte as before.
            EXPECT_EQ(f.ui.shown()[0].beep, platform::Beep::Exclamation);
            EXPECT_EQ(f.prefsOnDisk(), before);
        }
    }
}

// A tag dialog for a mail type and style, as the road leaves it.
struct TagsFixture {
    // Declaration order is construction order: f must exist before mailType reads its settings,
    // and mailType must exist before tags is built on it.
    RoadFixture f;
    TmailclassDlog mailType{f.settings};
    TtagsDlog tags{mailType};

    // Without a mailer ID the settings are a Postnet user's, who never typed one.
    TagsFixture(int code, const char* mode, const char* mailerId)
        : f({{1, *mailerId ? "0" : "1"}, {9, mailerId}}) {
        // Set in memory after the fixture is built but before the road runs, so both dialogs see a
        // valid city and company.
        f.settings.prefsList.set(6, std::to_string(code));
        f.settings.prefsList.set(8, "AUSTIN TX");
        f.settings.prefsList.set(7, "ACME");
        f.ui.expectForm("TmailclassDlog", [](Form&) { return FormResult::Ok; });
        f.ui.expectForm("TtagsDlog", [](Form&) { return FormResult::Ok; });
        runTagsDialog(f.ui, f.settings, mailType, tags, mode);
    }
    // n counts from 1. Each field is assigned and then its change handler is called, in the order
    // dest, contents, tray, as the window would run them.
    void row(int n, const char* dest, int choice, const char* tray = "") {
        TagRow& r = tags.rows[static_cast<std::size_t>(n - 1)];
        r.dest.assign(dest);
        tags.destChange(n);
        r.contents.index = choice;
        tags.contentsChange(n);
        r.tray.assign(tray);
        tags.trayChange(n);
    }
    // Returns "" when the rows pass. Otherwise it returns the newest message shown during this
    // check, or "?" when a row was refused without any message. The count is taken before the
    // check so that older messages are not picked up.
    std::string refusal() {
        const std::size_t shown = f.ui.shown().size();
        if (validateTagRows(tags, f.settings.prefsList.at(9), f.ui)) return "";
        return shown < f.ui.shown().size() ? f.ui.shown().back().text : "?";
    }
};

// With a 9-digit mailer ID the tray holds 5 characters, and with a 6-digit ID it holds 8. Drop
// ship 401 in mode S shows 10 digits, hides the tray and preselects the single Express choice in
// every row.
TEST(TagDialog, ActivationSetsStyleLabelsChoicesAndTrayLength) {
    TagsFixture intelligent(103, "I", "123456789");
    const TtagsDlog& t = intelligent.tags;
    EXPECT_EQ(t.tagDigitCount, "24");
    EXPECT_EQ(t.caption, "Tag Information - Intelligent Barcoded Tags");
    EXPECT_TRUE(t.labelCR && t.LabelOrSch && !t.LabelSch);
    EXPECT_EQ(t.rows[0].contents.items.size(), 11u);
    // Row 10 has no choice selected (index -1) after activation.
    EXPECT_EQ(t.rows[9].contents.index, -1);
    EXPECT_EQ(t.rows[0].tray.maxLength, 5u);
    EXPECT_TRUE(t.trayVisible);

    TagsFixture sixDigit(3, "I", "123456");
    EXPECT_EQ(sixDigit.tags.rows[4].tray.maxLength, 8u);
    EXPECT_TRUE(sixDigit.tags.LabelSch);

    TagsFixture dropShip(401, "S", "");
    EXPECT_EQ(dropShip.tags.tagDigitCount, "10");
    EXPECT_FALSE(dropShip.tags.trayVisible);
    for (const TagRow& row : dropShip.tags.rows) {
        ASSERT_EQ(row.contents.items, std::vector<std::string>{"Express"});
        EXPECT_EQ(row.contents.index, 0);
    }
}

TEST(TagDialog, SecondLineFollowsTheChoiceAndPrintFollowsCompleteRows) {
    TagsFixture t(101, "S", "");
    t.row(1, "AUSTIN TX 78701", 2);  // Carrier Rte - Basic
    EXPECT_TRUE(t.tags.rows[0].second.enabled);
    t.tags.rows[0].second.assign("c043");
    EXPECT_EQ(t.tags.rows[0].second.text, "C043");
    EXPECT_TRUE(t.tags.Print.enabled);
    t.tags.rows[0].contents.index = 5;  // 3-Digit
    t.tags.contentsChange(1);
    EXPECT_FALSE(t.tags.rows[0].second.enabled);
    EXPECT_EQ(t.tags.rows[0].second.text, "");

    TagsFixture i(101, "I", "123456");
    i.row(1, "AUSTIN TX 78701", 5);
    EXPECT_FALSE(i.tags.Print.enabled);
    i.row(1, "AUSTIN TX 78701", 5, "1");
    EXPECT_TRUE(i.tags.Print.enabled);
    i.tags.ClearClick();
    EXPECT_FALSE(i.tags.Print.enabled);
    EXPECT_EQ(i.tags.rows[0].dest.text + i.tags.rows[0].tray.text, "");
    EXPECT_EQ(i.tags.rows[0].contents.index, -1);
}

// Row 1 is complete, row 3 lacks its tray in mode I, and row 7 lacks its destination. The message
// names tag 3, the lowest faulty row.
TEST(TagDialog, RowChecksNameTheLowestFaultyTag) {
    TagsFixture t(101, "I", "123456");
    t.row(1, "AUSTIN TX 78701", 0, "1");
    t.row(3, "DALLAS TX 75201", 0, "");
    t.row(7, "", 0, "7");
    EXPECT_EQ(t.refusal(), tagMessage::incomplete(3));

    // ZIP faults are reported before tray faults. A leading zero does not make a tray different
    // ("012" duplicates "12"). The allowed tray length follows the mailer ID only in mode I: 8
    // digits pass with a 6-digit ID but not with a 9-digit one.
    struct Case {
        const char* mode;
        const char* mailerId;
        const char* dest2;
        const char* tray2;
        const char* tray5;
        std::string expected;
    } cases[] = {
        {"I", "123456", "DALLAS TX 75201", "7", "5", ""},
        {"I", "123456", "DALLAS", "7", "12", tagMessage::noZip(2)},
        {"I", "123456", "  DALLAS75201  ", "7", "", tagMessage::noZip(2)},
        {"I", "123456", "DALLAS TX 1A203", "7", "", tagMessage::zipDigits(2)},
        {"S", "", "DALLAS TX 1A203", "", "", tagMessage::zipDigits(2)},
        {"I", "123456", "DALLAS TX 752", "7A", "", tagMessage::trayDigits(2)},
        {"I", "123456", "DALLAS TX 75201", "12", "5", std::string(tagMessage::duplicates)},
        {"I", "123456", "DALLAS TX 75201", "012", "5", std::string(tagMessage::duplicates)},
        {"I", "123456", "DALLAS TX 75201", "7", "012", std::string(tagMessage::duplicates)},
        {"I", "123456", "DALLAS TX 75201", "12345678", "", ""},
        {"I", "123456789", "DALLAS TX 75201", "12345678", "", tagMessage::trayTooLong(2, 5)},
        {"I", "123456789", "DALLAS TX 75201", "12345", "", ""},
        {"S", "123456789", "DALLAS TX 75201", "12345678", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dest2) + " " + c.tray2 + " " + c.tray5);
        TagsFixture t(101, c.mode, c.mailerId);
        // Row 1 takes tray 12 in mode I, which is what the duplicate cases for rows 2 and 5
        // collide with.
        t.row(1, "AUSTIN TX 78701", 0, c.mode == std::string("I") ? "12" : "");
        // The row keeps its number when the mailer ID changes after it was typed.
        t.row(2, c.dest2, 1, "");
        // Set directly, without assign or trayChange, so the tray can hold more characters than
        // its current maxLength allows.
        t.tags.rows[1].tray.text = c.tray2;
        if (*c.tray5) {
            t.row(5, "WACO TX 76701", 1, "");
            t.tags.rows[4].tray.text = c.tray5;
        }
        EXPECT_EQ(t.refusal(), c.expected);
        // Row-check messages are shown without a beep, unlike the mail-type refusals.
        for (const auto& shown : t.f.ui.shown()) EXPECT_EQ(shown.beep, platform::Beep::None);
    }
}

// The close box keeps the rows and asks nothing; Close clears them and asks
// first when one is filled, and No keeps the dialog open with its rows. The
// user's steps are played in the dialog's run, as the window would take them.
TEST(TagDialog, CloseAsksBeforeClearingTheCloseBoxKeepsTheRows) {
    using platform::ui::Answer;
    enum class Press { CloseBox, Close };
    struct Case {
        const char* what;
        int code;
        const char* mode;
        Press press;
        bool filled;                  // row 1 typed before pressing
        std::optional<Answer> asked;  // the answer to the question, when it comes
        bool closes;
        bool kept;  // row 1 still typed afterwards
    };
    const Case cases[] = {
        {"close box, rows empty", 103, "I", Press::CloseBox, false, {}, true, false},
        {"close box, a row filled", 103, "I", Press::CloseBox, true, {}, true, true},
        {"Close, rows empty", 103, "I", Press::Close, false, {}, true, false},
        {"Close, only the preset drop-ship choice", 401, "S", Press::Close, false, {}, true, false},
        {"Close, a row filled, No", 103, "I", Press::Close, true, Answer::No, false, true},
        {"Close, a row filled, Yes", 103, "I", Press::Close, true, Answer::Yes, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RoadFixture f({{6, std::to_string(c.code)}, {7, "ACME"}, {8, "AUSTIN TX"}, {9, "123456"}});
        f.ui.setStrict(true);
        TmailclassDlog mailType(f.settings);
        TtagsDlog tags(mailType);
        // Stays empty if the tags form never runs, so the check against c.closes also catches a
        // skipped form.
        std::optional<bool> closed;
        f.ui.expectForm("TmailclassDlog", [](Form&) { return FormResult::Ok; });
        f.ui.expectForm("TtagsDlog", [&](Form& form) {
            auto& d = static_cast<TtagsDlog&>(form);
            if (c.filled) {
                // Typed in lower case. The kept row is expected back as "AUSTIN TX 78701", so
                // destChange or assign upper-cases it.
                d.rows[0].dest.assign("austin tx 78701");
                d.destChange(1);
                d.rows[0].contents.index = 2;
                d.contentsChange(1);
                d.rows[0].tray.assign("17");
                d.trayChange(1);
            }
            // FormCloseQuery stands for the close box, and CloseClick stands for the Close button,
            // which may ask through f.ui.
            closed = c.press == Press::CloseBox ? d.FormCloseQuery() : d.CloseClick(f.ui);
            return FormResult::Ok;
        });
        // The confirmation is queued only for cases that expect it, so an unexpected question
        // leaves the counts below wrong.
        if (c.asked) f.ui.expectMessage(std::string(tagMessage::closeQuestion), *c.asked);
        runTagsDialog(f.ui, f.settings, mailType, tags, c.mode);
        EXPECT_TRUE(f.ui.allAnswered());
        EXPECT_EQ(f.ui.shown().size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(f.ui.shown()[0].kind, platform::ui::MessageKind::Confirmation);
            EXPECT_EQ(f.ui.shown()[0].beep, platform::Beep::None);
        }
        EXPECT_EQ(closed, c.closes);
        const TagRow& row = tags.rows[0];
        EXPECT_EQ(row.dest.text, c.kept ? "AUSTIN TX 78701" : "");
        EXPECT_EQ(row.tray.text, c.kept ? "17" : "");
        if (!c.closes) {
            EXPECT_EQ(row.contents.index, 2);  // still open: the choice stays too
        }
        // Print is enabled exactly when row 1 still holds its typed values.
        EXPECT_EQ(tags.Print.enabled, c.kept);
        // A dialog closed by Close is empty when it comes back; one closed by
        // its close box shows the typed rows again.
        if (c.closes) {
            // A second run of the road shows whether the rows survived into the next showing of
            // the same dialog object.
            f.ui.expectForm("TmailclassDlog", [](Form&) { return FormResult::Ok; });
            f.ui.expectForm("TtagsDlog", [&](Form& form) {
                EXPECT_EQ(static_cast<TtagsDlog&>(form).rows[0].dest.text,
                          c.kept ? "AUSTIN TX 78701" : "");
                return FormResult::Ok;
            });
            runTagsDialog(f.ui, f.settings, mailType, tags, c.mode);
            EXPECT_TRUE(f.ui.allAnswered());
        }
    }
}

// Code 401 starts every row with its preset choice, yet a row with just a destination passes the
// checks. Code 402 with nothing typed keeps Print disabled.
TEST(TagDialog, ADropShipRowWithOnlyThePresetChoiceCountsAsEmpty) {
    TagsFixture t(401, "S", "");
    t.row(2, "AUSTIN TX 78701", 0);
    EXPECT_EQ(t.refusal(), "");
    TagsFixture i(402, "S", "");
    EXPECT_FALSE(i.tags.Print.enabled);
}

TEST(LabelFontsDialog, SizesMustBeWholeNumbersAboveZero) {
    RoadFixture f;
    const std::string before = platform::text::readFileBytes(f.dir / "fonts.dat");
    // The font list is given unsorted. Arial comes first and index 1 later writes Liberation Sans,
    // so the choice list is sorted.
    TLabelFontsDlg dialog(f.settings, {"Liberation Serif", "Arial", "Liberation Sans"});
    EXPECT_EQ(dialog.FontSelect.items.front(), "Arial");
    EXPECT_EQ(dialog.FontSelect.index, 0);
    f.ui.expectForm("TLabelFontsDlg", [](Form& form) {
        // A size of "0" is refused, and the reshown form still holds it.
        static_cast<TLabelFontsDlg&>(form).traybtmfont.assign("0");
        return FormResult::Ok;
    });
    f.ui.expectForm("TLabelFontsDlg", [](Form& form) {
        auto& d = static_cast<TLabelFontsDlg&>(form);
        EXPECT_EQ(d.traybtmfont.text, "0");
        return FormResult::Cancel;
    });
    // A refusal followed by Cancel returns false and leaves fonts.dat untouched.
    EXPECT_FALSE(SetTagFonts1Click(f.ui, dialog));
    ASSERT_EQ(f.ui.shown().size(), 1u);
    EXPECT_EQ(f.ui.shown()[0].text, zalvort::setup::fontSizeInvalid);
    EXPECT_EQ(f.ui.shown()[0].beep, platform::Beep::Exclamation);
    EXPECT_EQ(platform::text::readFileBytes(f.dir / "fonts.dat"), before);

    f.ui.expectForm("TLabelFontsDlg", [](Form& form) {
        auto& d = static_cast<TLabelFontsDlg&>(form);
        for (Edit* size :
             {&d.trayleftfont, &d.trayrightfont, &d.traybtmfont, &d.sackleftfont, &d.sackrightfont})
            size->assign("8");
        d.FontSelect.index = 1;
        d.SackTagSize.index = 1;
        return FormResult::Ok;
    });
    // The saved file holds a header line, the font name, the five sizes in field order, and then
    // the sack tag size index.
    EXPECT_TRUE(SetTagFonts1Click(f.ui, dialog));
    const TextList saved = TextList::load(f.dir / "fonts.dat");
    EXPECT_EQ(saved.lines(),
              (std::vector<std::string>{"Lumatag tag style and fonts", "Liberation Sans", "8", "8",
                                        "8", "8", "8", "1"}));
    // The in-memory list must match the file, so later printing uses the new fonts without
    // reloading.
    EXPECT_EQ(f.settings.fontsList, saved);
}

}  // namespace
}  // namespace lumatag::app::test
