#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ui.h"
#include "zalvort/session/services.h"
#include "zalvort/settings/start_up.h"
#include "zalvort/settings/table_registry.h"
#include "zalvort/setup/version_check.h"

namespace zalvort {

// Puts the reader, the write-back and the start of the barcoding program into
// the services the commands call.
void wireCoreParts(Services& services);

// The fonts the printer offers for the tags, the stored family among them.
using PrinterFonts = std::function<std::vector<std::string>(const std::string& stored)>;

// The parts of the program the commands drive: the reports, the reader, the
// presort and the write-back, the setup steps and the online checks. `site`
// outlives the session.
void wireParts(Services& services, const OnlineSite& site, PrinterFonts printerFonts);

// Opens a help page of the program folder ("Help/mailtype.html"), saying so when
// it is missing or cannot be opened.
void openHelpPage(Session& session, const std::string& page);

// What every run finds before its session begins.
struct ProgramStart {
    CommandLine commandLine;
    Folders folders;
    TableLists tables;
    OnlineSite site;
};

// Reads the command line, finds the folders, fills the home folder on a first
// start and loads the tables, telling the user on `ui` what it did. Empty when
// the program cannot go on (the reason was shown): it ends with status 1.
std::optional<ProgramStart> startProgram(const std::vector<std::string>& args,
                                         platform::ui::Ui& ui);

}  // namespace zalvort
