/*
 * Checks what tellQtMessage writes to a stream for one Qt message, given the program's name and
 * whether debugging is on. Without debugging, only messages that end the program are written. A
 * lost screen connection gets a fixed line, and a fatal message is reworded with its newlines
 * joined into one sentence. With debugging, each message is also written as a Qt warning. Its
 * category appears in brackets unless it is "default".
 */
#include <gtest/gtest.h>

#include <QMessageLogContext>
#include <QString>
#include <sstream>
#include <string>
#include <vector>

#include "platform/print/qt_messages.h"

namespace {

// Qt's messages as its plugins and classes give them, and what the program
// says of each: the person hears of what ends the program, in its words;
// the rest only when ZV_QT_DEBUG asks, marked as Qt's.
TEST(QtMessages, APersonHearsWhatEndsTheProgramAndTheRestOnlyWhenAsked) {
    struct Case {
        QtMsgType type;
        const char* category;
        const char* text;
        bool debugging;
        std::string said;
    };
    // Written for an X11 or Wayland "connection broke" warning with debugging on or off. With
    // debugging on, it follows the Qt warning line.
    const std::string lost =
        "zalvort: the connection to the screen was lost (its server ended or the session was "
        "closed): zalvort ends here without finishing.\n";
    // A critical or debug message with debugging off writes nothing. Only the connection and fatal
    // cases speak without being asked.
    const std::vector<Case> cases = {
        {QtWarningMsg, "default",
         "QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to "
         "'/tmp/runtime-mailer'",
         false, ""},
        {QtWarningMsg, "default",
         "QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-mailer'", true,
         "zalvort: Qt warning: QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to "
         "'/tmp/runtime-mailer'\n"},
        {QtWarningMsg, "qt.qpa.xcb", "could not connect to display :99", false, ""},
        {QtWarningMsg, "qt.qpa.xcb", "could not connect to display :99", true,
         "zalvort: Qt warning [qt.qpa.xcb]: could not connect to display :99\n"},
        {QtCriticalMsg, "default",
         "QPainter::begin: A paint device can only be painted by one painter at a time.", false,
         ""},
        {QtDebugMsg, "qt.qpa.fonts", "Populating font family aliases took 120 ms", false, ""},
        {QtWarningMsg, "qt.qpa.xcb", "The X11 connection broke (error 1). Did the X11 server die?",
         false, lost},
        {QtWarningMsg, "default", "The Wayland connection broke. Did the Wayland compositor die?",
         false, lost},
        {QtWarningMsg, "qt.qpa.xcb", "The X11 connection broke (error 1). Did the X11 server die?",
         true,
         "zalvort: Qt warning [qt.qpa.xcb]: The X11 connection broke (error 1). Did the X11 "
         "server die?\n" +
             lost},
        {QtFatalMsg, "default",
         "This application failed to start because no Qt platform plugin could be "
         "initialized.\nReinstalling the application may fix this problem.\n",
         false,
         "zalvort: Qt, which shows zalvort's windows and prints its pages, ended zalvort (\"This "
         "application failed to start because no Qt platform plugin could be initialized. "
         "Reinstalling the application may fix this problem.\"); run it again with "
         "ZV_QT_DEBUG=1 to see all that Qt said.\n"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE("case " + std::to_string(i) + ": " + c.text);
        // Only the category changes the output. The file, line and function are fixed.
        const QMessageLogContext context("qfile.cpp", 12, "function", c.category);
        std::ostringstream out;
        platform::print::tellQtMessage(out, "zalvort", c.debugging, c.type, context,
                                       QString::fromUtf8(c.text));
        EXPECT_EQ(out.str(), c.said);
    }
}

}  // namespace
