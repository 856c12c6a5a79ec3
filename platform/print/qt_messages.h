#pragma once
#include <QtGlobal>
#include <iosfwd>

class QMessageLogContext;
class QString;

namespace platform::print {

// Qt writes its warnings to standard error in words of its own ("QStandardPaths:
// XDG_RUNTIME_DIR not set, ..." in every run from cron), which tell a person
// nothing they can act on. A program's Qt messages go through here instead:
// what the person needs (Qt ends the program, the screen went away) is said in
// the program's words; everything else is dropped unless ZV_QT_DEBUG (any
// value but "" or "0") asks for it, for whoever looks into a fault, and then
// it is marked as Qt's.

// The variable that asks for all of Qt's messages.
inline constexpr const char* qtDebugVariable = "ZV_QT_DEBUG";

// What `program` says on `out` of one message of Qt's: nothing, one line of
// its own, or (`debugging`) Qt's text marked as Qt's.
void tellQtMessage(std::ostream& out, const char* program, bool debugging, QtMsgType type,
                   const QMessageLogContext& context, const QString& text);

// From now on every Qt message of this process goes through tellQtMessage to
// standard error, in the name of `program` (a string that lives as long as the
// process). ZV_QT_DEBUG is read here, once.
void routeQtMessages(const char* program);

}  // namespace platform::print
