/*
 * Tests the welcome window's splash and about forms through Shown, which owns a model, the window
 * and the outcome its closing callback reports. Each test shows one form, closes it by the timer,
 * a synthetic press, a key or OK, then runs settle until the outcome arrives, and checks the
 * startWizard and versionCheck flags.
 */
#include "zalvort/gui/welcome_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <optional>

#include "tests/zalvort/gui/qt_app.h"
#include "zalvort/settings/start_up.h"

using zalvort::gui::TWelcomeDlog;
using zalvort::setup::WelcomeForm;

namespace {

// The window with what followed its closing, as the program would act on it.
struct Shown {
    explicit Shown(bool hasArguments, bool checkWanted = true)
        : model(hasArguments, checkWanted),
          window(model, [this](const WelcomeForm::AfterHide& a) { after = a; }) {}
    // Lets the window's deferred work run until it has closed, or half a
    // minute passes (only when it never closes; a loaded machine is slow).
    void settle() {
        // Each processEvents call runs events for at most 20 ms, so the loop ends soon after after
        // is set.
        QDeadlineTimer deadline(30000);
        while (!after && !deadline.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // Members are built in declaration order, so the application exists before the widgets and
    // after exists before the window's callback can fire.
    QApplication& application = zvtest::qtApp();
    WelcomeForm model;
    std::optional<WelcomeForm::AfterHide> after;
    TWelcomeDlog window;
};

void click(QWidget* w) {
    // Only a press is sent, 10,10 inside the widget, with the global point mapped to agree with
    // it.
    QPointF at(10, 10);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

void key(QWidget* w) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(w, &press);
}

}  // namespace

TEST(WelcomeWindow, SplashShowsTheVersionAndClosesByItsTimerIntoTheWizard) {
    Shown s(true);
    // A 20 ms interval lets the splash timer fire within settle.
    s.model.timerInterval = 20;
    s.window.showAs(WelcomeForm::splash);
    EXPECT_TRUE(s.window.isVisible());
    EXPECT_EQ(s.window.size(), QSize(375, 203));
    EXPECT_FALSE(s.window.findChild<QPushButton*>("okBtn")->isVisibleTo(&s.window));
    EXPECT_EQ(
        s.window.findChild<QLabel*>("Version")->text().toStdString(),
        std::string("Version ") + zalvort::versionText + " - Updated " + zalvort::releaseDate);
    s.settle();
    ASSERT_TRUE(s.after);
    EXPECT_FALSE(s.window.isVisible());
    EXPECT_TRUE(s.after->startWizard);
    EXPECT_TRUE(s.after->versionCheck);
}

TEST(WelcomeWindow, AClickOrKeyClosesTheSplashWithoutTheWizard) {
    struct Case {
        const char* name;
        std::function<void(QWidget*)> act;
        bool checkWanted;
    };
    for (const Case& c : std::vector<Case>{
             {"click", click, true}, {"key", key, true}, {"key, no check wanted", key, false}}) {
        SCOPED_TRACE(c.name);
        Shown s(true, c.checkWanted);
        s.window.showAs(WelcomeForm::splash);
        c.act(&s.window);
        // The window hides at once on the press; the outcome may come only after deferred events,
        // hence settle.
        EXPECT_FALSE(s.window.isVisible());
        s.settle();
        ASSERT_TRUE(s.after);
        EXPECT_FALSE(s.after->startWizard);
        EXPECT_EQ(s.after->versionCheck, c.checkWanted);
        EXPECT_FALSE(s.model.timerEnabled);
    }
}

TEST(WelcomeWindow, AboutBoxHasOkAndStartsNothing) {
    Shown s(true);
    s.window.showAs(WelcomeForm::about);
    auto* ok = s.window.findChild<QPushButton*>("okBtn");
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->isVisible());
    EXPECT_FALSE(s.model.timerEnabled);
    // Though the model wants a check, closing the about box by OK asks for neither the wizard nor
    // a version check.
    ok->click();
    EXPECT_FALSE(s.window.isVisible());
    s.settle();
    ASSERT_TRUE(s.after);
    EXPECT_FALSE(s.after->startWizard);
    EXPECT_FALSE(s.after->versionCheck);
}
