#include "zalvort/output/write_back.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#include "platform/shell/folders.h"
#include "platform/tables/line_splice.h"
#include "platform/tables/split_record.h"
#include "platform/text/atomic_file.h"
#include "platform/text/list_lock.h"
#include "platform/text/numbers.h"
#include "platform/text/replace_file.h"
#include "platform/text/text_list.h"
#include "platform/ui/list_hold.h"
#include "zalvort/input/column_values.h"
#include "zalvort/input/fill_in_fields.h"
#include "zalvort/input/list_types.h"
#include "zalvort/input/read_summary.h"
#include "zalvort/output/list_write_back.h"
#include "zalvort/output/pave_result.h"
#include "zalvort/output/write_back_steps.h"
#include "zalvort/presort/sort_result_index.h"
#include "zalvort/settings/table_registry.h"

namespace zalvort::output {

namespace {

using presort::SortResult;

}  // namespace

std::string zeroPadded(long long value, int width) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), '0');
    return value < 0 ? "-" + digits : digits;
}

std::string paddedEndorsement(const std::string& labelLine) {
    const auto width = static_cast<std::size_t>(input::endorsementWidth);
    if (labelLine.empty()) return "";
    if (labelLine.size() >= width) return labelLine;
    return std::string(width - labelLine.size(), '*') + labelLine;
}

SortValues sortValues(const SortResult& sortResult, const Placement& p) {
    return {zeroPadded(p.container, input::numberWidth), zeroPadded(p.bundle, input::numberWidth),
            paddedEndorsement(sortResult.bundleLabelLine.at(static_cast<std::size_t>(p.bundle)))};
}

SortValues rejectedValues() {
    return {zeroPadded(0, input::numberWidth), zeroPadded(0, input::numberWidth), ""};
}

std::vector<Placement> presortWalk(const SortResult& sr, const input::RecordLists& records,
                                   std::string_view code, bool inCountyPrices,
                                   const std::vector<bool>& eligible) {
    const bool coSacked = code == "SCOF" || code == "PCOF";
    const bool inCountyFirst = !code.empty() && code[0] == 'P' && inCountyPrices;
    const std::size_t recordCount = records.records();

    // Records by the zip group key they can fill, in file order.
    struct Candidates {
        std::vector<int> all, inCounty;
        std::size_t nextAll = 0, nextInCounty = 0;
    };
    std::unordered_map<long long, Candidates> byKey;
    for (std::size_t r = 1; r <= recordCount; ++r) {
        std::int32_t zip = records.zipList[r];
        if (zip <= -100000 || (r < eligible.size() && !eligible[r])) continue;
        long long key = coSacked ? zip : std::llabs(zip);
        Candidates& c = byKey[key];
        c.all.push_back(static_cast<int>(r));
        if (records.inCountyList[r]) c.inCounty.push_back(static_cast<int>(r));
    }

    const presort::SortResultIndex index(sr);

    std::vector<bool> taken(recordCount + 1, false);
    std::vector<Placement> order;
    order.reserve(recordCount);
    auto takeNext = [&](const std::vector<int>& list, std::size_t& next) -> int {
        while (next < list.size() && taken[static_cast<std::size_t>(list[next])]) ++next;
        return next < list.size() ? list[next++] : 0;
    };
    for (int c = 1; c <= index.containerRows(); ++c) {
        for (int b : index.bundlesOfContainer(c)) {
            for (int g : index.zipGroupsOfBundle(b)) {
                long long zip = std::llabs(sr.zipGroupZip[static_cast<std::size_t>(g)]);
                long long key =
                    coSacked && sr.bundleNonbarcoded[static_cast<std::size_t>(b)] ? -zip : zip;
                auto it = byKey.find(key);
                if (it == byKey.end()) continue;
                Candidates& cands = it->second;
                const int pieces = sr.zipGroupPieces[static_cast<std::size_t>(g)];
                const int inCounty = sr.zipGroupInCounty[static_cast<std::size_t>(g)];
                int count = 0;
                auto place = [&](int r) {
                    taken[static_cast<std::size_t>(r)] = true;
                    order.push_back({r, c, b, g});
                    ++count;
                };
                if (inCountyFirst && inCounty > 0) {
                    while (count < inCounty && count < pieces) {
                        int r = takeNext(cands.inCounty, cands.nextInCounty);
                        if (!r) break;
                        place(r);
                    }
                    // Too few in-county records: the group takes no others.
                    if (count < inCounty && count < pieces) continue;
                }
                while (count < pieces) {
                    int r = takeNext(cands.all, cands.nextAll);
                    if (!r) break;
                    place(r);
                }
            }
        }
    }
    return order;
}

namespace {

// The values of a record as the line splice takes them, in the order the list
// receives them: tray, group, endorsement.
std::vector<platform::tables::ColumnValue> columnValues(const input::RoleColumns& columns,
                                                        const SortValues& values) {
    return {{columns.trayColumn, values.tray},
            {columns.groupColumn, values.group},
            {columns.endorsementColumn, values.endorsement}};
}

}  // namespace

input::RoleColumns withOwnColumns(const input::RoleColumns& columns,
                                  const std::vector<std::string>& fieldNames,
                                  std::size_t fieldCount, const ColumnScan& holdsOnly) {
    using input::RoleColumns;
    RoleColumns found = columns;
    auto playsARole = [&](int field) {
        const RoleColumns& c = found;
        for (int column : {c.zipColumn, c.zip5Column, c.zip4Column, c.cityColumn, c.stateColumn,
                           c.cityStateColumn, c.countyColumn, c.sortOrderColumn, c.trayColumn,
                           c.groupColumn, c.endorsementColumn})
            if (column == field) return true;
        return false;
    };
    for (const input::FillInRole& o : input::fillInRoles) {
        if (found.*o.column != -1 || found.*o.cleared) continue;
        // Only a field under the name is scanned, and only until a value
        // tells it is not the program's.
        found.*o.column = input::addedColumn(fieldNames, fieldCount, o.name, [&](int field) {
            return playsARole(field) || !holdsOnly(field, o.column);
        });
    }
    return found;
}

std::vector<AddedColumn> addedColumns(const input::RoleColumns& columns,
                                      const std::vector<std::string>& fieldNames) {
    std::vector<AddedColumn> added;
    for (int input::RoleColumns::*role :
         {&input::RoleColumns::trayColumn, &input::RoleColumns::groupColumn,
          &input::RoleColumns::endorsementColumn}) {
        if (columns.*role != -1) continue;
        for (const input::FillInRole& o : input::fillInRoles)
            if (o.column == role)
                added.push_back({o.name, input::freeColumnName(fieldNames, o.name), o.value});
    }
    return added;
}

std::string rewriteLine(std::string_view line, std::string_view type, int fieldCount,
                        const input::RoleColumns& columns, const SortValues& values) {
    return platform::tables::spliceLine(
        platform::tables::spliceWayOf(type, static_cast<std::size_t>(std::max(fieldCount, 0))),
        line, columnValues(columns, values));
}

std::string rewriteHeader(std::string_view header, std::string_view type,
                          const std::vector<AddedColumn>& added) {
    std::vector<std::string_view> names;
    for (const AddedColumn& a : added) names.emplace_back(a.name);
    return platform::tables::headerWithNames(header, type, names);
}

namespace {

bool inCountyPricesOn(const WriteBackJob& job) {
    return job.tables.value(table::per, 4) != "f";
}

// The field names of a Merge or Bar list's header line; none for the others.
std::vector<std::string> textListNames(const WriteBackJob& job) {
    const std::string& type = job.list.listFileType;
    std::vector<std::string> names;
    if (type != "Ascii Merge" && type != "Ascii Bar-Delimited") return names;
    const auto fieldCount = static_cast<std::size_t>(std::max(job.fieldCount, 0));
    platform::tables::splitRecord(platform::tables::splitWayOf(type), fieldCount,
                                  job.list.listHeaderLine, names);
    return names;
}

// The role columns of a text list with the columns an earlier write-back added
// to it: only a Merge or Bar list has a header line to name them.
input::RoleColumns textListColumns(const WriteBackJob& job, const std::vector<std::string>& names) {
    const std::string& type = job.list.listFileType;
    if (names.empty()) return job.columns;
    const auto fieldCount = static_cast<std::size_t>(std::max(job.fieldCount, 0));
    const platform::tables::SplitWay way = platform::tables::splitWayOf(type);
    const std::vector<std::string>& lines = job.records.rawLineList;
    std::vector<platform::tables::FieldSpan> spans;
    auto holdsOnly = [&](int column, int input::RoleColumns::*role) {
        const auto at = static_cast<std::size_t>(column);
        const input::WrittenValues written = input::writtenForRole(role, job.records.records());
        for (std::size_t r = 1; r < lines.size(); ++r) {
            // A line of other fields holds the person's values anywhere, and
            // nothing is written into it.
            if (lines[r].empty() || input::fieldCountDiffers(job.records, r)) continue;
            platform::tables::fieldSpans(way, fieldCount, lines[r], spans);
            if (at < spans.size() &&
                !written.couldHaveWritten(platform::tables::fieldValue(lines[r], spans[at]), false))
                return false;
        }
        return true;
    };
    return withOwnColumns(job.columns, names, fieldCount, holdsOnly);
}

}  // namespace

std::string rewrittenList(WriteBackJob& job, std::string* fault) {
    const input::RecordLists& records = job.records;
    const std::size_t recordCount = records.records();
    std::vector<bool> eligible(recordCount + 1, false);
    std::size_t toWrite = 0;
    for (std::size_t r = 1; r <= recordCount && r < records.rawLineList.size(); ++r) {
        eligible[r] = !records.rawLineList[r].empty();
        toWrite += eligible[r];
    }
    const std::vector<Placement> order =
        presortWalk(job.sortResult, records, job.mailCategoryCode, inCountyPricesOn(job), eligible);

    const std::string& type = job.list.listFileType;
    const platform::tables::SpliceWay way =
        platform::tables::spliceWayOf(type, static_cast<std::size_t>(std::max(job.fieldCount, 0)));
    const std::vector<std::string> names = textListNames(job);
    const input::RoleColumns columns = textListColumns(job, names);
    std::string out;
    std::size_t size = job.list.utf8Mark ? 3 : 0;
    for (const auto& line : records.rawLineList) size += line.size() + 40;
    out.reserve(size + job.list.listHeaderLine.size() + 64);
    // A byte order mark is no character of the list: it stays in front.
    if (job.list.utf8Mark) out += "\xEF\xBB\xBF";
    if (type == "Ascii Merge" || type == "Ascii Bar-Delimited") {
        const std::vector<AddedColumn> added = addedColumns(columns, names);
        job.renamed.clear();
        for (const AddedColumn& a : added)
            if (a.name != a.base) job.renamed.push_back(a);
        out += rewriteHeader(job.list.listHeaderLine, type, added);
        out += job.list.listLineEnd;
    }
    std::vector<platform::tables::FieldSpan> spans;
    std::size_t written = 0;
    auto write = [&](std::size_t r, const std::vector<platform::tables::ColumnValue>& values) {
        const std::string& line = records.rawLineList[r];
        const std::size_t start = out.size();
        // A line of more or fewer fields than the list's would get the values
        // among the person's: it stays as it was.
        const bool asRead = input::fieldCountDiffers(records, r);
        if (asRead)
            out += line;
        else
            platform::tables::appendSplicedLine(out, way, line, values, spans);
        if (fault && fault->empty() && !asRead) {
            if (auto why = platform::tables::spliceFault(
                    way, line, std::string_view(out).substr(start), values)) {
                *fault = "record " + std::to_string(r) + ": " + *why;
            }
        }
        // Each line ends as it did in the list read.
        const auto own = r < records.lineEndList.size() ? records.lineEndList[r]
                                                        : platform::tables::LineEnd::None;
        out += platform::tables::rewrittenLineEnd(platform::tables::lineEndText(own),
                                                  job.list.listLineEnd, ++written == toWrite,
                                                  job.list.endsWithoutLineEnd);
    };
    std::vector<bool> done(recordCount + 1, false);
    const auto rejected = columnValues(columns, rejectedValues());
    // The first line of a list without a header line, rejected for its ZIP,
    // stays the list's first line: it is often the line of field names. Such a
    // line keeps its own names in the role columns, while the columns added to
    // every record get the values of a record left out, so that its field count
    // stays that of the records under it.
    if (!input::hasHeaderLine(type) && recordCount >= 1 && eligible[1] &&
        !input::acceptedZip(records.zipList[1])) {
        std::vector<std::string> first;
        platform::tables::splitRecord(way.way, way.fieldCount, records.rawLineList[1], first);
        const bool names = input::firstRecordNamesFields(
            columns, [&](std::size_t c) { return c < first.size() ? first[c] : std::string(); });
        std::vector<platform::tables::ColumnValue> kept;
        for (const auto& v : rejected)
            if (!names || v.column < 0 || static_cast<std::size_t>(v.column) >= way.fieldCount)
                kept.push_back(v);
        write(1, kept);
        done[1] = true;
    }
    std::vector<platform::tables::ColumnValue> values;
    int lastBundle = -1;
    for (const Placement& p : order) {
        // The records of one bundle come together: its values are made once.
        if (p.bundle != lastBundle) {
            values = columnValues(columns, sortValues(job.sortResult, p));
            lastBundle = p.bundle;
        }
        write(static_cast<std::size_t>(p.record), values);
        done[static_cast<std::size_t>(p.record)] = true;
    }
    // Rejected records, and any the presort left unplaced, follow in file order.
    for (std::size_t r = 1; r <= recordCount; ++r) {
        if (!eligible[r] || done[r]) continue;
        write(r, rejected);
    }
    return out;
}

std::string sortInformationText(const WriteBackJob& job) {
    const SortResult& sr = job.sortResult;
    const input::RecordLists& records = job.records;
    const bool comma = job.tables.value(table::prefs, 4) == "0";
    const std::string& code = job.mailCategoryCode;
    const bool noEndorsement = code == "SAL" || code == "FAL" || code == "PAL" || code == "SML";

    // The zip groups of each ZIP value, in order, with the counts they have left.
    std::unordered_map<long long, std::vector<int>> groupsByZip;
    std::vector<int> pieces(sr.zipGroupPieces.begin(), sr.zipGroupPieces.end());
    std::vector<int> inCounty(sr.zipGroupInCounty.begin(), sr.zipGroupInCounty.end());
    for (int g = 1; g <= sr.zipGroupCount; ++g) {
        // A zip group in no bundle places nobody: its records count as rejected.
        if (sr.zipGroupBundle[static_cast<std::size_t>(g)] <= 0) continue;
        groupsByZip[sr.zipGroupZip[static_cast<std::size_t>(g)]].push_back(g);
    }

    auto line = [&](const std::string& tray, const std::string& group, const std::string& zipGroup,
                    const std::string& endorsement) {
        if (comma)
            return "\"" + tray + "\",\"" + group + "\",\"" + zipGroup + "\",\"" + endorsement +
                   "\"\r\n";
        return tray + "\t" + group + "\t" + zipGroup + "\t" + endorsement + "\r\n";
    };
    std::string out;
    out.reserve(records.records() * 48);
    for (std::size_t r = 1; r <= records.records(); ++r) {
        std::int32_t zip = records.zipList[r];
        int found = 0;
        if (zip > -100000) {
            auto it = groupsByZip.find(zip % 100000);
            if (it != groupsByZip.end()) {
                const bool here = records.inCountyList[r];
                for (int g : it->second) {
                    auto gi = static_cast<std::size_t>(g);
                    if (pieces[gi] <= 0) continue;
                    if (here ? inCounty[gi] > 0 : inCounty[gi] < pieces[gi]) {
                        found = g;
                        --pieces[gi];
                        if (here) --inCounty[gi];
                        break;
                    }
                }
            }
        }
        if (!found) {
            out += line("00000", "00000", "00000", "");
            continue;
        }
        int bundle = sr.zipGroupBundle[static_cast<std::size_t>(found)];
        std::string endorsement =
            noEndorsement ? ""
                          : paddedEndorsement(sr.bundleLabelLine[static_cast<std::size_t>(bundle)]);
        out += line(zeroPadded(sr.bundleContainer[static_cast<std::size_t>(bundle)], 5),
                    zeroPadded(bundle, 5), zeroPadded(found, 5), endorsement);
    }
    return out;
}

std::vector<std::string> barcodingArguments(const input::ListInfo& list) {
    std::vector<std::string> args{list.listFileName};
    if (list.listFileType.find("Excel") != std::string::npos && !list.listSheetName.empty()) {
        args.push_back("IDATA");
        // lumatag refuses a sheet name that reads as an option, and would end
        // unseen: without the name its sheet picker asks for the sheet.
        if (!platform::shell::readsAsOption(list.listSheetName)) args.push_back(list.listSheetName);
    }
    return args;
}

using platform::ui::Answer;
using platform::ui::Buttons;
using platform::ui::MessageKind;

platform::text::ReplaceGuard listUnchanged(const input::ListInfo& list) {
    if (!list.lock) return {};
    return list.lock->beforeReplace();
}

std::optional<std::filesystem::path> writeSeparateFile(WriteBackJob& job, platform::ui::Ui& ui) {
    ProgressSteps progress(ui, "Sort Order and Endorsements");
    std::filesystem::path path = job.homeDir / "ZvSort1.txt";
    if (job.tables.value(table::prefs, 3) == "1") {
        // The chooser starts beside the list, where the mailer keeps its files.
        const std::filesystem::path listFolder =
            std::filesystem::path(job.list.listFileName).parent_path();
        platform::ui::FileChoice choice{
            "Choose or name a file for the sorting information", "text files (*.txt)",
            (listFolder.empty() ? job.homeDir : listFolder).string(), "ZvSort1.txt", ""};
        if (auto chosen = ui.chooseSaveFile(choice)) {
            path = *chosen;
            if (!path.has_extension()) path += ".txt";
        }
    }
    try {
        // Another run may write the same file: the one that finds it changed
        // while it worked writes nothing.
        const auto hold = platform::ui::holdForWriting(ui, path, input::sortingHolder());
        std::string text = sortInformationText(job);
        progress.advance(1.0);
        platform::text::writeFileAtomically(path, text, hold.beforeReplace());
    } catch (const platform::text::ListChanged& e) {
        job.list.lock.reset();
        ui.show(e);
        return std::nullopt;
    } catch (const platform::text::ChangeNotPutBack& e) {
        job.list.lock.reset();
        ui.show(e);
        return std::nullopt;
    } catch (const platform::text::ListBusy& e) {
        job.list.lock.reset();
        ui.show(e);
        return std::nullopt;
    } catch (const platform::UserError& e) {
        job.list.lock.reset();
        // The cause (a full disk, a folder that cannot be written) is what
        // the person must mend.
        ui.message(MessageKind::Error, platform::Beep::Exclamation,
                   std::string("Zalvort could not create this output file. ") + e.what());
        return std::nullopt;
    }
    // This run writes nothing more: the list is free for other programs
    // while the person reads what follows.
    job.list.lock.reset();
    if (!job.startedWithArguments) {
        std::string text =
            "Zalvort has saved sorting information in the file \"" + path.string() + "\".";
        if (const std::string leftOut = input::fieldCountDiffersSentence(job.list, job.records);
            !leftOut.empty())
            text += " " + leftOut;
        ui.informDone(MessageKind::Information, platform::Beep::Asterisk, text);
    }
    return path;
}

std::optional<std::filesystem::path> writeSeparateFileInstead(WriteBackJob& job,
                                                              platform::ui::Ui& ui,
                                                              MessageKind kind,
                                                              const std::string& why) {
    job.list.lock.reset();
    // The person is told where the results go, as well as why; a file still
    // to be chosen is named in the box that tells it was written.
    const bool chosen = job.tables.value(table::prefs, 3) == "1";
    const std::string where =
        chosen && ui.interactive()
            ? why + " You choose that file next."
            : why + " That file is " + (job.homeDir / "ZvSort1.txt").string() + ".";
    if (chosen) {
        ui.message(kind, platform::Beep::Exclamation, where);
        return writeSeparateFile(job, ui);
    }
    std::optional<std::filesystem::path> file;
    {
        // The boxes of finished work, this one among them, wait for the
        // file: a person who reads them finds it written.
        const auto held = ui.holdBackInforming();
        const auto asDone = ui.treatBoxesAsDone();
        ui.message(kind, platform::Beep::Exclamation, where);
        file = writeSeparateFile(job, ui);
    }
    ui.showHeldBack();
    return file;
}

void closingMessage(WriteBackJob& job, platform::ui::Ui& ui) {
    if (job.startedWithArguments) return;
    const std::string name = std::filesystem::path(job.list.listFileName).filename().string();
    std::string text = "Zalvort has sorted the file named \"" + name + "\". ";
    if (const std::string leftOut = input::fieldCountDiffersSentence(job.list, job.records);
        !leftOut.empty())
        text += leftOut + " ";
    text += "You can now use that file for a mail merge in Word to " + printSentence(job);
    const std::string barcoding = job.tables.value(table::mailtype, 11);
    const std::string& code = job.mailCategoryCode;
    const double weight = pieceOunces(job.tables.list(table::mailtype));
    bool offer =
        (barcoding == "0" || barcoding == "2") && code != "SMP" && (code != "SMKP" || weight < 6.0);
    if (!offer) {
        ui.informDone(MessageKind::Information, platform::Beep::None, text);
        return;
    }
    text += " Before you do, would you like to add barcodes to the file?";
    if (ui.message(MessageKind::Information, platform::Beep::Asterisk, text, Buttons::YesNo,
                   Answer::No) == Answer::Yes &&
        job.offerBarcoding) {
        job.offerBarcoding(job.list.listFileName);
    }
}

namespace {

WriteBackOutcome writeResults(WriteBackJob& job, platform::ui::Ui& ui) {
    const std::string saving = job.tables.value(table::prefs, 2);
    if (saving == "1") {
        auto file = writeSeparateFile(job, ui);
        return {file, file.has_value()};
    }
    if (saving != "0") return {};
    const std::string& type = job.list.listFileType;
    if (type == "dBase" || type == "Access" || type == "Excel" || type == "Pave") {
        std::optional<std::filesystem::path> file =
            type == "dBase"    ? writeFieldList(job, ui, FieldListKind::Dbase)
            : type == "Access" ? writeFieldList(job, ui, FieldListKind::Access)
            : type == "Excel"  ? writeFieldList(job, ui, FieldListKind::Excel)
                               : writePaveResult(job, ui);
        return {file, file.has_value() && !job.fellBack, job.fellBack ? std::nullopt : job.leftOut};
    }
    if (type.rfind("Ascii", 0) != 0) return {std::nullopt, false};
    const std::string name = std::filesystem::path(job.list.listFileName).filename().string();
    // The list was checked when it was opened; its mode may have changed since.
    try {
        platform::text::checkListReplaceable(job.list.listFileName,
                                             "Zalvort cannot write the sort results into " + name);
    } catch (const platform::UserError& e) {
        job.list.lock.reset();
        ui.show(e);
        return {std::nullopt, false};
    }
    ProgressSteps progress(ui, "Sorted File");
    std::string fault;
    std::string text = rewrittenList(job, &fault);
    progress.advance(1.0);
    if (!fault.empty()) {
        // Something in the list reads differently once rewritten: rather than
        // change a field nobody meant to, the list stays (and is free from
        // here) and the results go to the separate file.
        return {writeSeparateFileInstead(
                    job, ui, MessageKind::Error,
                    "Zalvort did not rewrite " + name + ", because in the rewritten list " + fault +
                        ". The list was left as it was; the sorting information goes to a "
                        "separate file instead."),
                false};
    }
    // The new list replaces the old one only when it is complete.
    platform::text::writeFileAtomically(job.list.listFileName, text, listUnchanged(job.list));
    // The list is written: other programs may have it while the person reads
    // the closing message.
    job.list.lock.reset();
    for (const AddedColumn& a : job.renamed) {
        ui.informDone(MessageKind::Information, platform::Beep::None,
                      input::newColumnText("Zalvort", textListNames(job), a.base, a.name, a.what));
    }
    closingMessage(job, ui);
    return {std::filesystem::path(job.list.listFileName), true};
}

}  // namespace

std::string whereWritten(const WriteBackOutcome& outcome) {
    const std::string file = outcome.file ? outcome.file->string() : std::string();
    if (!outcome.leftOut) return "the sort results were written into " + file;
    const ResultsLeftOut& left = *outcome.leftOut;
    return left.written + " written into " + file + ", " + left.how + ". " + left.advice;
}

WriteBackOutcome writeBackSortResults(WriteBackJob& job, platform::ui::Ui& ui) {
    // However the write-back ends, the list is free before the caller tells
    // why it failed.
    struct LetGo {
        input::ListInfo& list;
        ~LetGo() { list.lock.reset(); }
    } letGo{job.list};
    try {
        return writeResults(job, ui);
    } catch (const platform::text::ListChanged& e) {
        // The reports are on paper or in their files already: only the list
        // was left as it was.
        const std::string list = std::filesystem::path(job.list.listFileName).filename().string();
        if (!job.reportsPrinted || e.file() != list) throw;
        const platform::text::ListChanged said(
            e.file(), e.holder(),
            e.file() + " was changed by another program while " + e.holder().program + " was " +
                e.holder().doing + " it; the reports were made, but the list was not written. " +
                e.holder().again);
        // Where what the other program wrote was kept is said all the same.
        if (e.kept().empty()) throw said;
        throw said.keeping(e.kept());
    }
}

}  // namespace zalvort::output
