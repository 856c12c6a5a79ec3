#include "platform/print/qt_messages.h"

#include <QMessageLogContext>
#include <QString>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

namespace platform::print {

namespace {

// Qt's text on one line: a message of several lines would read as several
// messages among the program's own.
std::string oneLine(const QString& text) {
    std::string line = text.trimmed().toLocal8Bit().toStdString();
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    return line;
}

// Qt's display plugins end the process with status 1 right after this
// warning, when the server of the screen has gone or closed the connection.
bool screenConnectionLost(const QString& text) {
    return text.contains(QLatin1String("X11 connection broke")) ||
           text.contains(QLatin1String("Wayland connection broke")) ||
           text.contains(QLatin1String("Wayland connection experienced a fatal error"));
}

const char* kindOf(QtMsgType type) {
    switch (type) {
        case QtDebugMsg:
            return "debug";
        case QtInfoMsg:
            return "info";
        case QtWarningMsg:
            return "warning";
        case QtCriticalMsg:
            return "critical";
        case QtFatalMsg:
            return "fatal";
    }
    return "message";
}

std::atomic<const char*> routedProgram{"the program"};
std::atomic<bool> routedDebugging{false};

void routedHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    // Qt calls this from any of its threads, and a throw out of here would
    // end the program where Qt did not mean to.
    try {
        tellQtMessage(std::cerr, routedProgram.load(), routedDebugging.load(), type, context, text);
    } catch (...) {
    }
}

}  // namespace

void tellQtMessage(std::ostream& out, const char* program, bool debugging, QtMsgType type,
                   const QMessageLogContext& context, const QString& text) {
    const std::string name = program;
    std::string said;
    if (type == QtFatalMsg) {
        // Qt aborts the program when this returns: the person learns why.
        said = name + ": Qt, which shows " + name + "'s windows and prints its pages, ended " +
               name + " (\"" + oneLine(text) + "\"); run it again with " + qtDebugVariable +
               "=1 to see all that Qt said.";
    } else if (type == QtWarningMsg && screenConnectionLost(text)) {
        said = name + ": the connection to the screen was lost (its server ended or the " +
               "session was closed): " + name + " ends here without finishing.";
    }
    if (debugging) {
        const char* category = context.category ? context.category : "";
        const bool named = *category && std::strcmp(category, "default") != 0;
        const std::string qt = name + ": Qt " + kindOf(type) +
                               (named ? std::string(" [") + category + "]" : "") + ": " +
                               oneLine(text);
        said = said.empty() ? qt : qt + "\n" + said;
    }
    // One write, so lines of two threads do not mix.
    if (!said.empty()) out << said + "\n" << std::flush;
}

void routeQtMessages(const char* program) {
    routedProgram = program;
    const char* asked = std::getenv(qtDebugVariable);
    routedDebugging = asked && *asked && std::strcmp(asked, "0") != 0;
    qInstallMessageHandler(routedHandler);
}

}  // namespace platform::print
