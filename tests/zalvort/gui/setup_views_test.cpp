/*
 * Exercises the Qt views of the setup steps by driving real widgets and checking that the step
 * forms follow. Each test seeds the fixture tables with set, builds a form, and opens its view
 * through makeStepView after activating the form. It then finds widgets by object name, clicks or
 * types into them, and compares the form's fields with what the widgets show. Radio items are
 * named "group:index". The last two tests run a whole step through QtUi: a zero-delay timer
 * presses buttons on the modal view, and the test then inspects what reached the settings files.
 */
#include "zalvort/gui/setup_views.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "tests/zalvort/gui/qt_app.h"
#include "tests/zalvort/setup/setup_fixture.h"
#include "zalvort/gui/printer_setup.h"
#include "zalvort/setup/setup_mail_categories.h"
#include "zalvort/setup/setup_mailer_info.h"
#include "zalvort/setup/setup_periodicals.h"
#include "zalvort/setup/setup_preferences.h"
#include "zalvort/setup/setup_statement_info.h"
#include "zalvort/setup/setup_tag_fonts.h"

using namespace zalvort::setup;
using platform::ui::FormResult;
using zalvort::gui::StepView;
namespace table = zalvort::table;

namespace {

// Types text into an edit as a user would, one key at a time.
void type(QLineEdit* edit, const QString& text, bool replace = true) {
    // With replace set, the first key overwrites the selected text instead of appending to it.
    // With replace unset, the keys insert at the cursor.
    if (replace) edit->selectAll();
    for (QChar c : text) {
        // Each character goes through the edit's own key handling, so the view sees a user edit as
        // it would from a keyboard, which setText would not give it.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
    }
}

class StepViews : public zvtest::SetupFixture {
  protected:
    // Widgets can only be built once an application object exists, so the fixture asks for it
    // before any test body runs.
    StepViews() { zvtest::qtApp(); }

    // The window of `form` as the loop shows it: the form activated first.
    std::unique_ptr<StepView> open(StepForm& form) {
        form.activate();
        // The help callback records every requested page in helpPages, which the help test
        // compares afterwards.
        auto view = zalvort::gui::makeStepView(
            form, [this](const std::string& page) { helpPages.push_back(page); }, nullptr);
        EXPECT_NE(view, nullptr);
        return view;
    }
    template <class W>
    W* find(StepView& view, const char* name) {
        // findChild searches all descendants by object name. A missing widget fails the test with
        // that name, but null is still returned to the caller.
        W* w = view.findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QRadioButton* item(StepView& view, const std::string& group, int n) {
        // For example, item(view, "Sizecat", 2) looks up the radio button named "Sizecat:2".
        return find<QRadioButton>(view, (group + ":" + std::to_string(n)).c_str());
    }
    // The enabled items of a radio group's widgets, as "1" and "0".
    std::string itemsOn(StepView& view, const std::string& group, int count) {
        std::string on;
        // Five Sizecat items with only the first two enabled give "11000".
        for (int i = 0; i < count; ++i) on += item(view, group, i)->isEnabled() ? '1' : '0';
        return on;
    }
    // Builds the same string from the form's own RadioGroup, so the widgets' state and the model's
    // state can be compared directly.
    static std::string on(const RadioGroup& g) {
        std::string s;
        for (std::size_t i = 0; i < g.items.size(); ++i)
            s += g.itemOn(static_cast<int>(i)) ? '1' : '0';
        return s;
    }

    std::vector<std::string> helpPages;
};

}  // namespace

TEST_F(StepViews, MailCategoriesClicksRunTheRulesAndTheWidgetsFollow) {
    set(table::mailtype, 1, "0");
    set(table::mailtype, 2, "0");
    set(table::mailtype, 3, "2");  // Standard flats
    set(table::mailtype, 11, "0");
    MailTypeForm form(tables, Mode::Menu);
    auto view = open(form);

    // First-Class leaves only letters and postcards, and commercial prices.
    item(*view, "Mailclass", 1)->click();
    EXPECT_EQ(form.Mailclass.index, 1);
    EXPECT_EQ(form.Sizecat.index, 0);
    EXPECT_TRUE(item(*view, "Sizecat", 0)->isChecked());
    // Only the first two size items stay enabled after First-Class is picked.
    EXPECT_EQ(itemsOn(*view, "Sizecat", 5), "11000");
    EXPECT_EQ(itemsOn(*view, "Sizecat", 5), on(form.Sizecat));
    EXPECT_EQ(itemsOn(*view, "pricecat", 4), "1000");
    EXPECT_EQ(item(*view, "WtMin", 0)->text().toStdString(), form.WtMin.items[0]);

    // Back to Standard flats: the sack limit replaces the tray type.
    item(*view, "Mailclass", 0)->click();
    item(*view, "Sizecat", 2)->click();
    EXPECT_EQ(form.Sizecat.index, 2);
    EXPECT_TRUE(find<QLineEdit>(*view, "sackMax")->isEnabled());
    // The tray type counts as shut if either its box or its first item is disabled.
    EXPECT_FALSE(find<QGroupBox>(*view, "TrayType")->isEnabled() &&
                 item(*view, "TrayType", 0)->isEnabled());
    EXPECT_EQ(item(*view, "machsort", 0)->text(), "Automation-Compatible");
    EXPECT_EQ(find<QLabel>(*view, "Label3")->text().toStdString(), form.Label3);

    // Standard letters, not barcoded, machinable: the weight is forced to the
    // threshold and its edit is shut.
    item(*view, "Sizecat", 0)->click();
    item(*view, "Barcoding", 1)->click();
    item(*view, "machsort", 0)->click();
    EXPECT_EQ(form.Barcoding.index, 1);
    EXPECT_EQ(form.WtMin.index, 0);
    EXPECT_TRUE(item(*view, "WtMin", 0)->isChecked());
    EXPECT_EQ(item(*view, "WtMin", 0)->text(), "3.3 or less");
    // The forced weight leaves nothing to enter, so the edit is disabled and no barcode type is
    // offered ("000").
    EXPECT_FALSE(find<QLineEdit>(*view, "PcWt")->isEnabled());
    EXPECT_EQ(itemsOn(*view, "BarcodeType", 3), "000");

    // Barcoded again: the weight edit opens, and entering it picks its item.
    item(*view, "Barcoding", 0)->click();
    QLineEdit* weight = find<QLineEdit>(*view, "PcWt");
    ASSERT_TRUE(weight->isEnabled());
    QFocusEvent focusIn(QEvent::FocusIn);
    // Focus alone, before any key is typed, moves WtMin to its second item.
    QApplication::sendEvent(weight, &focusIn);
    EXPECT_EQ(form.WtMin.index, 1);
    EXPECT_TRUE(item(*view, "WtMin", 1)->isChecked());
    type(weight, "2.5");
    EXPECT_EQ(form.PcWt.text, "2.5");
    type(find<QLineEdit>(*view, "stack"), "12");
    EXPECT_EQ(form.stack.text, "12");
}

TEST_F(StepViews, ButtonsFollowTheModeAndHandBackWhatWasPressed) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<StepForm>()> make;
        Mode mode;
        bool back, next, ok;
        const char* press;
        FormResult result;
    };
    std::vector<Case> cases = {
        {"mail categories, wizard",
         [&] { return std::make_unique<MailTypeForm>(tables, Mode::Wizard); }, Mode::Wizard, false,
         true, false, "nextBtn", FormResult::Next},
        {"mail categories, menu",
         [&] { return std::make_unique<MailTypeForm>(tables, Mode::Menu); }, Mode::Menu, false,
         false, true, "okBtn", FormResult::Ok},
        {"mailer, wizard back",
         [&] { return std::make_unique<MailerInfoForm>(tables, Mode::Wizard); }, Mode::Wizard, true,
         true, false, "backBtn", FormResult::Back},
        {"preferences, wizard cancel",
         [&] { return std::make_unique<PrefForm>(tables, Mode::Wizard); }, Mode::Wizard, true, true,
         false, "CancelBtn", FormResult::Cancel},
        {"tag fonts",
         [&] { return std::make_unique<LabelFontsForm>(tables, std::vector<std::string>{}); },
         Mode::Menu, false, false, true, "okBtn", FormResult::Ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto form = c.make();
        auto view = open(*form);
        auto* back = find<QPushButton>(*view, "backBtn");
        auto* next = find<QPushButton>(*view, "nextBtn");
        auto* ok = find<QPushButton>(*view, "okBtn");
        // isVisibleTo judges visibility relative to the view, because the view itself is never
        // shown here.
        EXPECT_EQ(back->isVisibleTo(view.get()), c.back);
        EXPECT_EQ(next->isVisibleTo(view.get()), c.next);
        EXPECT_EQ(ok->isVisibleTo(view.get()), c.ok);
        // Whatever the mode, the Next button's text is taken from the form's nextBtn caption.
        EXPECT_EQ(next->text().toStdString(), form->nextBtn.caption);
        find<QPushButton>(*view, c.press)->click();
        // pressed() hands back the button that ended the step, for example FormResult::Back for
        // "backBtn".
        EXPECT_EQ(view->pressed(), c.result);
    }
    PrefForm prefs(tables, Mode::Wizard);
    // In the wizard, the preferences step labels its Next button "Fi&nish", where & marks the
    // shortcut letter.
    EXPECT_EQ(find<QPushButton>(*open(prefs), "nextBtn")->text(), "Fi&nish");
}

TEST_F(StepViews, HelpOpensTheStepsOwnPage) {
    PeriodicalForm form(tables, ui, zalvort::OnlineSite{}, Mode::Menu);
    auto view = open(form);
    find<QPushButton>(*view, "HelpBtn")->click();
    EXPECT_EQ(helpPages, std::vector<std::string>{"Help/per.html"});
    // Asking for help does not end the dialog, so its result stays at 0.
    EXPECT_EQ(view->result(), 0);  // the window stays
}

TEST_F(StepViews, MailerTypingUpperCasesAndNamesTheFacilities) {
    set(table::mailer, 3, "1220");
    MailerInfoForm form(tables, Mode::Wizard);
    auto view = open(form);
    type(find<QLineEdit>(*view, "MlrCity"), "albany");
    EXPECT_EQ(form.MlrCity.text, "ALBANY");
    EXPECT_EQ(find<QLineEdit>(*view, "MlrCity")->text(), "ALBANY");

    QLineEdit* zip = find<QLineEdit>(*view, "MlrZip");
    // The ZIP edit takes at most five characters.
    EXPECT_EQ(zip->maxLength(), 5);
    type(zip, "12203");
    EXPECT_EQ(form.MlrZip.text, "12203");
    // A full five-digit ZIP renames the first MlrSend item after it, and the view's radio texts
    // are refreshed from the form's items.
    EXPECT_EQ(form.MlrSend.items[0], "the local carrier station for 12203");
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(form.MlrSend.items[static_cast<std::size_t>(i)].empty());
        EXPECT_EQ(item(*view, "MlrSend", i)->text().toStdString(),
                  form.MlrSend.items[static_cast<std::size_t>(i)]);
    }
    // Four digits name nothing new.
    type(zip, "9999");
    EXPECT_EQ(item(*view, "MlrSend", 0)->text(), "the local carrier station for 12203");
    item(*view, "MlrSend", 1)->click();
    // The click still selects items whose texts kept the earlier ZIP.
    EXPECT_EQ(form.MlrSend.index, 1);
    EXPECT_EQ(find<QLineEdit>(*view, "MailerID")->maxLength(), 9);

    // The settings files keep the user's code page, as the printed pages read it.
    type(find<QLineEdit>(*view, "MlrCompany"), QString::fromUtf8("Café € Ω"));
    // Trace: é is stored as byte 0xE9 and € as 0x80, while Ω has no byte in that code page and
    // becomes '?'. The edit is then rewritten to show the '?'.
    EXPECT_EQ(form.MlrCompany.text, "Caf\xE9 \x80 ?");
    EXPECT_EQ(find<QLineEdit>(*view, "MlrCompany")->text(), QString::fromUtf8("Café € ?"));
}

TEST_F(StepViews, PeriodicalsPreferencesAndStatementBindTheirControls) {
    {
        PeriodicalForm form(tables, ui, zalvort::OnlineSite{}, Mode::Wizard);
        auto view = open(form);
        find<QCheckBox>(*view, "InCounty")->click();
        // The checkbox and the form's flag must agree after the click, whichever way it toggled.
        EXPECT_EQ(form.InCounty.checked, find<QCheckBox>(*view, "InCounty")->isChecked());
        type(find<QLineEdit>(*view, "county"), "incty");
        // The county edit upper-cases what is typed, as the mailer city does.
        EXPECT_EQ(form.county.text, "INCTY");
        type(find<QLineEdit>(*view, "AdPer"), "12.5");
        EXPECT_EQ(form.AdPer.text, "12.5");
        item(*view, "Subscriber", 1)->click();
        EXPECT_EQ(form.Subscriber.index, 1);
        EXPECT_EQ(find<QLabel>(*view, "Label4")->text().toStdString(), form.Label4);
        // Without the maker's site there is nothing to install from.
        EXPECT_FALSE(find<QPushButton>(*view, "InstallZoneBtn")->isEnabled());
    }
    {
        PrefForm form(tables, Mode::Menu);
        auto view = open(form);
        // The order 1, 0, 2, 1 switches the output groups on, off, stays off, then on again,
        // checking both directions.
        for (int choice : {1, 0, 2, 1}) {
            item(*view, "PrefOutput", choice)->click();
            EXPECT_EQ(form.PrefOutput.index, choice);
            // Only choice 1 enables the two format group boxes, and the form's enabled flag moves
            // with them.
            bool separate = choice == 1;
            EXPECT_EQ(form.prefStandard.enabled, separate);
            EXPECT_EQ(find<QGroupBox>(*view, "prefStandard")->isEnabled(), separate);
            EXPECT_EQ(find<QGroupBox>(*view, "OutFormat")->isEnabled(), separate);
        }
    }
    {
        set(table::statement, 6, "0");
        set(table::mailtype, 11, "1");  // not barcoded: no CASS date
        StatementInfoForm form(tables, Mode::Menu, CalendarDate{2026, 3, 7});
        auto view = open(form);
        EXPECT_FALSE(find<QLineEdit>(*view, "stamp")->isEnabled());
        EXPECT_FALSE(find<QGroupBox>(*view, "affixed")->isEnabled());
        EXPECT_FALSE(find<QLineEdit>(*view, "cassmonth")->isEnabled());
        // Imprint item 2 opens the stamp edit and the affixed group.
        item(*view, "imprint", 2)->click();
        EXPECT_EQ(form.imprint.index, 2);
        EXPECT_TRUE(find<QLineEdit>(*view, "stamp")->isEnabled());
        EXPECT_TRUE(find<QGroupBox>(*view, "affixed")->isEnabled());
        item(*view, "affixed", 2)->click();
        type(find<QLineEdit>(*view, "stamp"), "25");
        EXPECT_EQ(form.affixed.index, 2);
        EXPECT_EQ(form.stamp.text, "25");
        item(*view, "moveupdate", 7)->click();
        EXPECT_EQ(form.moveupdate.index, 7);
        EXPECT_EQ(find<QLineEdit>(*view, "cassday")->maxLength(), 2);
    }
}

TEST_F(StepViews, TagFontsOffersThePrinterFontsAndKeepsTheChoice) {
    set(table::fonts, 1, "Courier");
    LabelFontsForm form(tables, {"Arial", "Courier", "Times"});
    auto view = open(form);
    auto* fonts = find<QComboBox>(*view, "FontSelect");
    // The combo lists exactly the printer fonts passed to the form, and the stored "Courier" is
    // preselected.
    ASSERT_EQ(fonts->count(), 3);
    EXPECT_EQ(fonts->currentText(), "Courier");
    fonts->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, which Qt sends only for user choices, so the signal
    // is raised by hand for the view to update the form.
    emit fonts->activated(2);
    EXPECT_EQ(form.fontName(), "Times");
    type(find<QLineEdit>(*view, "traybtmfont"), "12");
    EXPECT_EQ(form.traybtmfont.text, "12");
    item(*view, "SackTagSize", 2)->click();
    EXPECT_EQ(form.SackTagSize.index, 2);
    EXPECT_EQ(find<QLineEdit>(*view, "firsttray")->maxLength(), 8);
}

TEST_F(StepViews, TagFontsConfirmedUntouchedKeepAFamilyTheSystemLacks) {
    set(table::fonts, 1, "Zv Missing Sans");
    // Saving first puts the seeded table on disk, so the byte comparison at the end measures only
    // what the dialog does.
    tables.save(table::fonts);
    const std::string before = fileBytes(table::fonts);
    zalvort::gui::QtUi qtUi;
    zalvort::gui::registerSetupViews(qtUi, {});
    QString shown;
    // A zero-delay timer fires once labelFontsDialog has entered its modal loop, so the lambda can
    // act on the open view.
    QTimer::singleShot(0, [&] {
        auto* view = dynamic_cast<StepView*>(QApplication::activeModalWidget());
        ASSERT_NE(view, nullptr);
        shown = view->findChild<QComboBox*>("FontSelect")->currentText();
        view->findChild<QPushButton*>("okBtn")->click();
    });
    EXPECT_EQ(labelFontsDialog(tables, qtUi, zalvort::gui::printerFonts("Zv Missing Sans")),
              stepNext);
    // The stored family is shown even though printerFonts was not given a system that has it.
    EXPECT_EQ(shown, "Zv Missing Sans");
    // Pressing OK without touching anything leaves the fonts file byte for byte as it was.
    EXPECT_EQ(fileBytes(table::fonts), before);
}

// The whole road of a step through the Qt Ui: the registered view is shown by
// the loop, the user's choice is validated and written to the settings file.
TEST_F(StepViews, AStepRunThroughTheQtUiStoresWhatTheUserChose) {
    zalvort::gui::QtUi qtUi;
    zalvort::gui::registerSetupViews(qtUi, {});
    // Every setup step type must have a view registered under its name before the Ui can show it.
    for (const char* type : {"TMailTypeDlog", "TMlrInfoDlog", "TPeriodicalDlog", "TPrefDlog",
                             "Tformdata", "TLabelFontsDlg"})
        EXPECT_TRUE(qtUi.hasView(type)) << type;

    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto* view = dynamic_cast<StepView*>(QApplication::activeModalWidget());
        ASSERT_NE(view, nullptr);
        shown = true;
        // Sets choices on the modal view the way a user would, then presses Next to end the wizard
        // step.
        view->findChild<QRadioButton*>("PrefOutput:2")->click();
        view->findChild<QRadioButton*>("zip9only:1")->click();
        view->findChild<QPushButton*>("nextBtn")->click();
    });
    EXPECT_EQ(preferencesStep(tables, qtUi, Mode::Wizard), stepNext);
    EXPECT_TRUE(shown);
    EXPECT_EQ(fileLine(table::prefs, 2), "2");
    EXPECT_EQ(fileLine(table::prefs, 5), "1");
}
