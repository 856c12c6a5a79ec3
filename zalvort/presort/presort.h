#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/text/text_list.h"
#include "platform/ui/ui.h"
#include "zalvort/input/record_lists.h"
#include "zalvort/presort/sort_result.h"
#include "zalvort/settings/table_registry.h"

namespace zalvort::presort {

// What one presort run keeps besides the sort result: the category it sorted
// and the preparation text that the 5-digit level sets and the later levels
// read to choose trays or sacks (the view shows it; nothing reads it back from
// a label).
struct PresortState {
    std::string mailCategoryCode;
    std::string preparationText;
    platform::ui::ProgressState progress;
    // Called after each level of a run with the level's name (tests check the
    // sort result there).
    std::function<void(const std::string& level)> afterLevel;
};

// The mail category code of the Mail Categories settings, or `previous` when
// the settings name none.
std::string mailCategoryCode(const platform::text::TextList& mailtype, const std::string& previous);

// Shows the level sticker of the progress picture. `colour` is 0x00BBGGRR.
void showProgressSticker(platform::ui::Ui& ui, PresortState& state, const std::string& text,
                         std::uint32_t colour);

// Presorts the read mailing list into `result`, saves the result in `homeDir`
// and advances the tray serial of fonts.dat. The entry charts changed for the
// run are put back whatever happens. Settings that would make a level loop or
// divide by zero stop the run before anything changes, with a UserError naming
// the setting.
void presortMailing(TableLists& tables, const input::RecordLists& records,
                    const input::ReadCounters& counters, SortResult& result, platform::ui::Ui& ui,
                    PresortState& state, const std::filesystem::path& homeDir);

// The saved sort result (ZvPrint in the home folder).
std::filesystem::path sortResultPath(const std::filesystem::path& homeDir);
// Writes the saved sort result, sets firstTrayNumber from fonts.dat line 8 and
// advances that line by the number of containers, saving fonts.dat.
void saveSortResult(TableLists& tables, const input::RecordLists& records,
                    const input::ReadCounters& counters, SortResult& result,
                    const std::string& mailCategoryCode, const std::filesystem::path& homeDir);
// Reads the saved sort result back: "complete" restores everything, any other
// mode the header and the containers only. Without a saved result says so and
// returns false. A damaged file is a UserError naming the file and line.
bool loadSortResult(const std::string& mode, const std::filesystem::path& homeDir,
                    SortResult& result, input::RecordLists& records, input::ReadCounters& counters,
                    std::string& mailCategoryCode, platform::ui::Ui& ui);

inline constexpr std::string_view noSavedResultMessage =
    "You must sort a file before you print sack labels or reprint a report.";

}  // namespace zalvort::presort
