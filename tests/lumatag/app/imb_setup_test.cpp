#include <gtest/gtest.h>

#include "lumatag/app/imb_setup_dlog.h"
#include "lumatag/app/pref_dlog.h"
#include "platform/text/folder_lock.h"
#include "tests/lumatag/app/road_fixture.h"

namespace lumatag::app::test {
namespace {

namespace msg = imbSetupMessage;

// One set of typed entries: serialOption is the index chosen in serialtype, and refusal is the
// single message expected, or empty when IMBSetup must accept and save.
struct EntryCase {
    const char* mailerId;
    int serialOption;
    const char* start;
    const char* fixed;
    std::string_view refusal;  // "" when the entries pass
};

// Each case is entered once; a refusal shows its one message, the form comes
// back with the entries as typed, and the Cancel after it stores nothing.
TEST(IntelligentBarcodeSetup, ChecksStopAtTheFirstFaultAndStoreOnlyValidEntries) {
    // The rows show the check order: "12345A7" has seven characters, a letter and an empty start,
    // yet only the length message appears. A 9-digit mailer ID with a 6-digit start passes and
    // with a 7-digit start is refused, and a 6-digit ID passes with 9. With option 1 neither
    // serial field is checked ("abc", "xyz" pass); with option 2 only the fixed number is checked.
    const std::vector<EntryCase> cases = {
        {"1234567", 0, "1", "", msg::mailerIdLength},
        {"12345A", 0, "1", "", msg::mailerIdDigits},
        {"12345A7", 0, "", "", msg::mailerIdLength},
        {"123456789", 0, "1234567", "", msg::startTooLong},
        {"123456789", 0, "999999", "", ""},
        {"123456", 0, "123456789", "", ""},
        {"123456", 0, "000", "", msg::startZero},
        {"123456", 0, "", "", msg::startEmpty},
        {"123456", 0, "12a", "", msg::startDigits},
        {"123456", 1, "", "", ""},
        {"123456", 1, "abc", "xyz", ""},
        {"123456789", 2, "abc", "1234567", msg::fixedTooLong},
        {"123456789", 2, "", "123456", ""},
        {"123456", 2, "", "123456789", ""},
        {"123456", 2, "", "12x", msg::fixedDigits},
        {"123456", 2, "", "", msg::fixedEmpty},
    };
    // Each row gets a fresh fixture, so a save from an earlier row cannot change what a later row
    // compares against.
    for (std::size_t row = 0; row < cases.size(); ++row) {
        const EntryCase& c = cases[row];
        SCOPED_TRACE("row " + std::to_string(row));
        RoadFixture f;
        // Byte snapshot of prefs.dat taken before the step, so a refusal can be shown to leave the
        // file exactly as it was.
        const std::string before = f.prefsOnDisk();
        TIMBSetUpDlog dialog(f.settings);
        f.ui.expectForm("TIMBSetUpDlog", [&](Form& form) {
            auto& d = static_cast<TIMBSetUpDlog&>(form);
            d.MailerID.assign(c.mailerId);
            d.serialtype.index = c.serialOption;
            // The click runs after the serial option is chosen and before the serial fields are
            // typed, so both fields hold exactly the row's text when Next is taken.
            d.MailClassClick();
            d.SerialNo.assign(c.start);
            d.fixedSerial.assign(c.fixed);
            return FormResult::Next;
        });
        // Only a refused entry brings the form back. The second answer proves the typed mailer ID
        // survived, then cancels so the step ends.
        if (!c.refusal.empty()) {
            f.ui.expectForm("TIMBSetUpDlog", [&](Form& form) {
                EXPECT_EQ(static_cast<TIMBSetUpDlog&>(form).MailerID.text, c.mailerId);
                return FormResult::Cancel;
            });
        }
        // IMBSetup returns true only when the entries passed and were stored.
        const bool passed = IMBSetup(f.ui, dialog);
        EXPECT_EQ(passed, c.refusal.empty());
        // Every queued answer must be used: a passing row shows the form once, and a refused row
        // shows it exactly twice.
        EXPECT_TRUE(f.ui.allAnswered());
        if (c.refusal.empty()) {
            EXPECT_TRUE(f.ui.shown().empty());
            // Read from disk, not from settings, to prove the step saved into the file.
            const TextList saved = TextList::load(f.dir / "prefs.dat");
            EXPECT_EQ(saved.at(9), c.mailerId);
            EXPECT_EQ(saved.at(10), c.start);
            EXPECT_EQ(saved.at(19), std::to_string(c.serialOption));
            EXPECT_EQ(saved.at(20), c.fixed);
        } else {
            // ASSERT rather than EXPECT, so the index into shown() below is never out of range.
            ASSERT_EQ(f.ui.shown().size(), 1u);
            EXPECT_EQ(f.ui.shown()[0].text, c.refusal);
            EXPECT_EQ(f.ui.shown()[0].beep, platform::Beep::Exclamation);
            EXPECT_EQ(f.prefsOnDisk(), before);
            // The in-memory settings also keep the installed mailer ID; a refused entry reaches
            // neither the file nor settings.
            EXPECT_EQ(f.settings.prefsList.at(9), "000000000");
        }
    }
}

// Choosing periodicals relabels the address-correction items and moves a selection of item 0 to 1.
// A later pick of the blank item 0 is undone back to the previous choice, and leaving periodicals
// restores the captions while keeping that choice.
TEST(IntelligentBarcodeSetup, PeriodicalsChangeTheAddressCorrectionCaptions) {
    RoadFixture f;
    TIMBSetUpDlog d(f.settings);
    d.fill();
    d.FormActivate();
    ASSERT_EQ(d.ACS.index, 0);
    d.MailClass.index = TIMBSetUpDlog::periodicals;
    d.MailClassClick();
    EXPECT_EQ(d.ACS.index, 1);
    EXPECT_EQ(d.ACS.items[0], "");
    EXPECT_EQ(d.ACS.items[2], "ACS without printed ACS endorsement");
    EXPECT_EQ(d.ACS.items[3], "ACS with printed ACS endorsement");
    d.ACS.index = 3;
    d.ACSClick();
    d.ACS.index = 0;  // the blank item
    // Clicking the blank item does not keep it: ACSClick puts back the last real choice, 3.
    d.ACSClick();
    EXPECT_EQ(d.ACS.index, 3);
    d.MailClass.index = 0;
    d.MailClassClick();
    EXPECT_EQ(d.ACS.items[0], "No Address Corrections");
    EXPECT_EQ(d.ACS.items[2], "ACS Address Svc (1-Code or Traditional)");
    EXPECT_EQ(d.ACS.items[3], "ACS Change Svc (1-Code or Traditional)");
    EXPECT_EQ(d.ACS.index, 3);
}

TEST(IntelligentBarcodeSetup, BoundPrintedClearsTracingAndAnotherClassRestoresIt) {
    RoadFixture f({{14, "t"}});
    TIMBSetUpDlog d(f.settings);
    d.fill();
    d.FormActivate();
    ASSERT_TRUE(d.confirm.checked);
    d.MailClass.index = TIMBSetUpDlog::boundPrinted;
    d.MailClassClick();
    EXPECT_FALSE(d.confirm.checked);
    EXPECT_FALSE(d.confirm.enabled);
    d.MailClass.index = 0;
    d.MailClassClick();
    EXPECT_TRUE(d.confirm.checked);
    EXPECT_TRUE(d.confirm.enabled);
}

TEST(IntelligentBarcodeSetup, FullServiceRefusesOneNumberForAllPieces) {
    RoadFixture f({{19, "2"}, {20, "42"}});
    TIMBSetUpDlog d(f.settings);
    d.fill();
    d.FormActivate();
    EXPECT_TRUE(d.fixedSerial.enabled);
    d.service.index = TIMBSetUpDlog::fullService;
    d.serviceClick();
    EXPECT_EQ(d.serialtype.index, TIMBSetUpDlog::autoSequence);
    EXPECT_FALSE(d.serialtype.itemOn(TIMBSetUpDlog::fixedNumber));
    EXPECT_FALSE(d.fixedSerial.enabled);
    d.service.index = 0;
    d.serviceClick();
    EXPECT_TRUE(d.serialtype.itemOn(TIMBSetUpDlog::fixedNumber));
    EXPECT_TRUE(d.fixedSerial.enabled);
}

TEST(IntelligentBarcodeSetup, CancelStoresNothing) {
    RoadFixture f;
    const std::string before = f.prefsOnDisk();
    TIMBSetUpDlog d(f.settings);
    f.ui.expectForm("TIMBSetUpDlog", [](Form& form) {
        auto& d = static_cast<TIMBSetUpDlog&>(form);
        d.MailerID.assign("123456");
        d.OELs.checked = true;
        return FormResult::Cancel;
    });
    EXPECT_FALSE(IMBSetup(f.ui, d));
    EXPECT_EQ(f.prefsOnDisk(), before);
    EXPECT_EQ(f.settings.prefsList.at(15), "f");
}

// Another run of the same home advances the next serial number in prefs.dat
// after this one loaded it: the settings steps save their own lines into the
// file as it is now, and never put the number this run loaded back. A number
// the person types is theirs to save.
TEST(SettingsSteps, SaveOnlyTheirOwnLinesIntoTheFileAsItIsNow) {
    // One settings step, with the serial the person typed (if any), one line the step owns, and
    // the serial expected on disk afterwards.
    struct Case {
        const char* step;
        const char* typedSerial;  // nullptr: the serial as shown
        std::size_t ownLine;      // a line the step changes
        const char* ownValue;
        const char* serialAfter;  // line 10 on disk after the step
    };
    // "5007" after an untyped step means the other run's number was kept; "900" means the person's
    // typed serial wins.
    const std::vector<Case> cases = {
        {"TPrefDlog", nullptr, 4, "!", "5007"},
        {"TIMBSetUpDlog", nullptr, 9, "123456", "5007"},
        {"TIMBSetUpDlog", "900", 9, "123456", "900"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.step) + (c.typedSerial ? " typed" : ""));
        RoadFixture f;
        TextList other = TextList::load(f.dir / "prefs.dat");
        other.set(10, "5007");
        other.set(21, "/elsewhere/list.txt");
        other.save(f.dir / "prefs.dat");

        bool next = false;
        if (std::string_view(c.step) == "TPrefDlog") {
            TPrefDlog d(f.settings);
            f.ui.expectForm("TPrefDlog", [&](Form& form) {
                static_cast<TPrefDlog&>(form).leftBar.assign(c.ownValue);
                return FormResult::Next;
            });
            next = Preferences(f.ui, d);
        } else {
            TIMBSetUpDlog d(f.settings);
            f.ui.expectForm("TIMBSetUpDlog", [&](Form& form) {
                auto& dialog = static_cast<TIMBSetUpDlog&>(form);
                // The dialog shows the number the file holds now.
                EXPECT_EQ(dialog.SerialNo.text, "5007");
                dialog.MailerID.assign(c.ownValue);
                if (c.typedSerial) dialog.SerialNo.assign(c.typedSerial);
                return FormResult::Next;
            });
            next = IMBSetup(f.ui, d);
        }
        EXPECT_TRUE(next);
        const TextList saved = TextList::load(f.dir / "prefs.dat");
        EXPECT_EQ(saved.at(c.ownLine), c.ownValue);
        EXPECT_EQ(saved.at(10), c.serialAfter);
        EXPECT_EQ(saved.at(21), "/elsewhere/list.txt");
    }
}

// A step saves under the hold of the data folder that a run numbering pieces
// has: it waits through the Ui and saves once the other lets go; a wait the
// person gives up saves nothing and ends the step as cancelled.
TEST(SettingsSteps, WaitForARunNumberingPiecesBeforeTheySave) {
    // One pass where the other run releases the folder, and one where the person stops waiting.
    for (const bool givenUp : {false, true}) {
        SCOPED_TRACE(givenUp ? "given up" : "let go");
        RoadFixture f;
        const std::string before = f.prefsOnDisk();
        // Holds the data folder's lock the way a numbering run would, so the step's save must wait
        // for it.
        auto other = platform::text::FolderLock::tryLock(f.dir.path());
        ASSERT_TRUE(other);
        f.ui.onBusyWait([&](const std::string&) {
            if (f.ui.busyWaits().size() < 2) return true;
            if (givenUp) return false;
            TextList prefs = TextList::load(f.dir / "prefs.dat");
            prefs.set(10, "777");
            prefs.save(f.dir / "prefs.dat");
            other.reset();
            return true;
        });
        TIMBSetUpDlog d(f.settings);
        f.ui.expectForm("TIMBSetUpDlog", [](Form& form) {
            static_cast<TIMBSetUpDlog&>(form).MailerID.assign("123456");
            return FormResult::Next;
        });
        // The save happens after the release, so it lands on the file that already holds "777" and
        // adds only the mailer ID.
        EXPECT_EQ(IMBSetup(f.ui, d), !givenUp);
        EXPECT_EQ(f.ui.busyWaits().size(), 2u);
        EXPECT_EQ(f.ui.busyWaitsEnded(), 1);
        if (givenUp) {
            EXPECT_EQ(f.prefsOnDisk(), before);
        } else {
            const TextList saved = TextList::load(f.dir / "prefs.dat");
            EXPECT_EQ(saved.at(9), "123456");
            EXPECT_EQ(saved.at(10), "777");
        }
    }
}

}  // namespace
}  // namespace lumatag::app::test
