#pragma once
#include <filesystem>
#include <string>

#include "platform/print/recording.h"
#include "platform/ui/scripted_ui.h"
#include "zalvort/session/session.h"

namespace zvbench {

// A session of its own on a temporary home folder, with a recording printer
// and a scripted Ui, for the statement benchmarks to fill with a mailing.
struct StatementSession {
    std::filesystem::path home;
    zalvort::TableLists tables{home};
    platform::ui::ScriptedUi ui;
    platform::print::RecordingPrinter printer;
    zalvort::NoPrintingWindow window;
    zalvort::Session session{
        zalvort::makeFolders(std::filesystem::path(ZV_SOURCE_DIR) / "data", home),
        zalvort::parseCommandLine({}, home),
        tables,
        ui,
        printer,
        window};

    explicit StatementSession(const std::string& folder)
        : home(std::filesystem::temp_directory_path() / folder) {}
};

}  // namespace zvbench
