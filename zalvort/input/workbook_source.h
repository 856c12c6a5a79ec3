#pragma once
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>

#include "platform/tables/record_source.h"
#include "platform/ui/ui.h"
#include "zalvort/input/table_picker.h"

namespace zalvort::input {

// What opening a workbook or database needs besides the user: its path, which
// of the two it is, the sheet or table the command line names ("" when it
// names none), and the program's own texts.
struct WorkbookRequest {
    std::string path;
    bool excel = true;          // an Excel workbook, else an Access database
    bool keywordRun = false;    // the keyword lets argument 3 name the sheet or table
    std::string sheetArgument;  // the Excel sheet named on the command line
    std::string tableArgument;  // the Access table named on the command line
    std::string_view program;   // "Zalvort", "Lumatag": the name the warnings give
    // The program's refusal of a list another program holds, given the path.
    std::function<std::string(const std::string& path)> couldNotReadMessage;
    // Where a line for the terminal goes, with a window or without: the only
    // sheet or table read in place of the one the command line names.
    std::ostream* notes = &std::cerr;
};

// The sheet or table an opening chose.
struct OpenedWorkbook {
    std::unique_ptr<platform::tables::RecordSource> source;  // null: nothing to read
    std::string name;  // the sheet or table name as chosen (a keyword run: as typed)
    int index = -1;    // its position among the sheets or user tables
};

// The Excel warning for workbooks written before Excel 97; reading goes on.
std::string olderExcelWarning(const std::string& path, std::string_view program = "Zalvort");

// Opens an Excel workbook (.xls, .xlsx) or an Access database (.mdb, .accdb):
// warns about workbooks older than Excel 97, chooses the sheet or table
// through chooseTable with `picker`, and returns it; nothing when nothing is to
// be read, after the message a failure calls for. A sheet's numeric cells come
// through numberValue, so a reader can give ZIP cells their leading zeros.
OpenedWorkbook openWorkbookSource(const WorkbookRequest& request, platform::ui::Ui& ui,
                                  TTableDlog& picker);

}  // namespace zalvort::input
