#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "lumatag/app/barcode_road.h"
#include "platform/text/text_list.h"
#include "platform/ui/scripted_ui.h"
#include "tests/support/temp_dir.h"

namespace lumatag::app::test {

namespace fs = std::filesystem;
using platform::ui::Form;
using platform::ui::FormResult;
using platform::ui::ScriptedUi;

// A data folder with the installed prefs.dat, some lines changed, the settings
// loaded from it, and everything a road needs. The barcode writer only
// records the fields it was given.
struct RoadFixture {
    zvtest::TempDir dir;
    Settings settings;
    CommandLine commandLine;
    ScriptedUi ui;
    zalvort::input::TTableDlog picker;
    BarcodeProgress progress{ui};
    std::optional<FieldRoles> written;
    std::optional<AddressList> writtenList;
    bool writerSucceeds = true;

    explicit RoadFixture(const std::map<std::size_t, std::string>& prefs = {}) {
        const fs::path installed = fs::path(ZV_SOURCE_DIR) / "data" / "lumatag";
        fs::copy_file(installed / "prefs.dat", dir / "prefs.dat");
        fs::copy_file(installed / "fonts.dat", dir / "fonts.dat");
        TextList lines = TextList::load(dir / "prefs.dat");
        for (const auto& [line, value] : prefs) lines.set(line, value);
        lines.save(dir / "prefs.dat");
        settings = loadSettingsAndTables(dir.path());
    }

    // The command line of a start with arguments (or none).
    void arguments(std::vector<std::string> args) {
        commandLine = parseCommandLine(args, dir.path());
    }

    fs::path write(const std::string& name, const std::string& bytes) {
        platform::text::writeFileAtomically(dir / name, bytes);
        return dir / name;
    }

    std::string prefsOnDisk() { return platform::text::readFileBytes(dir / "prefs.dat"); }

    RoadContext context() {
        return RoadContext{ui,
                           settings,
                           commandLine,
                           picker,
                           progress,
                           [this](AddressList& list, const FieldRoles& roles) {
                               written = roles;
                               writtenList.emplace();
                               writtenList->listFileType = list.listFileType;
                               writtenList->records = list.records;
                               writtenList->fields = list.fields;
                               return writerSucceeds;
                           }};
    }
};

}  // namespace lumatag::app::test
