/*
 * Writes the sort results back into a dBase, Access or Excel list, field by field. writeFieldList
 * drives it: openList opens the list and maps each sorted record to its live row, the role columns
 * to write are settled, fieldListValues turns the presort walk into each record's texts, and
 * findTooWide checks them before putRecordTexts writes anything. A sheet may then have its rows
 * put into presort order, the list is saved and the user is told what to do next. Failures that
 * leave the list unsaved mostly go through fallBack to a separate file; others become a UserError
 * worded by couldNotSave.
 */
#include "zalvort/output/list_write_back.h"

#include <algorithm>

#include "platform/tables/access_writer.h"
#include "platform/tables/dbase_record_source.h"
#include "platform/tables/sheet_writer.h"
#include "platform/text/atomic_file.h"
#include "platform/text/errors.h"
#include "platform/text/replace_file.h"
#include "zalvort/input/column_values.h"
#include "zalvort/input/fill_in_fields.h"
#include "zalvort/input/list_types.h"
#include "zalvort/output/write_back_steps.h"

namespace zalvort::output {

namespace fs = std::filesystem;
using platform::UserError;
using platform::tables::WritableRecordSource;
using platform::ui::Answer;
using platform::ui::Buttons;
using platform::ui::MessageKind;

namespace {

// These four category codes get no endorsement text: fieldListValues clears it, and resultsLeftOut
// neither reports nor asks for an endorsement field.
bool trayedLetters(const std::string& code) {
    return code == "SAL" || code == "SML" || code == "FAL" || code == "PAL";
}

// Looks only at the code's second character; a code shorter than two characters never gets the
// barcode offer.
bool offersBarcodes(const std::string& code) {
    return code.size() > 1 && (code[1] == 'A' || code[1] == 'C');
}

// The cast to unsigned char keeps std::toupper defined for bytes above 127.
std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// The closing words differ only by whether reports were printed in this job.
std::string printSentence(const WriteBackJob& job) {
    return std::string(
               "print your labels or cards or envelopes. They will be printed in the "
               "correct order for bulk mailing") +
           (job.reportsPrinted ? " and will match the reports Zalvort just printed." : ".");
}

// Row 0 of every per-record vector is a filler, so record r sits at index r and recordCount + 1
// slots are needed.
FieldListValues fieldListValues(const WriteBackJob& job, FieldListKind kind, bool headerRecord,
                                const std::string& prefix) {
    const input::RecordLists& records = job.records;
    const std::size_t recordCount = records.records();
    std::vector<bool> eligible(recordCount + 1, true);
    // Marking the header ineligible keeps it out of the walk, out of the unplaced pass and out of
    // presortOrder, so it gets sequence 0 and empty texts.
    if (headerRecord && recordCount >= 1) eligible[1] = false;
    const std::vector<Placement> order =
        presortWalk(job.sortResult, records, job.mailCategoryCode,
                    job.tables.value(table::per, 4) != "f", eligible);

    FieldListValues v;
    v.texts.assign(recordCount + 1, RecordTexts{});
    v.sequence.assign(recordCount + 1, 0);
    const bool clearEndorsement = trayedLetters(job.mailCategoryCode);
    // An Excel cell gets a blank so the cleared endorsement still overwrites what was there; the
    // other kinds get an empty text.
    const std::string cleared = kind == FieldListKind::Excel ? " " : "";
    int lastBundle = -1;
    // Sort values depend only on the bundle, so they are recomputed only when the walk moves to
    // another bundle.
    SortValues values;
    for (const Placement& p : order) {
        if (p.bundle != lastBundle) {
            values = sortValues(job.sortResult, p);
            lastBundle = p.bundle;
        }
        auto r = static_cast<std::size_t>(p.record);
        // Sequence numbers follow walk order from 1; v.placed ends as the count of placed records.
        v.sequence[r] = ++v.placed;
        v.texts[r] = {prefix + zeroPadded(v.placed, input::sequenceWidth), values.tray,
                      values.group, clearEndorsement ? cleared : values.endorsement};
        // presortOrder holds 0-based rows, hence r - 1.
        v.presortOrder.push_back(r - 1);
    }
    int next = v.placed;
    // Records the walk never reached get the rejected values and numbers after the placed ones, in
    // file order. Example: 5 records with 3 placed and records 2 and 4 left out: Access gives both
    // 4, the other kinds give 2 the number 4 and 4 the number 5.
    for (std::size_t r = 1; r <= recordCount; ++r) {
        if (v.sequence[r] != 0 || !eligible[r]) continue;
        // Access gives every record it could not place the same number.
        int number = kind == FieldListKind::Access ? v.placed + 1 : ++next;
        const SortValues none = rejectedValues();
        v.texts[r] = {prefix + zeroPadded(number, input::sequenceWidth), none.tray, none.group,
                      none.endorsement};
        v.presortOrder.push_back(r - 1);
    }
    // A sheet's first row rejected for its ZIP stays on top, as the first line
    // of a text list does; it keeps its number.
    if (kind == FieldListKind::Excel && recordCount >= 1 && eligible[1] &&
        !input::acceptedZip(records.zipList[1])) {
        v.presortOrder.erase(std::find(v.presortOrder.begin(), v.presortOrder.end(), 0));
        v.presortOrder.insert(v.presortOrder.begin(), 0);
    }
    return v;
}

// A negative column means the role was not identified; such a role is left out, and the order of
// the pushes is the write order.
std::vector<RoleField> writtenFields(const input::RoleColumns& c) {
    std::vector<RoleField> fields;
    if (c.sortOrderColumn >= 0) fields.push_back({c.sortOrderColumn, &RecordTexts::sequence});
    if (c.endorsementColumn >= 0)
        fields.push_back({c.endorsementColumn, &RecordTexts::endorsement});
    if (c.trayColumn >= 0) fields.push_back({c.trayColumn, &RecordTexts::tray});
    if (c.groupColumn >= 0) fields.push_back({c.groupColumn, &RecordTexts::group});
    return fields;
}

std::optional<TooWide> findTooWide(const WritableRecordSource& list,
                                   const std::vector<RoleField>& fields,
                                   const FieldListValues& values) {
    const std::vector<std::string> names = list.fieldNames();
    for (const RoleField& f : fields) {
        const auto column = static_cast<std::size_t>(f.column);
        const std::size_t capacity = list.fieldCapacity(column);
        std::size_t widest = 0;
        // Row 0's empty filler takes part but never raises the width; the widest value over all
        // records decides.
        for (const RecordTexts& t : values.texts) widest = std::max(widest, (t.*f.value).size());
        std::string type = list.unwritableType(column);
        // A field whose type takes no text fails even when every value would fit.
        if (widest > capacity || !type.empty()) {
            // When the list has fewer names than columns, the field is named by its 1-based column
            // number.
            return TooWide{column < names.size() ? names[column] : std::to_string(column + 1),
                           capacity, widest, std::move(type)};
        }
    }
    return std::nullopt;
}

void putRecordTexts(WritableRecordSource& list, const std::vector<RoleField>& fields,
                    const FieldListValues& values, const std::vector<std::size_t>& rowOf,
                    const std::function<void(double)>& advance) {
    // values.texts always carries the filler row, so its size less one is the record count.
    const std::size_t recordCount = values.texts.size() - 1;
    for (std::size_t r = 1; r <= recordCount; ++r) {
        const RecordTexts& t = values.texts[r];
        // The header row and nothing else has no sequence text.
        if (!t.sequence.empty() || !t.tray.empty()) {
            for (const RoleField& f : fields)
                list.setField(rowOf[r - 1], static_cast<std::size_t>(f.column), t.*f.value);
        }
        // Progress goes as a fraction of records: after record 50 of 200 it is 0.25.
        if (advance) advance(static_cast<double>(r) / static_cast<double>(recordCount));
    }
}

namespace {

// The list opened for writing, with its record r (from 1) at rowOf[r - 1].
struct OpenedList {
    // Owns the writer; sheet points into it and is set only for Excel.
    std::unique_ptr<WritableRecordSource> list;
    platform::tables::SheetWriter* sheet = nullptr;
    std::vector<std::size_t> rowOf;
    std::string accessTableName;
};

OpenedList openList(const WriteBackJob& job, FieldListKind kind) {
    OpenedList o;
    const fs::path path = job.list.listFileName;
    const std::size_t records = job.records.records();
    if (job.openFieldList) {
        // A job-supplied opener replaces all three kind-specific ones.
        o.list = job.openFieldList(job.list);
    } else if (kind == FieldListKind::Dbase) {
        auto dbase = std::make_unique<platform::tables::DbaseRecordSource>(path);
        dbase->checkLayout();
        o.list = std::move(dbase);
    } else if (kind == FieldListKind::Access) {
        auto access = std::make_unique<platform::tables::AccessTableWriter>(
            path, static_cast<std::size_t>(std::max(job.list.accessTableIndex, 0)));
        o.accessTableName = access->tableName();
        o.list = std::move(access);
    } else {
        o.list = platform::tables::openSheetWriter(
            path, static_cast<std::size_t>(std::max(job.list.listSheetIndex, 0)));
    }
    // The writer is handed listUnchanged(job.list) before it can replace the file.
    o.list->setBeforeReplace(listUnchanged(job.list));
    if (kind == FieldListKind::Excel)
        o.sheet = dynamic_cast<platform::tables::SheetWriter*>(o.list.get());
    // The lists' record r is the r-th live record: deleted dBase records were
    // never read and stay as they are.
    for (std::size_t i = 0; i < o.list->recordCount() && o.rowOf.size() < records; ++i)
        if (!o.list->deleted(i)) o.rowOf.push_back(i);
    // Fewer live records than were sorted means the file no longer matches the result, so nothing
    // is written.
    if (o.rowOf.size() != records) {
        throw UserError("the file now holds " + std::to_string(o.rowOf.size()) +
                        " records, not the " + std::to_string(records) +
                        " that were sorted; it was changed after it was read.");
    }
    // For Access the writer's own table name is kept; otherwise the job's stored name is used
    // without brackets.
    if (o.accessTableName.empty())
        o.accessTableName = input::unbracketedTableName(job.list.accessTableName);
    return o;
}

// The guess at a cause is for a failure that gave none.
std::string couldNotSave(const std::string& fileName, const std::string& why) {
    std::string text =
        "Sorry, Zalvort could not save the sorting information in the file " + fileName +
        (why.empty() ? ". It may be open in another application, locked or marked read-only."
                     : ".") +
        " You may correct the problem and re-sort the file.";
    // A given cause is appended after a blank line, below the general advice.
    if (!why.empty()) text += "\n\n" + why;
    return text;
}

std::optional<fs::path> fallBack(WriteBackJob& job, platform::ui::Ui& ui, const std::string& why) {
    // The list stays as it was, and is free from here.
    job.fellBack = true;
    // Whatever writeSeparateFileInstead returns is this job's result.
    return writeSeparateFileInstead(
        job, ui, MessageKind::Warning,
        why + " The sorting information goes into a separate file instead.");
}

std::string tooWideText(const TooWide& w) {
    // A type that takes no text is reported in place of any width.
    if (!w.type.empty())
        return "The field " + w.field + " is of the type " + w.type +
               ", which cannot hold the sorting information. The list was left as it was.";
    return "The field " + w.field + " holds " + std::to_string(w.capacity) +
           " characters, but the sorting information needs " + std::to_string(w.needed) +
           ". The list was left as it was.";
}

// "A, B and C".
std::string inWords(const std::vector<std::string>& names) {
    std::string text;
    // Two names give "A and B", one gives it alone, none give "".
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return text;
}

// What a list of this kind calls itself and its fields, in the words of the
// sentences below.
struct KindWords {
    std::string_view list;   // "worksheet"
    std::string_view field;  // "column"
    std::string_view added;  // "a column", "a text field"
};
KindWords kindWords(FieldListKind kind) {
    switch (kind) {
        case FieldListKind::Excel:
            return {"worksheet", "column", "a column"};
        case FieldListKind::Access:
            return {"table", "field", "a text field"};
        case FieldListKind::Dbase:
            // dBase breaks out to the return below the switch, which holds its words.
            break;
    }
    return {"file", "field", "a character field"};
}

}  // namespace

std::optional<ResultsLeftOut> resultsLeftOut(FieldListKind kind,
                                             const std::vector<RoleField>& fields, bool reordered,
                                             const std::string& sortFieldName,
                                             const std::string& mailCategoryCode) {
    // A role counts as written when some written field carries that member of RecordTexts.
    auto has = [&](std::string RecordTexts::*value) {
        return std::any_of(fields.begin(), fields.end(),
                           [&](const RoleField& f) { return f.value == value; });
    };
    const bool tray = has(&RecordTexts::tray);
    const bool group = has(&RecordTexts::group);
    // With both tray and bundle fields written there is nothing to report.
    if (tray && group) return std::nullopt;
    // Trayed letters carry no endorsement line: no field is asked for it.
    const bool lines = !trayedLetters(mailCategoryCode);
    const bool endorsement = lines && has(&RecordTexts::endorsement);
    const KindWords words = kindWords(kind);

    std::vector<std::string> written;
    if (tray) written.push_back("the tray numbers");
    if (group) written.push_back("the bundle numbers");
    if (endorsement) written.push_back("the endorsement lines");
    ResultsLeftOut left;
    // written.empty() means only the sort order went in, and the singular verb follows.
    if (written.empty()) {
        left.written = "the presort order alone was";
    } else {
        written.insert(written.begin(), "the presort order");
        left.written = inWords(written) + " were";
    }
    const std::string numbered =
        "sequence numbers in the " + std::string(words.field) + " \"" + sortFieldName + "\"";
    // A reordered sheet may have no sort field; the sequence clause is added only when one was
    // named.
    if (reordered)
        left.how = sortFieldName.empty() ? "its rows put into that order"
                                         : "its rows put into that order, with " + numbered;
    else
        left.how = "as " + numbered;

    // The fields to add, named as the opener finds them again, as wide as
    // what is written there; a dBase field's name holds at most ten
    // characters, so the endorsement's is OEL there.
    auto lacks = [&](const input::FillInRole& role) {
        // Each lambda tests which role the entry is by its member pointer into RoleColumns.
        if (role.column == &input::RoleColumns::trayColumn) return !tray;
        if (role.column == &input::RoleColumns::groupColumn) return !group;
        if (role.column == &input::RoleColumns::endorsementColumn) return lines && !endorsement;
        return false;  // the sort order, which these lists always get
    };
    std::vector<std::string> add;
    for (const input::FillInRole& role : input::fillInRoles) {
        if (!lacks(role)) continue;
        std::string name(role.name);
        if (kind == FieldListKind::Dbase) {
            if (role.column == &input::RoleColumns::endorsementColumn) name = "oel";
            // dBase names are upper-cased and given the role's minimum width, since such a field
            // is added with a set size.
            name = upper(name) + " of at least " + std::to_string(role.width) + " characters";
        } else {
            // Other kinds only capitalise the first letter.
            name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
        }
        // Only the first field named carries the kind's article ("a column", "a text field"); the
        // rest read "one named ...".
        add.push_back((add.empty() ? std::string(words.added) : "one") + " named " + name);
    }
    // tray and group are not both true here, so when the tray is present it is the bundle numbers
    // that are missing.
    const std::string missing = !tray && !group ? "The tray and bundle numbers"
                                : !tray         ? "The tray numbers"
                                                : "The bundle numbers";
    left.advice = missing + " are on the reports alone: to have them written into the " +
                  std::string(words.list) + ", add to it " + inWords(add) + ", then sort it again.";
    return left;
}

namespace {

std::string notReorderedText(const std::string& sheet, const std::string& fileName,
                             std::string why) {
    while (!why.empty() && (why.back() == '.' || why.back() == ' ')) why.pop_back();
    return "Zalvort could not put the rows of the worksheet \"" + sheet + "\" in " + fileName +
           " into presort order: " + why + ". The list was left as it was.";
}

}  // namespace

std::optional<fs::path> writeFieldList(WriteBackJob& job, platform::ui::Ui& ui,
                                       FieldListKind kind) {
    const fs::path path = job.list.listFileName;
    const std::string fileName = path.filename().string();
    const std::string& code = job.mailCategoryCode;

    // A list the user may not change is refused before any work.
    OpenedList opened;
    try {
        // checkReplaceable and openList share this try, so either failure takes the same paths
        // below.
        platform::text::checkReplaceable(path);
        opened = openList(job, kind);
    } catch (const platform::tables::WorkbookNotWritable& e) {
        // No way to write this workbook here: the results go where they can,
        // unless they no longer belong to the list there.
        platform::text::throwIfChanged(job.list.lock.get());
        return fallBack(job, ui, e.what());
    } catch (const UserError& e) {
        platform::text::throwIfChanged(job.list.lock.get());
        // Access lists fall back to a separate file; the other kinds stop with the save message.
        if (kind == FieldListKind::Access) return fallBack(job, ui, e.what());
        throw UserError(couldNotSave(fileName, e.what()), platform::Beep::Exclamation);
    }
    WritableRecordSource& list = *opened.list;

    ProgressSteps progress(ui,
                           kind == FieldListKind::Excel ? "Sorted File" : "Sorting Information");
    bool headerRow = false;
    bool large = false;
    if (kind == FieldListKind::Excel) {
        std::string ext = upper(path.extension().string());
        // An .XLS sheet of 32768 or more records is still written but never reordered.
        large = ext == ".XLS" && job.records.records() >= 32768;
        headerRow = input::sheetHeaderRow(list, job.columns);
    }
    // Passed to withOwnColumns; a column counts when firstRecordNotWritten says false for its
    // first record, which is row 1 under a header row.
    auto holdsOnly = [&](int column, int input::RoleColumns::*role) {
        const std::size_t first = headerRow ? 1 : 0;
        return !input::firstRecordNotWritten(
            list, static_cast<std::size_t>(column), first,
            input::writtenInField(role, list, job.list.listFileType, first, column));
    };
    // A sheet without a header row has no names: its first row is a record.
    input::RoleColumns columns =
        kind == FieldListKind::Excel && !headerRow
            ? job.columns
            : withOwnColumns(job.columns, list.fieldNames(), list.fieldCount(), holdsOnly);
    // The prefix is taken from the sheet only when a header row and a sort column both exist;
    // otherwise sort values carry none.
    std::string prefix;
    if (headerRow && columns.sortOrderColumn >= 0)
        prefix = input::sheetSortPrefix(list, columns.sortOrderColumn);
    const FieldListValues values = fieldListValues(job, kind, headerRow, prefix);
    // A field found by its name that cannot hold the values is left alone: the
    // user never asked for it.
    const std::vector<RoleField> asked = writtenFields(job.columns);
    std::vector<RoleField> fields;
    // Columns the user chose always stay, and a value too wide for them causes a fallback below; a
    // column found only by name is dropped.
    for (const RoleField& f : writtenFields(columns)) {
        const bool byName = std::none_of(asked.begin(), asked.end(),
                                         [&](const RoleField& a) { return a.column == f.column; });
        if (byName && findTooWide(list, {f}, values)) {
            // Dropping the sort column this way also clears sortOrderColumn, so the messages below
            // name no field for it.
            if (f.value == &RecordTexts::sequence) columns.sortOrderColumn = -1;
            continue;
        }
        fields.push_back(f);
    }

    // A value the field cannot hold is found before anything is written.
    if (auto tooWide = findTooWide(list, fields, values))
        return fallBack(job, ui, tooWideText(*tooWide));

    bool reordered = false;
    try {
        putRecordTexts(list, fields, values, opened.rowOf, [&](double f) {
            // For Excel, writing fills the first half of the progress bar and reordering the rest.
            progress.advance(kind == FieldListKind::Excel ? f * 0.5 : f);
        });
        if (kind == FieldListKind::Excel && !large && opened.sheet) {
            const std::size_t first = headerRow ? 1 : 0;
            // The copy is passed because reorderRows takes the order as a non-const vector.
            std::vector<std::size_t> order = values.presortOrder;
            try {
                opened.sheet->reorderRows(first, order);
                reordered = true;
            } catch (const UserError& e) {
                // A sheet left in its old order would be printed from as if it
                // were sorted: the workbook stays as it was, and the presort
                // goes where the person can use it.
                return fallBack(job, ui,
                                notReorderedText(job.list.listSheetName, fileName, e.what()));
            }
        }
        progress.advance(1.0);
        list.save();
        // Saved: the list is free before the closing message is read.
        job.list.lock.reset();
    } catch (const platform::text::ListChanged&) {
        // A list found changed propagates as it is and is not reworded as a save failure.
        throw;
    } catch (const platform::text::ChangeNotPutBack&) {
        // The list holds the results and the other program's version is
        // kept beside it: its own words say so.
        throw;
    } catch (const UserError& e) {
        platform::text::throwIfChanged(job.list.lock.get());
        // Same handling as for opening: Access falls back, the others stop with the save message.
        if (kind == FieldListKind::Access) return fallBack(job, ui, e.what());
        throw UserError(couldNotSave(fileName, e.what()), platform::Beep::Exclamation);
    }

    const std::string q = "\"";
    const std::vector<std::string> names = list.fieldNames();
    // -1 or a column past the names yields "".
    auto nameAt = [&](int column) {
        return column >= 0 && static_cast<std::size_t>(column) < names.size()
                   ? names[static_cast<std::size_t>(column)]
                   : std::string();
    };
    const std::optional<ResultsLeftOut> leftOut =
        resultsLeftOut(kind, fields, reordered, nameAt(columns.sortOrderColumn), code);
    // The leftover advice is kept on the job even when no message follows.
    if (leftOut) job.leftOut = *leftOut;
    // Started with arguments, the job returns the path without showing any message.
    if (job.startedWithArguments) return path;
    std::string text;
    std::string offer;
    platform::Beep beep = platform::Beep::None;
    if (kind == FieldListKind::Access) {
        text = "Zalvort has saved sorting information in the table named " + q +
               opened.accessTableName + q +
               ". Using Access (or other software that created your Access file), you should now "
               "sort the table in a-z order based on the field named " +
               q + nameAt(columns.sortOrderColumn) + q + ". Use that same software to " +
               printSentence(job);
        offer = " Before you sort and print, would you like to add barcodes to this file?";
    } else if (kind == FieldListKind::Dbase) {
        std::string field;
        if (columns.sortOrderColumn >= 0) {
            // dBase uses the raw 11-byte descriptor name with spaces and NULs taken out; other
            // record sources fall back to nameAt.
            auto* dbase = dynamic_cast<platform::tables::DbaseRecordSource*>(&list);
            std::string raw =
                dbase ? dbase->descriptorName11(static_cast<std::size_t>(columns.sortOrderColumn))
                      : nameAt(columns.sortOrderColumn);
            for (char c : raw)
                if (c != ' ' && c != '\0') field += c;
        }
        text = "Zalvort has saved sorting information in the file named " + q + fileName + q +
               ". Using your mailing list software, you should now sort " + q + fileName + q +
               " in ascending order based on the field named " + q + field + q +
               ". Use that same software to " + printSentence(job);
        offer = " Before you do, would you like to add barcodes to this file?";
    } else {
        if (reordered) {
            text = "Zalvort has sorted the worksheet named " + q + job.list.listSheetName + q +
                   ". You can now use that worksheet for a mail merge in Word to " +
                   printSentence(job);
        } else {
            std::string heading;
            // The heading is read from the sort column's first row, and only when the list has a
            // row.
            if (columns.sortOrderColumn >= 0 && list.recordCount() > 0)
                heading = list.field(0, static_cast<std::size_t>(columns.sortOrderColumn));
            text = "Zalvort has saved sorting information in the worksheet named " + q +
                   job.list.listSheetName + q +
                   ". Using Excel, you should now sort the table in ascending order based on the "
                   "field named " +
                   q + heading + q + ". You can then use that file for a mail merge in Word to " +
                   printSentence(job);
        }
        offer = " Before you do that, would you like to add barcodes to this worksheet?";
        beep = platform::Beep::Asterisk;
    }
    // The advice about missing tray or bundle fields follows the instructions in every kind's
    // message.
    if (leftOut) text += " " + leftOut->advice;
    // Without the barcode offer the message is only shown; for Excel it comes with an Asterisk
    // beep.
    if (!offersBarcodes(code)) {
        ui.informDone(MessageKind::Information, beep, text);
        return path;
    }
    // The question defaults to No; a Yes starts barcoding only when the job supplies
    // offerBarcoding.
    if (ui.message(MessageKind::Information, platform::Beep::Asterisk, text + offer, Buttons::YesNo,
                   Answer::No) == Answer::Yes &&
        job.offerBarcoding)
        job.offerBarcoding(job.list.listFileName);
    return path;
}

}  // namespace zalvort::output
