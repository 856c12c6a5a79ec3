/*
 * Tests the help viewer. HelpPages is given a callback that tries to show a page path in the
 * desktop's browser and returns whether that worked. When the callback returns false, open() shows
 * the page in the program's own dialog, which holds a QTextBrowser. HelpFolder writes the pages
 * these tests open into a temporary folder. The tests also check the dialog's reuse, the rule
 * helpWindowTitle follows, and open() on a missing page.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QTextBrowser>
#include <fstream>

#include "tests/support/temp_dir.h"
#include "tests/zalvort/gui/qt_app.h"
#include "zalvort/gui/help_window.h"

namespace {

// Two pages that link to each other, the first with a picture.
struct HelpFolder {
    zvtest::TempDir dir;
    HelpFolder() {
        std::ofstream(dir / "contents.html")
            << "<html><head><title>Contents</title></head><body><img src=\"dot.png\">"
               "<a href=\"fields.html\">Fields</a></body></html>";
        std::ofstream(dir / "fields.html")
            << "<html><head><title>Fields</title></head><body>Field help "
               "<a href=\"contents.html\">back</a></body></html>";
        // A 4×4 picture is enough to prove the image loads; QImage::save picks PNG from the file's
        // suffix.
        QImage dot(4, 4, QImage::Format_RGB32);
        dot.fill(Qt::red);
        dot.save(QString::fromStdString((dir / "dot.png").string()));
    }
};

TEST(HelpPages, ThePagesOpenInTheProgramsOwnWindowWhenTheDesktopCannot) {
    zvtest::qtApp();
    HelpFolder help;
    int desktopCalls = 0;
    // Counting the calls shows the desktop is tried exactly once before the program falls back to
    // its own window.
    zalvort::gui::HelpPages pages([&](const std::string&) {
        ++desktopCalls;
        return false;
    });
    ASSERT_TRUE(pages.open(help.dir / "contents.html"));
    EXPECT_EQ(desktopCalls, 1);
    ASSERT_NE(pages.window(), nullptr);
    EXPECT_TRUE(pages.window()->isVisible());
    auto* browser = pages.window()->findChild<QTextBrowser*>();
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->source().toLocalFile().endsWith("contents.html"));
    EXPECT_TRUE(pages.window()->windowTitle().contains("Contents"));
    // The picture is found beside the page.
    QVariant image = browser->loadResource(QTextDocument::ImageResource, QUrl("dot.png"));
    EXPECT_FALSE(image.isNull());
    // A link leads to the other page of the folder; Back returns.
    browser->setSource(QUrl("fields.html"));
    EXPECT_TRUE(browser->source().toString().endsWith("fields.html"));
    EXPECT_TRUE(browser->toPlainText().contains("Field help"));
    EXPECT_TRUE(browser->isBackwardAvailable());

    // The same window shows the next page asked for.
    QDialog* first = pages.window();
    // The browser pointer taken before this call is still read below, so the same dialog and
    // browser must survive a second open().
    ASSERT_TRUE(pages.open(help.dir / "contents.html"));
    EXPECT_EQ(pages.window(), first);
    EXPECT_TRUE(browser->source().toLocalFile().endsWith("contents.html"));
}

// The window names the program once, whether or not the page's own title
// names it too.
TEST(HelpPages, TheWindowTitleNamesTheProgramOnce) {
    // The rule, case by case: a page title that already starts with the program's name, in any
    // letter case, is kept whole. Any other title becomes "<program> Help - <title>". An empty
    // title gives "<program> Help".
    const struct {
        const char *program, *page, *title;
    } cases[] = {
        {"Zalvort", "Zalvort Help - Table of Contents", "Zalvort Help - Table of Contents"},
        {"Lumatag", "Lumatag Help", "Lumatag Help"},
        {"Lumatag", "Field Identification", "Lumatag Help - Field Identification"},
        {"Zalvort", "", "Zalvort Help"},
        {"Zalvort", "zalvort help", "zalvort help"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(zalvort::gui::helpWindowTitle(c.program, c.page).toStdString(), c.title)
            << c.page;
    }
    // As the window shows the installed contents pages.
    zvtest::qtApp();
    const std::filesystem::path installed = std::filesystem::path(ZV_SOURCE_DIR) / "data";
    const std::pair<const char*, std::filesystem::path> pages[] = {
        {"Zalvort", installed / "Help" / "contents.html"},
        {"Lumatag", installed / "lumatag" / "Help" / "contents.html"},
    };
    for (const auto& [program, page] : pages) {
        // The application name is set only long enough to read the title, then put back for the
        // tests that follow.
        const QString name = QApplication::applicationName();
        QApplication::setApplicationName(program);
        zalvort::gui::HelpPages help([](const std::string&) { return false; });
        ASSERT_TRUE(help.open(page));
        const std::string title = help.window()->windowTitle().toStdString();
        QApplication::setApplicationName(name);
        // Found at 0 and not again from 1 on: the name opens the title and appears once.
        EXPECT_EQ(title.find(program), 0u) << title;
        EXPECT_EQ(title.find(program, 1), std::string::npos) << title;
    }
}

TEST(HelpPages, TheDesktopsBrowserIsUsedWhereItWorksAndAMissingPageIsSaid) {
    zvtest::qtApp();
    HelpFolder help;
    std::string opened;
    // When the desktop succeeds, the path it receives is the page's path as a string, and no
    // dialog is made.
    zalvort::gui::HelpPages pages([&](const std::string& path) {
        opened = path;
        return true;
    });
    EXPECT_TRUE(pages.open(help.dir / "fields.html"));
    EXPECT_EQ(opened, (help.dir / "fields.html").string());
    EXPECT_EQ(pages.window(), nullptr);
    EXPECT_FALSE(pages.open(help.dir / "missing.html"));
}

}  // namespace
