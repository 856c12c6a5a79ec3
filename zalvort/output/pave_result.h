#pragma once
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/ui.h"
#include "zalvort/output/write_back.h"

namespace zalvort::output {

// The result file of a PAVE list: the list's path with a three-letter
// extension replaced by "tst" (JOB1.SET becomes JOB1.tst), else with ".tst"
// added; a list that is itself named so gets ".tst" added, so that no list is
// overwritten by its own result.
std::filesystem::path paveResultPath(const std::filesystem::path& listPath);

// The two-letter class code of a mail category; two blanks where there is none.
std::string paveClassCode(std::string_view mailCategoryCode);

// The header line: the list's first line (136 columns), the date, the
// advertising percentage of a Periodicals mailing and the fixed fields.
std::string paveHeaderLine(const WriteBackJob& job, const std::tm& today);

// The 227 columns that say where the presort put a placed record.
std::string paveSortBlock(const WriteBackJob& job, const Placement& placement, int sequence);

// The whole result file; lines end in CR LF.
std::string paveResultText(const WriteBackJob& job, const std::tm& today);

// Writes the result file beside the PAVE list (the list is never written),
// makes it the list's path for the closing message and the barcoding program,
// and shows the closing message. Part of writeBackSortResults.
std::optional<std::filesystem::path> writePaveResult(WriteBackJob& job, platform::ui::Ui& ui);

}  // namespace zalvort::output
