// The road's windows over their models. Set ZV_SCREENSHOTS to a folder to keep
// a picture of each window for review.
#include "lumatag/gui/road_views.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <cstdlib>

#include "lumatag/app/imb_setup_dlog.h"
#include "lumatag/app/pref_dlog.h"
#include "lumatag/gui/main_window.h"
#include "platform/tables/split_record.h"
#include "platform/tables/text_record_source.h"
#include "tests/lumatag/app/road_fixture.h"
#include "tests/zalvort/gui/qt_app.h"
#include "zalvort/gui/progress_view.h"

namespace lumatag::gui {
namespace {

using app::test::RoadFixture;
using platform::ui::FormResult;
using zvtest::keepPicture;

// Runs `act` on the modal window once it is up; `act` closes it.
void whenShown(std::function<void(QWidget*)> act) {
    // The zero-delay timer fires only once an event loop runs, so whenShown is called before
    // ui.run, and by then the run's window is the active modal widget.
    QTimer::singleShot(0, [act] {
        QWidget* window = QApplication::activeModalWidget();
        // ASSERT_NE in a lambda returns from the lambda only, so with no modal window act is
        // skipped and the failure is recorded.
        ASSERT_NE(window, nullptr);
        act(window);
    });
}

template <typename T>
T* named(QWidget* window, const char* name) {
    // findChild searches all descendants by objectName, so a name nested in a layout or group box
    // is still found.
    T* found = window->findChild<T*>(QString::fromLatin1(name));
    // A missing child is a non-fatal failure tagged with the name asked for, and the null is still
    // returned to the caller.
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Matches by the visible caption among every radio button under group, and the first match in
// findChildren order wins.
QRadioButton* item(QWidget* group, const QString& caption) {
    for (auto* button : group->findChildren<QRadioButton*>())
        if (button->text() == caption) return button;
    ADD_FAILURE() << caption.toStdString();
    return nullptr;
}

TEST(RoadViews, PreferencesEnableTheFrameBarForPostnetOnly) {
    zvtest::qtApp();
    RoadFixture f({{1, "0"}});
    zalvort::gui::QtUi ui;
    // Registration ties this ui to the road's views, so ui.run(d) below opens a Qt window for the
    // model d.
    registerRoadViews(ui, {});
    app::TPrefDlog d(f.settings);
    // The model is filled and then activated before the view is shown, so the window's first state
    // comes from the fixture's settings.
    d.fill();
    d.FormActivate();
    whenShown([](QWidget* window) {
        keepPicture(window, "preferences");
        auto* bar = named<QLineEdit>(window, "leftBar");
        // With the seeded setting the bar starts disabled, and only the Postnet choice enables it.
        EXPECT_FALSE(bar->isEnabled());
        item(named<QWidget>(window, "BarcodeType"), "Postnet Barcodes")->click();
        EXPECT_TRUE(bar->isEnabled());
        named<QPushButton>(window, "nextBtn")->click();
    });
    EXPECT_EQ(ui.run(d), FormResult::Next);
    // Postnet is index 1 of BarcodeType, and Next returns with the model holding the clicked
    // choice.
    EXPECT_EQ(d.BarcodeType.index, 1);
}

TEST(RoadViews, SetupFollowsTheClassAndServiceRules) {
    zvtest::qtApp();
    RoadFixture f({{14, "t"}});
    zalvort::gui::QtUi ui;
    registerRoadViews(ui, {});
    app::TIMBSetUpDlog d(f.settings);
    d.fill();
    d.FormActivate();
    whenShown([](QWidget* window) {
        keepPicture(window, "imb_setup");
        auto* confirm = named<QCheckBox>(window, "confirm");
        EXPECT_TRUE(confirm->isChecked());
        item(named<QWidget>(window, "MailClass"), "Bound Printed")->click();
        // Bound Printed both unchecks and disables confirm, and Periodical Class checks it again.
        EXPECT_FALSE(confirm->isChecked());
        EXPECT_FALSE(confirm->isEnabled());
        item(named<QWidget>(window, "MailClass"), "Periodical Class")->click();
        EXPECT_TRUE(confirm->isChecked());
        EXPECT_TRUE(item(named<QWidget>(window, "ACS"), "ACS with printed ACS endorsement"));
        item(named<QWidget>(window, "service"), "Full Service")->click();
        EXPECT_FALSE(named<QLineEdit>(window, "fixedSerial")->isEnabled());
        named<QPushButton>(window, "CancelBtn")->click();
    });
    EXPECT_EQ(ui.run(d), FormResult::Cancel);
    // ACS was never clicked, so index 1 is what the model held from fill, and Cancel leaves it as
    // it was.
    EXPECT_EQ(d.ACS.index, 1);
}

TEST(RoadViews, FieldDialogShowsRecordsAndTakesChoices) {
    zvtest::qtApp();
    // The same steps run for both seeded barcode types: "0" builds the IMB verify dialog, any
    // other value the plain one.
    for (const char* barcodeType : {"0", "1"}) {
        SCOPED_TRACE(barcodeType);
        RoadFixture f({{1, barcodeType}, {15, "f"}});
        const std::string type = "Ascii Merge";
        // The text has one header line and two records of four comma-separated fields, which
        // matches the 4 and list.records = 2 below.
        platform::tables::TextRecordSource source(
            platform::tables::TextLines(
                "Name,Address,Zip,endorsement\r\nMary Campbell,945 S Lake St,12010-3230,\r\n"
                "Nicholas Turner,991 Birch Blvd,12019-6776,\r\n"),
            platform::tables::splitWayOf(type), 4, true);
        // Held through the base type so one sequence of calls drives either dialog.
        std::unique_ptr<app::FieldIdentification> d;
        if (std::string(barcodeType) == "0")
            d = std::make_unique<app::TVerifyIMBDlog>(source, source.fieldNames(),
                                                      f.settings.prefsList);
        else
            d = std::make_unique<app::TVerifyDlog>(source, source.fieldNames(),
                                                   f.settings.prefsList);
        app::AddressList list;
        list.listFileType = type;
        list.listFileName = "/lists/sorted sample.txt";
        list.records = 2;
        list.fields = 4;
        app::FieldRoles roles;
        // Columns count from zero over Name,Address,Zip,endorsement, so zip9 = 2 picks Zip, and
        // Record 1 then shows 12010-3230 in the zip9 box.
        roles[app::Role::zip9] = 2;
        roles[app::Role::address] = 1;
        d->Memo1 = app::fieldTransferRecord(list, roles, barcodeType[0] == '0');
        d->FormActivate();
        zalvort::gui::QtUi ui;
        registerRoadViews(ui, {});
        // Captures by reference; the lambda runs inside ui.run below while this iteration's locals
        // are still alive.
        whenShown([&](QWidget* window) {
            keepPicture(window, barcodeType[0] == '0' ? "verify_imb" : "verify_postnet");
            // The dialog says how a role is left without a field.
            EXPECT_TRUE(named<QLabel>(window, "clearHint")->text().contains("double-click"));
            auto* record = named<QLabel>(window, "CurrentRecordLabel");
            // Before any Next the label reads "Field List", and one Next moves to the first data
            // record.
            EXPECT_EQ(record->text(), "Field List");
            named<QPushButton>(window, "nextbtn")->click();
            EXPECT_EQ(record->text(), "Record 1");
            auto* zip9 = named<QComboBox>(window, "zip9");
            EXPECT_EQ(zip9->currentText(), "12010-3230");
            if (barcodeType[0] == '0') {
                auto* oel = named<QComboBox>(window, "OEL");
                EXPECT_FALSE(oel->isEnabled());
                EXPECT_EQ(oel->currentText(), "** not needed **");
            }
            // Choosing the ZIP field for the address takes it from the ZIP.
            auto* address = named<QComboBox>(window, "address");
            // setCurrentIndex alone does not emit activated, so the signal is emitted by hand to
            // reach the handler as a user's pick would.
            address->setCurrentIndex(2);
            emit address->activated(2);
            // Index 2 is the Zip column, and giving it to address leaves zip9 with no entry (-1).
            EXPECT_EQ(zip9->currentIndex(), -1);
            named<QPushButton>(window, "OKBtn")->click();
        });
        EXPECT_EQ(ui.run(*d), FormResult::Ok);
        // After FormClose the model's column() gives the roles the window left: address 2 and zip9
        // -1.
        d->FormClose();
        EXPECT_EQ(d->column(app::Role::address), 2);
        EXPECT_EQ(d->column(app::Role::zip9), -1);
    }
}

// Finish asks the model first: a field the person would not have written
// over keeps the window open with the choice.
TEST(RoadViews, FieldDialogFinishAsksTheModelFirst) {
    zvtest::qtApp();
    RoadFixture f({{1, "1"}});
    const std::string type = "Ascii Merge";
    platform::tables::TextRecordSource source(
        platform::tables::TextLines("Name,Address,Zip,Card\r\nMary,945 S Lake St,12010-3230,"
                                    "gift 17\r\n"),
        platform::tables::splitWayOf(type), 4, true);
    app::TVerifyDlog d(source, source.fieldNames(), f.settings.prefsList);
    app::AddressList list;
    list.listFileType = type;
    list.listFileName = "/lists/cards.txt";
    list.records = 1;
    list.fields = 4;
    app::FieldRoles roles;
    roles[app::Role::zip9] = 2;
    roles[app::Role::address] = 1;
    d.Memo1 = app::fieldTransferRecord(list, roles, false);
    // The first OK gets "no", which keeps the window open; the second gets "yes", which lets it
    // close with Ok.
    std::vector<bool> answers = {false, true};
    std::vector<std::pair<app::Role, int>> asked;
    d.askBeforeWritingOver([&](app::Role role, int field, const app::FieldRoles&) {
        asked.emplace_back(role, field);
        // at() throws if the model asks a third time, more often than the test expects.
        return answers.at(asked.size() - 1);
    });
    d.FormActivate();
    zalvort::gui::QtUi ui;
    registerRoadViews(ui, {});
    whenShown([&](QWidget* window) {
        auto* barcode = named<QComboBox>(window, "barcode");
        barcode->setCurrentIndex(3);
        // Index 3 is the Card column, already holding text, so finishing has the model ask before
        // writing over it.
        emit barcode->activated(3);
        named<QPushButton>(window, "OKBtn")->click();
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(barcode->currentIndex(), 3);
        named<QPushButton>(window, "OKBtn")->click();
    });
    EXPECT_EQ(ui.run(d), FormResult::Ok);
    // Both OK presses ask about the same pair, barcode and field 3, because the choice survives
    // the refused finish.
    EXPECT_EQ(asked, (std::vector<std::pair<app::Role, int>>{{app::Role::barcode, 3},
                                                             {app::Role::barcode, 3}}));
}

TEST(RoadViews, MainWindowShowsTheProgressPicture) {
    zvtest::qtApp();
    TMainWindow window;
    window.show();
    platform::ui::ProgressState state;
    state.activity = "Calculating Barcodes For";
    state.fileName = "sample.txt";
    state.readingSheet = true;
    state.visible = true;
    state.step = 3;
    state.stepShown = true;
    // One ProgressState with visible, readingSheet and stepShown set is expected to show the top
    // label and both images.
    window.showProgress(state);
    EXPECT_TRUE(window.TopLabel->isVisible());
    EXPECT_TRUE(window.Image1->isVisible());
    EXPECT_TRUE(window.Image2->isVisible());
    // The pictures stand on the window's own teal, as zalvort's do.
    const QColor surface = window.centralWidget()->palette().color(QPalette::Window);
    for (const zalvort::gui::ProgressImage* image : {window.Image1, window.Image2}) {
        const auto ground = image->ground();
        // Each image's ground colour must equal the central widget's palette Window colour.
        EXPECT_EQ(QColor(ground.r, ground.g, ground.b), surface);
    }
    for (const auto& shape : window.Image2->shapes())
        EXPECT_NE(shape.brush, zalvort::input::colour::buttonFace);
    keepPicture(&window, "main_window_progress");
    // The end of the road, and a road that stops before its work (its save
    // chooser cancelled): nothing of the picture stays.
    state.visible = false;
    state.stepShown = false;
    state.readingSheet = false;
    // Clearing the three flags and sending the same state again must hide the label and both
    // images.
    window.showProgress(state);
    EXPECT_FALSE(window.TopLabel->isVisible());
    EXPECT_FALSE(window.Image2->isVisible());
    EXPECT_FALSE(window.Image1->isVisible());
    keepPicture(&window, "main_window_after_road");
}

}  // namespace
}  // namespace lumatag::gui
