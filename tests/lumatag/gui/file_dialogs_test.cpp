// lumatag's file choosers through the Qt Ui: every list shows, names without a
// dot too; a name saved without an extension gets ".txt"; no column is cut.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QTimer>
#include <QTreeView>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "lumatag/app/address_list.h"
#include "tests/support/temp_dir.h"
#include "tests/zalvort/gui/qt_app.h"
#include "zalvort/gui/qt_ui.h"

namespace {

namespace fs = std::filesystem;

// Runs `act` on the file dialog once its folder is listed (the listing comes
// from a thread), at most a minute later (a loaded machine lists slowly).
void whenListed(std::function<void(QFileDialog*, QTreeView*)> act) {
    auto* poll = new QTimer;
    const QDeadlineTimer deadline(60000);
    QObject::connect(poll, &QTimer::timeout, [poll, deadline, act] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* view = dialog ? dialog->findChild<QTreeView*>() : nullptr;
        const bool listed = view && view->model()->rowCount(view->rootIndex()) >= 2;
        if (!listed && !deadline.hasExpired()) return;
        poll->stop();
        poll->deleteLater();
        ASSERT_NE(dialog, nullptr);
        act(dialog, view);
    });
    poll->start(20);
}

QStringList shownNames(QTreeView* view) {
    QStringList names;
    for (int r = 0; r < view->model()->rowCount(view->rootIndex()); ++r)
        names << view->model()->index(r, 0, view->rootIndex()).data().toString();
    return names;
}

TEST(FileDialogs, OpenShowsNamesWithoutADotAndCutsNoColumn) {
    zvtest::qtApp();
    zvtest::TempDir dir;
    std::ofstream(dir / "mailing") << "Ann\t02134\r\n";
    std::ofstream(dir / "list.txt") << std::string(165000, 'x');
    zalvort::gui::QtUi ui;
    platform::ui::FileChoice choice{
        "Find the file that holds your mailing list:", std::string(lumatag::app::listFileFilter),
        dir.path().string(), "*.*", ""};
    whenListed([&](QFileDialog* dialog, QTreeView* view) {
        dialog->setViewMode(QFileDialog::Detail);
        dialog->resize(640, 400);
        QApplication::processEvents();
        if (const char* folder = std::getenv("ZV_SCREENSHOTS"))
            dialog->grab().save(QString::fromLocal8Bit(folder) + "/lumatag_open.png");
        EXPECT_TRUE(shownNames(view).contains("mailing"))
            << shownNames(view).join(",").toStdString();
        // The size column is as wide as its widest entry ("161 KiB").
        EXPECT_GE(view->header()->sectionSize(1), view->header()->sectionSizeHint(1));
        // Typed as a user types it.
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText(QStringLiteral("mailing"));
        QMetaObject::invokeMethod(dialog, "accept");
        if (dialog->isVisible()) dialog->reject();
    });
    EXPECT_EQ(ui.chooseOpenFile(choice), (dir / "mailing").string());
}

TEST(FileDialogs, SaveGivesANameWithoutExtensionTheDefaultOne) {
    zvtest::qtApp();
    zvtest::TempDir dir;
    std::ofstream(dir / "old.txt") << "x";
    std::ofstream(dir / "other.txt") << "y";
    zalvort::gui::QtUi ui;
    platform::ui::FileChoice choice{"Name the barcode file", "text files (*.txt)",
                                    dir.path().string(), "barcode.txt", "txt"};
    whenListed([&](QFileDialog* dialog, QTreeView*) {
        if (const char* folder = std::getenv("ZV_SCREENSHOTS"))
            dialog->grab().save(QString::fromLocal8Bit(folder) + "/lumatag_save.png");
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText(QStringLiteral("codes"));
        QMetaObject::invokeMethod(dialog, "accept");
        if (dialog->isVisible()) dialog->reject();
    });
    EXPECT_EQ(ui.chooseSaveFile(choice), (dir / "codes.txt").string());
}

// A save chooser starts where the program proposes (beside the list), and
// once the person has saved elsewhere, the next one of its kind starts there.
TEST(FileDialogs, SaveStartsBesideTheListThenWhereThePersonLastSaved) {
    zvtest::qtApp();
    zvtest::TempDir dir;
    fs::create_directories(dir / "lists");
    fs::create_directories(dir / "kept");
    for (const char* folder : {"lists", "kept"}) {
        std::ofstream(dir / folder / "a.txt") << "x";
        std::ofstream(dir / folder / "b.txt") << "y";
    }
    zalvort::gui::QtUi ui;
    const platform::ui::FileChoice choice{"Name the barcode file", "text files (*.txt)",
                                          (dir / "lists").string(), "barcode.txt", "txt"};
    const platform::ui::FileChoice other{"Name the sorting file", "text files (*.txt)",
                                         (dir / "lists").string(), "sort.txt", "txt"};
    auto saveAs = [](const QString& name, QString* startedIn) {
        whenListed([=](QFileDialog* dialog, QTreeView*) {
            *startedIn = dialog->directory().absolutePath();
            dialog->findChild<QLineEdit*>("fileNameEdit")->setText(name);
            QMetaObject::invokeMethod(dialog, "accept");
            if (dialog->isVisible()) dialog->reject();
        });
    };
    QString startedIn;
    const QString kept = QString::fromStdString((dir / "kept").string());
    saveAs(kept + "/codes", &startedIn);
    EXPECT_EQ(ui.chooseSaveFile(choice), (dir / "kept" / "codes.txt").string());
    EXPECT_EQ(startedIn.toStdString(), (dir / "lists").string());
    saveAs(QStringLiteral("more"), &startedIn);
    EXPECT_EQ(ui.chooseSaveFile(choice), (dir / "kept" / "more.txt").string());
    EXPECT_EQ(startedIn, kept);
    // Another chooser still starts where the program proposes.
    saveAs(QStringLiteral("sorted"), &startedIn);
    EXPECT_EQ(ui.chooseSaveFile(other), (dir / "lists" / "sorted.txt").string());
    EXPECT_EQ(startedIn.toStdString(), (dir / "lists").string());
}

}  // namespace
