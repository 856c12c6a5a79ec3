#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "lumatag/app/barcode_road.h"
#include "lumatag/imb/imb_encoder.h"
#include "platform/text/text_list.h"
#include "platform/ui/scripted_ui.h"
#include "tests/support/temp_dir.h"
#include "zalvort/input/workbook_source.h"

namespace lumatag::app::test {

namespace fs = std::filesystem;
using platform::ui::Form;
using platform::ui::FormResult;
using platform::ui::ScriptedUi;

// The field of each role by name, -1 when none.
struct Roles {
    int zip5 = -1, zip4 = -1, zip9 = -1, dp = -1, address = -1, OEL = -1, barcode = -1, serial = -1;
};

inline FieldRoles rolesOf(const Roles& r) {
    FieldRoles out;
    out[Role::zip5] = r.zip5;
    out[Role::zip4] = r.zip4;
    out[Role::zip9] = r.zip9;
    out[Role::dp] = r.dp;
    out[Role::address] = r.address;
    out[Role::OEL] = r.OEL;
    out[Role::barcode] = r.barcode;
    out[Role::serial] = r.serial;
    return out;
}

// The bars of an Intelligent Mail barcode a run could have written, whose
// tracking code ends in `serial`: 6 digits after a 9-digit mailer ID, 9 after
// a 6-digit one.
inline std::string barcodeCarrying(const std::string& serial,
                                   const std::string& zip = "021341234") {
    const std::string mailerId = serial.size() == 6 ? "123456789" : "123456";
    return imb::encodeTrackingAndRouting("00040" + mailerId + serial, zip, "05").imbBarLetters;
}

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
        settings =
            loadSettingsAndTables(dir.path(), {ui, platform::ui::DamagedLines::Stop, installed});
    }

    // The command line of a start with arguments (or none).
    void arguments(std::vector<std::string> args) {
        commandLine = parseCommandLine(args, dir.path());
    }

    fs::path write(const std::string& name, const std::string& bytes) {
        platform::text::writeFileAtomically(dir / name, bytes);
        return dir / name;
    }

    // A workbook's sheet or a database's table, named as a keyword run names it.
    zalvort::input::OpenedWorkbook openWorkbook(const fs::path& path, bool excel,
                                                const std::string& name) {
        zalvort::input::WorkbookRequest request{path.string(),
                                                excel,
                                                true,
                                                excel ? name : "",
                                                excel ? "" : name,
                                                "Lumatag",
                                                addressListMessage::couldNotRead};
        return zalvort::input::openWorkbookSource(request, ui, picker);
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
