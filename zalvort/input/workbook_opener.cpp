#include "zalvort/input/workbook_opener.h"

#include <exception>
#include <filesystem>

#include "platform/tables/access_database.h"
#include "platform/tables/xls_sheet.h"
#include "zalvort/input/list_types.h"

namespace zalvort::input {

namespace fs = std::filesystem;
using platform::Beep;
using platform::tables::RecordSource;
using platform::tables::SheetSource;
using platform::tables::TableOpenError;
using platform::tables::Workbook;
using platform::ui::MessageKind;

namespace {

// The chosen sheet as a list. It keeps its workbook alive, and hands out the
// numbers of numeric cells so a ZIP cell that lost its leading zeros gets them
// back.
class SheetList : public RecordSource {
  public:
    SheetList(std::unique_ptr<Workbook> book, SheetSource& sheet)
        : book_(std::move(book)), sheet_(sheet) {}

    std::size_t fieldCount() const override { return sheet_.fieldCount(); }
    std::vector<std::string> fieldNames() const override { return sheet_.fieldNames(); }
    std::size_t recordCount() const override { return sheet_.recordCount(); }
    std::string field(std::size_t record, std::size_t field) const override {
        return sheet_.field(record, field);
    }
    void readFields(std::size_t record, std::size_t count,
                    std::vector<std::string>& fields) const override {
        sheet_.readFields(record, count, fields);
    }
    std::optional<double> numberValue(std::size_t record, std::size_t field) const override {
        return sheet_.cellNumber(record, field);
    }

  private:
    std::unique_ptr<Workbook> book_;
    SheetSource& sheet_;
};

void couldNotRead(const std::string& path, platform::ui::Ui& ui) {
    ui.message(MessageKind::Error, Beep::Exclamation, couldNotReadMessage(path));
}

// A failure to open: the password and format messages the database layer
// words, else the program's own could-not-read message.
void showOpenFailure(const TableOpenError& e, const std::string& path, platform::ui::Ui& ui) {
    if (e.reason() == TableOpenError::Reason::Damaged)
        couldNotRead(path, ui);
    else
        ui.message(MessageKind::Error, Beep::Exclamation, e.what());
}

std::unique_ptr<RecordSource> openExcel(InputState& state, const std::string& path,
                                        const CommandLine& commandLine, platform::ui::Ui& ui,
                                        TTableDlog& picker) {
    std::unique_ptr<Workbook> book = platform::tables::openWorkbook(path);
    if (book->olderThanExcel97())
        ui.message(MessageKind::Warning, Beep::Exclamation, olderExcelWarning(path));
    ListInfo& list = state.list;
    list.listSheetName.clear();
    const std::vector<std::string> names = book->sheetNames();
    if (names.empty()) {
        couldNotRead(path, ui);
        return nullptr;
    }
    auto choice = chooseTable(ui, picker, PickerKind::Excel, names, commandLine.keywordRun(),
                              commandLine.sheetName);
    if (!choice || choice->name.empty()) return nullptr;
    list.listSheetIndex = static_cast<int>(choice->index);
    list.listSheetName = choice->name;
    SheetSource& sheet = book->sheet(choice->index);
    return std::make_unique<SheetList>(std::move(book), sheet);
}

std::unique_ptr<RecordSource> openAccess(InputState& state, const std::string& path,
                                         const CommandLine& commandLine, platform::ui::Ui& ui,
                                         TTableDlog& picker) {
    ListInfo& list = state.list;
    list.accessTableName.clear();
    list.accessTableIndex = -1;
    std::unique_ptr<platform::tables::AccessDatabase> database;
    try {
        database = std::make_unique<platform::tables::AccessDatabase>(path);
    } catch (...) {
        list.listFileType = std::string(listType::access);
        throw;
    }
    list.listFileType = std::string(listType::access);
    auto choice = chooseTable(ui, picker, PickerKind::Access, database->tableNames(),
                              commandLine.keywordRun(), commandLine.sheetName);
    if (!choice || choice->name.empty()) return nullptr;
    auto table = database->openTable(choice->index);
    list.accessTableName = "[" + choice->name + "]";
    list.accessTableIndex = static_cast<int>(choice->index);
    return table;
}

}  // namespace

std::string olderExcelWarning(const std::string& path) {
    return path +
           " was created by a version of Excel before Excel 97. Zalvort may not handle this file "
           "correctly. You should use Excel to convert this file to a newer version of Excel. You "
           "can cancel on the next screen if you wish to update your file.";
}

std::unique_ptr<RecordSource> openWorkbookList(InputState& state, const std::string& path,
                                               const CommandLine& commandLine, platform::ui::Ui& ui,
                                               TTableDlog& picker) {
    const bool excel = state.list.listFileType == listType::excel;
    try {
        return excel ? openExcel(state, path, commandLine, ui, picker)
                     : openAccess(state, path, commandLine, ui, picker);
    } catch (const TableOpenError& e) {
        showOpenFailure(e, path, ui);
    } catch (const std::exception&) {
        // A sheet too damaged to load, a table whose definition cannot be
        // read, or a file too large to hold: the list is refused, the program
        // goes on.
        couldNotRead(path, ui);
    }
    return nullptr;
}

WorkbookOpener workbookOpener(TTableDlog& picker) {
    return [&picker](InputState& state, const std::string& path, const CommandLine& commandLine,
                     platform::ui::Ui& ui) {
        return openWorkbookList(state, path, commandLine, ui, picker);
    };
}

}  // namespace zalvort::input
