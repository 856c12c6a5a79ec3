/*
 * Tests the welcome dialog in its two modes. With Tag left alone it acts as a splash whose timer
 * fires and hides it. With Tag set to 1 it acts as an about box with a visible OK button and no
 * running timer. Each test installs onActivate and onTimer counters before show(), so the counts
 * reflect only its own openings.
 */
#include "lumatag/gui/welcome_dlog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "tests/zalvort/gui/qt_app.h"

namespace lumatag::gui {
namespace {

// Every test calls this first so the shared QApplication from zvtest exists before any widget is
// built.
QApplication& application() {
    return zvtest::qtApp();
}

TEST(WelcomeDlog, SplashLoadsTheSettingsAndHidesAfterItsTimer) {
    application();
    TWelcomeDlog splash;
    int loads = 0, timeouts = 0;
    splash.onActivate = [&] { ++loads; };
    splash.onTimer = [&] { ++timeouts; };
    // Shortened to 50 ms so the wait below ends quickly; the 30-second bound only limits how long
    // a failing run can hang.
    splash.Timer->setInterval(50);
    splash.show();
    EXPECT_GE(loads, 1);
    EXPECT_EQ(splash.Version->text(), "Version 3.4.2 - Updated 10/20/11");
    EXPECT_TRUE(splash.Label3->text().startsWith(QChar(0xA9)));
    EXPECT_FALSE(splash.okBtn->isVisibleTo(&splash));
    EXPECT_TRUE(splash.Timer->isActive());
    EXPECT_EQ(splash.size(), QSize(221, 203));
    EXPECT_TRUE(QTest::qWaitFor([&] { return timeouts == 1; }, 30000));
    EXPECT_FALSE(splash.isVisible());
}

TEST(WelcomeDlog, AboutBoxShowsOkAndRereadsTheSettings) {
    application();
    TWelcomeDlog about;
    int loads = 0;
    about.onActivate = [&] { ++loads; };
    about.Tag = 1;
    about.show();
    EXPECT_GE(loads, 1);
    EXPECT_TRUE(about.okBtn->isVisible());
    EXPECT_FALSE(about.Timer->isActive());
    // The sign is put in front once, however often the box opens.
    about.hide();
    about.show();
    EXPECT_GE(loads, 2);
    EXPECT_EQ(about.Label3->text().count(QChar(0xA9)), 1);
    QTest::mouseClick(about.okBtn, Qt::LeftButton);
    EXPECT_FALSE(about.isVisible());
    about.show();
    QTest::keyClick(&about, Qt::Key_Escape);
    EXPECT_FALSE(about.isVisible());
}

}  // namespace
}  // namespace lumatag::gui
