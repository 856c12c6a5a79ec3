/*
 * Tests of the Qt view for the field identification dialog, driven against a real TVerifyDlog
 * model over a three-record comma list. Each test builds a MergeList, wraps its model in a
 * FieldIdentificationView and works the view through children found by object name: a combo box
 * per role, labels and buttons. It then checks both the widgets and the model, so a test shows the
 * view and the model staying in step. Questions and messages go through ScriptedUi, whose answers
 * are queued before the click that asks. The last test reaches the view only through QtUi's
 * registration, running it modally and closing it from a zero-delay timer.
 */
#include "zalvort/gui/field_identification_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <fstream>
#include <memory>

#include "platform/tables/text_record_source.h"
#include "platform/ui/scripted_ui.h"
#include "tests/support/temp_dir.h"
#include "tests/zalvort/gui/qt_app.h"
#include "tests/zalvort/gui/test_app.h"
#include "tests/zalvort/input/input_fixtures.h"
#include "zalvort/input/field_guess.h"

namespace {

using platform::tables::SplitWay;
using platform::tables::TextLines;
using platform::tables::TextRecordSource;
using zalvort::gui::FieldIdentificationView;
using zalvort::input::TVerifyDlog;

// A merge list of three records with its field names on the first line, and
// the dialog's model over it as the opener hands it to the view.
struct MergeList {
    // Members are built in declaration order, so dir must come before tables, which reads its
    // path, and source, tables and ui before the model that is given them.
    zvtest::TempDir dir;
    zalvort::TableLists tables = zvtest::inputTables(dir.path());
    platform::ui::ScriptedUi ui;
    // The second record's ZIP carries a +4 part, which the paging test reads back whole as
    // "12180-0001".
    TextRecordSource source{TextLines(zvtest::crlf({"Name,Town,St,Zip", "Al,ALBANY,NY,12203",
                                                    "Bo,TROY,NY,12180-0001", "Cy,UTICA,NY,13501"})),
                            SplitWay::Comma, 4, true};
    TVerifyDlog model{source, source.fieldNames(), tables, ui};

    // "sort" is the default mode; the "verify" test passes its own mode to switch roles off.
    explicit MergeList(const std::string& mode = "sort") {
        // Makes sure the application object exists before any test builds a view.
        zvtest::guiApp();
        zalvort::input::ListInfo list;
        list.listFileType = "Ascii Merge";
        list.listFileName = "/lists/members.txt";
        zalvort::input::RoleColumns columns;
        // Columns count from 0 in "Name,Town,St,Zip": ZIP is 3, town 1, state 2, which is why the
        // zip box opens on index 3 and the city box on "Town".
        columns.zipColumn = 3;
        columns.cityColumn = 1;
        columns.stateColumn = 2;
        // The 3 here is what the view's format label shows as "3 Records".
        model.Memo1 = zalvort::input::fieldMapRecord(list, 3, 4, columns, mode);
        // The model is activated here, before any test builds a view over it.
        model.FormActivate();
    }
};

// A missing box is recorded as a failure naming the role; the test then goes on.
QComboBox* box(QWidget& view, const char* role) {
    auto* found = view.findChild<QComboBox*>(role);
    EXPECT_NE(found, nullptr) << role;
    return found;
}

QStringList items(QComboBox* combo) {
    QStringList list;
    for (int i = 0; i < combo->count(); ++i) list << combo->itemText(i);
    return list;
}

QString label(QWidget& view, const char* name) {
    return view.findChild<QLabel*>(name)->text();
}

QPushButton* button(QWidget& view, const char* name) {
    auto* found = view.findChild<QPushButton*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Page 0 shows the field names ("Field List") and page n shows record n, so Prev is off on page 0
// and Next is off on page 3, the last record.
TEST(FieldIdentificationView, ShowsTheModelAndPagesThroughTheRecords) {
    MergeList list;
    FieldIdentificationView view(list.model, {}, {});
    EXPECT_EQ(view.windowTitle(), "/lists/members.txt");
    EXPECT_EQ(label(view, "fileTypeLabel"), "Format: Ascii Merge - 3 Records");
    EXPECT_EQ(label(view, "CurrentRecordLabel"), "Field List");
    EXPECT_EQ(items(box(view, "zip")), (QStringList{"Name", "Town", "St", "Zip"}));
    EXPECT_EQ(box(view, "zip")->currentIndex(), 3);
    EXPECT_EQ(box(view, "city")->currentText(), "Town");
    EXPECT_FALSE(button(view, "prevbtn")->isEnabled());

    button(view, "nextbtn")->click();
    EXPECT_EQ(list.model.shownNumber(), 1);
    EXPECT_EQ(label(view, "CurrentRecordLabel"), "Record 1");
    EXPECT_EQ(items(box(view, "city")), (QStringList{"Al", "ALBANY", "NY", "12203"}));
    EXPECT_EQ(box(view, "zip")->currentText(), "12203");
    EXPECT_TRUE(button(view, "prevbtn")->isEnabled());

    button(view, "nextbtn")->click();
    button(view, "nextbtn")->click();
    EXPECT_EQ(label(view, "CurrentRecordLabel"), "Record 3");
    EXPECT_EQ(box(view, "zip")->currentText(), "13501");
    EXPECT_FALSE(button(view, "nextbtn")->isEnabled());

    button(view, "prevbtn")->click();
    EXPECT_EQ(label(view, "CurrentRecordLabel"), "Record 2");
    EXPECT_EQ(box(view, "zip")->currentText(), "12180-0001");
}

TEST(FieldIdentificationView, PicksClearsAndDoubleClicksReachTheModel) {
    MergeList list;
    FieldIdentificationView view(list.model, {}, {});
    zvtest::keepPicture(&view, "field_identification");

    // The user picks the town field as the ZIP: the model takes it from the
    // city, and the view shows the city box empty.
    emit box(view, "zip")->activated(1);
    EXPECT_EQ(list.model.column(TVerifyDlog::zip), 1);
    EXPECT_EQ(list.model.column(TVerifyDlog::city), -1);
    EXPECT_EQ(box(view, "city")->currentIndex(), -1);
    EXPECT_EQ(box(view, "zip")->currentText(), "Town");

    // Although ZIP had moved to column 1, giving ZIP+4 column 3 leaves the model with no ZIP
    // column, and the view follows it.
    emit box(view, "zip5")->activated(3);
    EXPECT_EQ(list.model.column(TVerifyDlog::zip5), 3);
    EXPECT_EQ(list.model.column(TVerifyDlog::zip), -1);
    EXPECT_EQ(box(view, "zip")->currentIndex(), -1);

    // A double-click on the caption of the state clears the state, as the
    // dialog says beside Clear Selections.
    EXPECT_TRUE(label(view, "clearHint").contains("double-click the role's name"));
    QLabel* stateCaption = nullptr;
    for (QLabel* l : view.findChildren<QLabel*>())
        if (l->text() == "State") stateCaption = l;
    ASSERT_NE(stateCaption, nullptr);
    // A left double-click at (2, 2), inside the caption, with the same local and scene position.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(stateCaption, &dbl);
    EXPECT_EQ(list.model.column(TVerifyDlog::state), -1);
    EXPECT_EQ(box(view, "state")->currentIndex(), -1);

    // Clear Selections reaches every role, including the ZIP+4 picked above.
    button(view, "ClearBtn")->click();
    EXPECT_EQ(list.model.column(TVerifyDlog::zip5), -1);
    EXPECT_EQ(box(view, "zip5")->currentIndex(), -1);

    // Finish and Cancel hand back what the opener expects.
    button(view, "OKBtn")->click();
    EXPECT_EQ(view.result(), QDialog::Accepted);
}

// Finish goes through the model: the question about a field of the
// person's chosen by hand, answered No, keeps the window open with the
// choice; Yes closes it.
TEST(FieldIdentificationView, FinishAsksTheModelBeforeItCloses) {
    MergeList list;
    FieldIdentificationView view(list.model, {}, {});
    // Shown so that isVisible tells whether the No answer kept the window open.
    view.show();
    // Index 0 is "Name", a field the model asks about at Finish because it holds "Al" in record 1.
    emit box(view, "tray")->activated(0);
    const std::string asked = "into your field \"Name\", which holds \"Al\" (record 1)";
    // The answer is queued before the click, because the question is asked while click() runs.
    list.ui.expectMessage(asked, platform::ui::Answer::No);
    button(view, "OKBtn")->click();
    EXPECT_TRUE(view.isVisible());
    EXPECT_NE(view.result(), QDialog::Accepted);
    EXPECT_EQ(box(view, "tray")->currentIndex(), 0);
    list.ui.expectMessage(asked, platform::ui::Answer::Yes);
    button(view, "OKBtn")->click();
    EXPECT_EQ(view.result(), QDialog::Accepted);
    EXPECT_TRUE(list.ui.allAnswered());
}

TEST(FieldIdentificationView, RolesTheModelSwitchesOffShowTheMarkerAndStaySo) {
    // In "verify" mode the model switches off the eight roles listed below.
    MergeList list("verify");
    FieldIdentificationView view(list.model, {}, {});
    for (const char* role :
         {"city", "state", "citystate", "county", "sort", "tray", "pkg", "oel"}) {
        QComboBox* combo = box(view, role);
        EXPECT_FALSE(combo->isEnabled()) << role;
        EXPECT_EQ(combo->currentText(), "** not needed **") << role;
    }
    // Clear and a page turn must not bring the switched-off roles back: they keep the marker while
    // ZIP stays cleared.
    button(view, "ClearBtn")->click();
    button(view, "nextbtn")->click();
    EXPECT_EQ(box(view, "city")->currentText(), "** not needed **");
    EXPECT_TRUE(box(view, "zip")->isEnabled());
    EXPECT_EQ(box(view, "zip")->currentIndex(), -1);  // cleared, and the page keeps it so
}

TEST(FieldIdentificationView, DbaseFieldNamesShowWithoutTheirPadding) {
    MergeList list;
    using namespace std::string_literals;
    // dBase names are padded with NULs to ten bytes each (NAME plus 6, ST plus 8); the s suffix
    // keeps the NULs, which a plain char pointer would end at.
    TVerifyDlog model(
        list.source,
        {"NAME\0\0\0\0\0\0"s, "TOWN\0\0\0\0\0\0"s, "ST\0\0\0\0\0\0\0\0"s, "ZIP\0\0\0\0\0\0\0"s},
        list.tables, list.ui);
    zalvort::input::ListInfo info;
    info.listFileType = "dBase";
    info.listFileName = "/lists/members.dbf";
    // Empty role columns, so no role is picked by the opener.
    model.Memo1 = zalvort::input::fieldMapRecord(info, 3, 4, {}, "sort");
    model.FormActivate();
    FieldIdentificationView view(model, {}, {});
    EXPECT_EQ(items(box(view, "zip")), (QStringList{"NAME", "TOWN", "ST", "ZIP"}));
}

// The page's faults are said through the Ui, as every box of the program is.
TEST(FieldIdentificationView, HelpOpensThePageOrSaysWhyNot) {
    MergeList list;
    // The page's folder does not exist yet, so the first click must report it as not found without
    // calling the opener.
    const auto page = list.dir.path() / "Help" / "fields.html";
    std::vector<std::string> opened;
    bool opens = true;
    // The opener records each path it is given and reports success or failure as `opens` says at
    // that moment.
    FieldIdentificationView view(list.model, page, [&](const std::string& path) {
        opened.push_back(path);
        return opens;
    });
    // Returns the text of the newest message, or an empty string when the click showed none.
    auto click = [&] {
        const std::size_t before = list.ui.shown().size();
        button(view, "HelpBtn")->click();
        return list.ui.shown().size() == before ? std::string() : list.ui.shown().back().text;
    };

    EXPECT_EQ(click(), "The help page " + page.string() + " was not found.");
    EXPECT_TRUE(opened.empty());

    // With the file written, the click hands its path to the opener and shows nothing.
    std::filesystem::create_directories(page.parent_path());
    std::ofstream(page) << "<html></html>";
    EXPECT_EQ(click(), "");
    EXPECT_EQ(opened, std::vector<std::string>{page.string()});

    // An opener that fails turns into a warning naming the page.
    opens = false;
    EXPECT_EQ(click(), "The help page " + page.string() + " could not be opened.");
    EXPECT_EQ(list.ui.shown().back().kind, platform::ui::MessageKind::Warning);
}

TEST(FieldIdentificationView, TheUiRunsTheRegisteredViewModally) {
    MergeList list;
    zalvort::gui::QtUi ui;
    // Registered with no help page and no opener; only running and closing are tested here.
    zalvort::gui::registerFieldIdentificationView(ui, {}, {});
    ASSERT_TRUE(ui.hasView("TVerifyDlog"));
    struct Case {
        const char* press;
        platform::ui::FormResult result;
    };
    for (const Case& c : {Case{"OKBtn", platform::ui::FormResult::Ok},
                          Case{"CancelBtn", platform::ui::FormResult::Cancel}}) {
        // The timer is queued before run() blocks and fires inside the modal loop, where the
        // dialog is the active modal widget.
        QTimer::singleShot(0, [&] {
            auto* dialog =
                qobject_cast<FieldIdentificationView*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->findChild<QPushButton*>(c.press)->click();
        });
        // OK must come back as Ok and Cancel as Cancel, one case per pass.
        EXPECT_EQ(ui.run(list.model), c.result) << c.press;
    }
}

}  // namespace
