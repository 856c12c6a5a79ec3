#include "zalvort/input/workbook_source.h"

#include <exception>
#include <filesystem>
#include <new>

#include "platform/tables/access_database.h"
#include "platform/tables/xls_sheet.h"
#include "zalvort/input/ascii_format.h"

namespace zalvort::input {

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

// A line on the terminal, after the program's name.
void tell(const WorkbookRequest& request, const std::string& line) {
    if (line.empty() || !request.notes) return;
    std::string program(request.program);
    for (char& c : program)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    *request.notes << program << ": " << line << '\n';
    request.notes->flush();
}

// No table or sheet was chosen. Where nobody could pick one the refusal was
// shown; a picker the person closed without a choice is said on the
// terminal, which the window's Cancel leaves without a word.
void tellNoChoice(platform::ui::Ui& ui, const TTableDlog& picker) {
    if (ui.interactive()) ui.stopped("the " + picker.Caption + " was closed without a choice");
}

// The list could not be read: the program says so, and why.
void couldNotRead(const WorkbookRequest& request, std::string_view why, platform::ui::Ui& ui) {
    ui.message(MessageKind::Error, Beep::Exclamation,
               unreadableListMessage(request.path, why, request.program));
}

// A failure to open: the program's own could-not-read message where another
// program holds the file, the Access password and format messages as the
// database layer words them, and every other cause as the reader found it.
void showOpenFailure(const TableOpenError& e, const WorkbookRequest& request,
                     platform::ui::Ui& ui) {
    using Reason = TableOpenError::Reason;
    if (e.reason() == Reason::InUse) {
        ui.message(MessageKind::Error, Beep::Exclamation,
                   request.couldNotReadMessage(request.path));
    } else if (!request.excel &&
               (e.reason() == Reason::Password || e.reason() == Reason::UnreadableFormat)) {
        ui.message(MessageKind::Error, Beep::Exclamation, e.what());
    } else {
        couldNotRead(request, e.what(), ui);
    }
}

OpenedWorkbook openExcel(const WorkbookRequest& request, platform::ui::Ui& ui, TTableDlog& picker) {
    std::unique_ptr<Workbook> book = platform::tables::openWorkbook(request.path);
    // The person may cancel the next window to convert the file first.
    if (book->olderThanExcel97())
        ui.warnBeforeWork(olderExcelWarning(request.path, request.program));
    const std::vector<std::string> names = book->sheetNames();
    if (names.empty()) {
        couldNotRead(request, "The workbook holds no sheet.", ui);
        return {};
    }
    auto choice = chooseTable(ui, picker, PickerKind::Excel, names, request.keywordRun,
                              request.sheetArgument);
    if (!choice || choice->name.empty()) {
        tellNoChoice(ui, picker);
        return {};
    }
    tell(request, choice->note);
    SheetSource& sheet = book->sheet(choice->index);
    return {std::make_unique<SheetList>(std::move(book), sheet), choice->name,
            static_cast<int>(choice->index)};
}

OpenedWorkbook openAccess(const WorkbookRequest& request, platform::ui::Ui& ui,
                          TTableDlog& picker) {
    auto database = std::make_unique<platform::tables::AccessDatabase>(request.path);
    auto choice = chooseTable(ui, picker, PickerKind::Access, database->tableNames(),
                              request.keywordRun, request.tableArgument);
    if (!choice || choice->name.empty()) {
        tellNoChoice(ui, picker);
        return {};
    }
    tell(request, choice->note);
    return {database->openTable(choice->index), choice->name, static_cast<int>(choice->index)};
}

}  // namespace

std::string olderExcelWarning(const std::string& path, std::string_view program) {
    return path + " was created by a version of Excel before Excel 97. " + std::string(program) +
           " may not handle this file correctly. You should use Excel to convert this file to a "
           "newer version of Excel. You can cancel on the next screen if you wish to update your "
           "file.";
}

OpenedWorkbook openWorkbookSource(const WorkbookRequest& request, platform::ui::Ui& ui,
                                  TTableDlog& picker) {
    try {
        return request.excel ? openExcel(request, ui, picker) : openAccess(request, ui, picker);
    } catch (const TableOpenError& e) {
        showOpenFailure(e, request, ui);
    } catch (const std::bad_alloc&) {
        couldNotRead(request, "It is too large to be read into memory.", ui);
    } catch (const std::exception& e) {
        // Whatever else stops the reading refuses the list; the program goes
        // on.
        couldNotRead(request, e.what(), ui);
    }
    return {};
}

}  // namespace zalvort::input
