/*
 * Connects the workbook source opening to the list state. It builds a WorkbookRequest from the
 * command line, clears the sheet or table fields of any earlier list, calls openWorkbookSource,
 * and writes the chosen index and name back into ListInfo. workbookOpener wraps this in a closure
 * that holds the picker by reference.
 */
#include "zalvort/input/workbook_opener.h"

#include "zalvort/input/list_types.h"
#include "zalvort/input/workbook_source.h"

namespace zalvort::input {

using platform::tables::RecordSource;

std::unique_ptr<RecordSource> openWorkbookList(InputState& state, const std::string& path,
                                               const CommandLine& commandLine, platform::ui::Ui& ui,
                                               TTableDlog& picker) {
    ListInfo& list = state.list;
    const bool excel = list.listFileType == listType::excel;
    WorkbookRequest request{path,
                            excel,
                            commandLine.keywordRun(),
                            commandLine.sheetName,
                            commandLine.sheetName,
                            "Zalvort",
                            couldNotReadMessage};
    if (excel) {
        list.listSheetName.clear();
    } else {
        list.accessTableName.clear();
        list.accessTableIndex = -1;
        // The connection has been tried, whatever came of it.
        list.listFileType = std::string(listType::access);
    }
    OpenedWorkbook opened = openWorkbookSource(request, ui, picker);
    // On failure the sheet or table fields stay cleared, and a non-Excel list keeps the Access
    // type.
    if (!opened.source) return nullptr;
    if (excel) {
        list.listSheetIndex = opened.index;
        list.listSheetName = opened.name;
    } else {
        // The table name is kept in brackets: "Orders" becomes "[Orders]".
        list.accessTableName = "[" + opened.name + "]";
        list.accessTableIndex = opened.index;
    }
    return std::move(opened.source);
}

WorkbookOpener workbookOpener(TTableDlog& picker) {
    return [&picker](InputState& state, const std::string& path, const CommandLine& commandLine,
                     platform::ui::Ui& ui) {
        return openWorkbookList(state, path, commandLine, ui, picker);
    };
}

}  // namespace zalvort::input
