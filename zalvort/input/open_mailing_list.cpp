/*
 * Opens the mailing list for a sort or verify run. It chooses the file and holds it, then tells
 * its type by extension or, for text files, by the first line. It opens the list as a record
 * source of that type and guesses the field roles. It then runs Field Identification until
 * confirmationMessages has nothing left to say, and reads the records into the InputState. PAVE
 * lists skip the field step and are read by readPaveList. Each failure shows its message and
 * returns "", while success returns the path, with the ListInfo, columns and record count filled
 * in.
 */
#include "zalvort/input/open_mailing_list.h"

#include <filesystem>
#include <ostream>

#include "platform/tables/dbase_record_source.h"
#include "platform/tables/text_record_source.h"
#include "platform/text/errors.h"
#include "platform/text/replace_file.h"
#include "platform/ui/list_hold.h"
#include "zalvort/input/ascii_format.h"
#include "zalvort/input/field_guess.h"
#include "zalvort/input/field_identification.h"
#include "zalvort/input/list_types.h"
#include "zalvort/input/read_summary.h"
#include "zalvort/input/record_reader.h"

namespace zalvort::input {

namespace fs = std::filesystem;
using platform::Beep;
using platform::UserError;
using platform::tables::DbaseRecordSource;
using platform::tables::RecordSource;
using platform::tables::TextLines;
using platform::tables::TextRecordSource;
using platform::ui::Cursor;
using platform::ui::MessageKind;

namespace {

// Uppercases ASCII letters only, so ".Dbf" and ".DBF" compare alike.
std::string upperAscii(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

std::string fileNameOf(const std::string& path) {
    return fs::path(path).filename().string();
}

// An empty result sends the file to the text path, where its first line decides its format.
std::string typeByExtension(const std::string& path) {
    std::string ext = upperAscii(fs::path(path).extension().string());
    if (ext == ".DBF" || ext == ".DBT") return std::string(listType::dbase);
    if (ext == ".MDB") return std::string(listType::access);
    if (ext == ".XLS" || ext == ".XLSX") return std::string(listType::excel);
    if (ext == ".SET") return std::string(listType::pave);
    if (ext == ".ACCDB") return std::string(listType::access2007);
    return "";
}

// The file from the command line or the open dialog; "" when none was chosen.
std::string chooseListFile(std::string_view mode, InputContext& context) {
    // A path from the command line is used as it stands and is not stored in prefs.
    if (context.commandLine.hasArguments()) return context.commandLine.listPath;
    // Prefs item 10 holds the last list chosen; it is written and saved only when the choice
    // differs.
    const std::string last = context.tables.value(table::prefs, 10);
    platform::ui::FileChoice choice;
    choice.title = mode == "sort" ? "Find the mailing list you wish to sort"
                                  : "Find the mailing list you wish to verify";
    choice.filter = std::string(listFileFilter);
    // The folder of the last list, else the home folder with the sample list.
    choice.folder = last.empty() ? context.homeDir.string() : fs::path(last).parent_path().string();
    choice.fileName = "*.*";
    auto chosen = context.ui.chooseOpenFile(choice);
    // A cancelled dialog, an empty name or the untouched "*.*" all count as no choice.
    if (!chosen || chosen->empty() || *chosen == "*.*") return "";
    if (*chosen != last) {
        context.tables.setValue(table::prefs, 10, *chosen);
        context.tables.save(table::prefs);
    }
    return *chosen;
}

// The file could not be read: the reason the reader gave, after the
// program's words.
void showCouldNotRead(const std::string& path, const UserError& why, platform::ui::Ui& ui) {
    ui.message(MessageKind::Error, Beep::Exclamation,
               unreadableListMessage(path, why.what(), "Zalvort"));
}

// Called only for dBase or Access lists; every type other than Access gets the dBase/Act! wording.
std::string fileTypeSuffix(std::string_view type) {
    return type == listType::access
               ? " with Access files."
               : " with dBase files or with Act! files, depending on which you are using.";
}

// The list opened by type, ready for the guess and the reader.
struct OpenedList {
    std::unique_ptr<RecordSource> source;
    std::vector<std::string> fieldList;  // what the dialog shows as the field list
    int records = 0;
    int fields = 0;
};

// Writes nothing without a report stream; each summary line is prefixed "zalvort: " and the stream
// is flushed.
void tellWhatWasRead(const InputContext& context, const InputState& state,
                     const std::vector<std::string>& fieldList, const std::string& path) {
    if (!context.readReport) return;
    for (const std::string& line : readSummary(state, fieldList, fileNameOf(path)))
        *context.readReport << "zalvort: " << line << '\n';
    context.readReport->flush();
}

}  // namespace

std::string couldNotReadMessage(const std::string& path) {
    // A message about a missing file, when there is one, comes before the general one.
    if (std::string missing = missingListMessage(path); !missing.empty()) return missing;
    return "Zalvort could not read " + fileNameOf(path) +
           ". If the file is already open in another application, try closing it. Also, make "
           "sure it does not require a password to open.";
}

// Shows workbooksLaterMessage and opens nothing; openMailingList ends the run on the null source.
std::unique_ptr<RecordSource> workbooksComeLater(InputState&, const std::string&,
                                                 const CommandLine&, platform::ui::Ui& ui) {
    ui.message(MessageKind::Error, Beep::Exclamation, workbooksLaterMessage);
    return nullptr;
}

std::vector<std::string> confirmationMessages(const RoleColumns& c, const ListInfo& list,
                                              int records, std::string_view mode,
                                              const TableLists& tables, bool idata,
                                              const std::filesystem::path* helpDir) {
    std::vector<std::string> messages;
    // In an IDATA run, each message marked as replaced gives way to idataCheckMessage.
    auto say = [&](std::string text, bool replacedInIdata) {
        messages.push_back(idata && replacedInIdata ? std::string(idataCheckMessage)
                                                    : std::move(text));
    };
    const bool sortMode = mode == "sort";
    // County and state are needed only when mailtype item 1 is "2" and per item 4 is "t".
    const bool inCountyPrices =
        tables.value(table::mailtype, 1) == "2" && tables.value(table::per, 4) == "t";
    // The ZIP is found from the single field or from both halves. With only the first-5 field set
    // and the others at -1, this message is given.
    if (c.zipColumn < 0 && (c.zip5Column < 0 || c.zip4Column < 0))
        say("Zalvort cannot proceed until you tell it which field(s) contains the zip codes.",
            true);
    if (sortMode && inCountyPrices && c.countyColumn < 0)
        say("Zalvort cannot proceed until you tell it which field contains the county information.",
            true);
    if (sortMode && inCountyPrices && c.stateColumn < 0 && c.cityStateColumn < 0)
        say("Zalvort cannot proceed until you tell it which field contains the state.", true);
    // All missing-field messages are gathered and returned together, before any of the checks
    // below.
    if (!messages.empty()) return messages;

    const std::string& type = list.listFileType;
    // The checks below apply only when prefs item 2 is "0".
    const bool saveIntoList = tables.value(table::prefs, 2) == "0";
    if ((type == listType::dbase || type == listType::access) && c.sortOrderColumn < 0 &&
        saveIntoList && sortMode) {
        const std::string cannotSort =
            "Zalvort cannot sort until you identify the field to use to fill in the sort order. If "
            "you do not understand this, ";
        // With a help folder the message names the help pages; without one, which is the case when
        // the person can click Help in the dialog, it tells them to.
        if (helpDir) {
            const bool access = type == listType::access;
            say(cannotSort + "see the topic on using Zalvort" +
                    (access ? " with Access files in the help page " +
                                  (*helpDir / "access.html").string() + "."
                            : " with dBase files or with Act! files in the help page " +
                                  (*helpDir / "dbase.html").string() + " or " +
                                  (*helpDir / "act.html").string() + "."),
                true);
        } else {
            say(cannotSort +
                    "please cancel this sort, click Help, and see the topic on using "
                    "Zalvort" +
                    fileTypeSuffix(type),
                true);
        }
        return messages;
    }
    // Only an .xls workbook over 32767 records without a sort order column is stopped here, and it
    // returns at once.
    if (type == listType::excel && endsWithXls(list.listFileName) && records > 32767 &&
        c.sortOrderColumn < 0 && saveIntoList && sortMode) {
        say("Files created in Excel formats prior to Excel 2007 require a Sort Order column if "
            "they have more than 32,767 addresses. You must add a Sort Order field to your Excel "
            "worksheet and select it from the drop down menu indicating which field is the Sort "
            "Order field.",
            false);
        return messages;
    }
    if (type != listType::dbase || !saveIntoList || !sortMode) return messages;
    // A column beyond the known widths is not checked.
    auto narrower = [&](int column, int width) {
        return column >= 0 && static_cast<std::size_t>(column) < list.dbfFieldWidths.size() &&
               list.dbfFieldWidths[static_cast<std::size_t>(column)] < width;
    };
    // The checks are chained, so only the first too-short field is said. A 4-character sort field
    // hides a too-short tray field until it is changed.
    if (narrower(c.sortOrderColumn, 6))
        say("The field you chose for the sorting information is too short. It must be able to "
            "hold at least 6 characters.",
            false);
    else if (narrower(c.trayColumn, 5))
        say("The field you chose for the tray/sack number is too short. It must be able to hold "
            "at least 5 characters.",
            false);
    else if (narrower(c.groupColumn, 5))
        say("The field you chose for group number is too short. It must be able to hold at least "
            "5 characters.",
            false);
    else if (narrower(c.endorsementColumn, 25))
        say("The field you chose for the endorsement line (OEL) is too short. It must be able to "
            "hold at least 25 characters.",
            false);
    return messages;
}

std::string openMailingList(std::string_view mode, InputState& state, InputContext& context) {
    platform::ui::Ui& ui = context.ui;
    TableLists& tables = context.tables;
    const std::string path = chooseListFile(mode, context);
    if (path.empty()) return "";

    ListInfo& list = state.list;
    // The wait cursor lasts until the function returns, whatever path it takes.
    platform::ui::CursorScope hourglass(ui, Cursor::Wait);
    // From here to the write-back no other program writes the list (where its
    // file system can lock), and what is read is what another program left
    // there.
    platform::ui::HeldList held = platform::ui::holdList(ui, path, sortingHolder());
    if (held.stop) return "";
    // The lock is kept in the ListInfo so that the list stays held after this returns.
    list.lock = std::move(held.lock);
    // Until Field Identification shows the fields, a box either ends the run
    // or tells what the reading found: it waits until the list is let go. A
    // warning the person may act on comes at once (Ui::warnBeforeWork).
    std::shared_ptr<void> readingBoxes = ui.treatBoxesAsDone();
    // Access, Excel and PAVE lists are typed by extension here; other files are left empty and
    // typed below.
    list.listFileType = typeByExtension(path);

    OpenedList opened;
    TextLines lines;
    // Files of an unknown extension and PAVE lists are read as lines.
    const bool textList = list.listFileType.empty() || list.listFileType == listType::pave;
    if (textList) {
        try {
            lines = TextLines::load(path);
        } catch (const UserError& e) {
            showCouldNotRead(path, e, ui);
            return "";
        }
        list.utf8Mark = lines.utf8Mark();
    }
    if (list.listFileType.empty()) {
        // An empty file passes no first line; an empty result ends the run.
        list.listFileType = asciiFormatOfFirstLine(
            lines.count() > 0 ? std::optional(lines.line(0)) : std::nullopt, path, ui);
        if (list.listFileType.empty()) return "";
    }
    const std::string type = list.listFileType;

    // A list the results are to go into that the person may not replace is
    // refused now, as lumatag refuses one, before the field step, the reading
    // or any report (a PAVE list's results go to a file of their own).
    if (mode == "sort" && type != listType::pave && tables.value(table::prefs, 2) == "0") {
        // checkListReplaceable throws with the given words. The lock is let go before the error is
        // shown.
        try {
            platform::text::checkListReplaceable(
                path, "Zalvort cannot write the sort results into " + fileNameOf(path));
        } catch (const UserError& e) {
            list.lock.reset();
            ui.show(e);
            return "";
        }
    }

    if (type == listType::pave) {
        list.listFileName = path;
        // The first line is not a record: a file of one line gives 0 and the no-records message.
        const int records = lines.count() > 0 ? static_cast<int>(lines.count()) - 1 : 0;
        if (records < 1) {
            ui.message(MessageKind::Error, Beep::Exclamation, noRecordsMessage(path));
            return "";
        }
        try {
            readPaveList(path, lines, state, tables, ui);
        } catch (const UserError& e) {
            ui.show(e);
            // Drops whatever was read before the failure.
            state.records.reset();
            return "";
        }
        tellWhatWasRead(context, state, {}, path);
        return path;
    }

    if (isAsciiType(type)) {
        // Fields are counted from the first line and, when there is one, the second. A count of
        // zero or less ends the run.
        opened.fields = countFields(
            type, lines.lineOrEmpty(0),
            lines.count() > 1 ? std::optional<std::string_view>(lines.line(1)) : std::nullopt, path,
            ui);
        // Its message is said: the list tells no fields, or only one line.
        if (opened.fields <= 0) return "";
        // Only merge and bar lists have their first line taken as field names.
        const bool header = hasHeaderLine(type);
        std::unique_ptr<TextRecordSource> source;
        try {
            source = std::make_unique<TextRecordSource>(
                std::move(lines), type, static_cast<std::size_t>(opened.fields), header);
        } catch (const UserError& e) {
            showCouldNotRead(path, e, ui);
            return "";
        }
        // A quoted field that holds line breaks makes one record of lines.
        opened.records = static_cast<int>(source->recordCount());
        opened.fieldList = source->fieldNames();
        opened.source = std::move(source);
    } else if (type == listType::dbase) {
        std::string bytes;
        try {
            // The whole file is read before parsing; a read failure shows the reader's reason.
            bytes = platform::text::readFileBytes(path);
        } catch (const UserError& e) {
            showCouldNotRead(path, e, ui);
            return "";
        }
        try {
            auto source = std::make_unique<DbaseRecordSource>(std::move(bytes), fileNameOf(path));
            // Records longer than 10000 characters are refused, and the list type is cleared.
            if (source->recordLength() > 10000) {
                ui.message(MessageKind::Error, Beep::None,
                           "Sorry, but the records in this file have too many characters for "
                           "Zalvort to handle.");
                list.listFileType.clear();
                return "";
            }
            // checkLayout throws on a bad layout, which is shown by the catch below.
            source->checkLayout();
            opened.records = static_cast<int>(source->announcedRecords());
            opened.fields = static_cast<int>(source->fieldCount());
            // The widths are kept for the field width checks of confirmationMessages.
            list.dbfFieldWidths = source->fieldWidths();
            opened.fieldList = source->descriptorNames();
            opened.source = std::move(source);
        } catch (const UserError& e) {
            ui.show(e);
            return "";
        }
    } else {
        // Access, Access2007 and Excel lists are all opened by context.openWorkbook; a null source
        // ends the run.
        opened.source = context.openWorkbook(state, path, context.commandLine, ui);
        if (!opened.source) return "";
        opened.records = static_cast<int>(opened.source->recordCount());
        opened.fields = static_cast<int>(opened.source->fieldCount());
        opened.fieldList = opened.source->fieldNames();
    }
    // A sheet's name or an unbracketed table name goes into the message, so the person knows which
    // part was empty.
    if (opened.records < 1) {
        ui.message(MessageKind::Error, Beep::Exclamation,
                   noRecordsMessage(path, list.listFileType,
                                    list.listFileType == listType::excel
                                        ? std::string_view(list.listSheetName)
                                        : unbracketedTableName(list.accessTableName)));
        return "";
    }

    // The path goes into the field map record and the checks; the list's name
    // is set only by the reader, once records were read.
    ListInfo opening = list;
    // The copy carries the path, while list.listFileName stays unset until the reader sets it.
    opening.listFileName = path;
    RoleColumns& columns = state.columns;
    // Resets the columns so that nothing from an earlier list survives the guess.
    columns = RoleColumns{};
    const std::vector<std::string> leftAlone =
        guessFieldRoles(list.listFileType, *opened.source, columns);

    const bool keywordRun = context.commandLine.keywordRun();
    const bool idata = context.commandLine.keyword == "IDATA";
    // The guess never gives a field to fill a field of the person's own
    // data; where nobody sees the dialog, the run says which it left alone.
    if (!ui.interactive() && mode == "sort" && tables.value(table::prefs, 2) == "0") {
        // These texts are shown only when no dialog will be seen, in a sort whose results go into
        // the list.
        for (const std::string& text : leftAlone)
            ui.message(MessageKind::Information, Beep::None, text);
    }
    // Boxes are shown normally again from the dialog on.
    readingBoxes.reset();
    TVerifyDlog dialog(*opened.source, opened.fieldList, tables, ui);
    // Memo1 must hold the field map record before FormActivate reads it.
    dialog.Memo1 = fieldMapRecord(opening, opened.records, opened.fields, columns, mode);
    ui.setCursor(Cursor::Arrow);
    // Repeats the dialog until no message stands. A keyword run shows no dialog, so it checks the
    // guessed map once and gives up on any message.
    for (;;) {
        if (!keywordRun) {
            dialog.FormActivate();
            platform::ui::FormResult result = ui.run(dialog);
            dialog.FormClose();
            if (result == platform::ui::FormResult::Cancel) {
                ui.stopped("the " + dialog.title() + " window was cancelled");
                return "";
            }
        }
        // FormClose has written the chosen columns into Memo1. markClearedRoles then adds the
        // roles cleared in this run.
        columns = readFieldMapColumns(dialog.Memo1);
        dialog.markClearedRoles(columns);
        // A keyword run shows no dialog with a Help button to click.
        auto messages =
            confirmationMessages(columns, opening, opened.records, mode, tables, idata,
                                 ui.interactive() && !keywordRun ? nullptr : &context.helpDir);
        for (const auto& m : messages) ui.message(MessageKind::Error, Beep::Hand, m);
        if (messages.empty()) break;
        if (keywordRun) return "";
    }

    // The limit counts records over all lists of the run. With none counted yet, exactly
    // recordLimit records pass, while recordLimit + 1 stop the run and let the list go.
    if (state.counters.recordCount + opened.records >= recordLimit + 1) {
        list.lock.reset();
        ui.message(MessageKind::Information, Beep::Asterisk, limitMessage);
        return "";
    }
    // The count is raised before reading.
    state.counters.recordCount += opened.records;
    ui.setCursor(Cursor::Wait);
    try {
        readRecords(path, opened.records, opened.fields, *opened.source, state, tables, ui,
                    context.progress);
    } catch (const UserError& e) {
        ui.show(e);
        // A failed read keeps no records.
        state.records.reset();
        return "";
    }
    // The summary uses the field list the dialog showed.
    tellWhatWasRead(context, state, opened.fieldList, path);
    return path;
}

}  // namespace zalvort::input
