#pragma once
#include <memory>
#include <string>

#include "platform/tables/record_source.h"
#include "platform/ui/ui.h"
#include "zalvort/input/open_mailing_list.h"
#include "zalvort/input/record_lists.h"
#include "zalvort/input/table_picker.h"
#include "zalvort/input/workbook_source.h"
#include "zalvort/settings/start_up.h"

namespace zalvort::input {

// Opens an Excel workbook (.xls, .xlsx) or an Access database (.mdb, .accdb)
// as a list: warns about workbooks older than Excel 97, chooses the sheet or
// table through chooseTable with `picker`, and sets listSheetName and
// listSheetIndex (Excel) or accessTableName and accessTableIndex (Access).
// Returns the chosen sheet or table, or nothing when nothing is to be read,
// after the message a failure calls for. A sheet's numeric cells come through
// numberValue, so the reader can give ZIP cells their leading zeros.
std::unique_ptr<platform::tables::RecordSource> openWorkbookList(InputState& state,
                                                                 const std::string& path,
                                                                 const CommandLine& commandLine,
                                                                 platform::ui::Ui& ui,
                                                                 TTableDlog& picker);

// The opener openMailingList calls for workbooks and databases, showing
// `picker` (which must outlive it) when the user has to choose.
WorkbookOpener workbookOpener(TTableDlog& picker);

}  // namespace zalvort::input
