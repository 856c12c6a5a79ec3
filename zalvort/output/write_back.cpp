#include "zalvort/output/write_back.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#include "platform/tables/split_record.h"
#include "platform/text/numbers.h"
#include "platform/text/text_list.h"
#include "zalvort/output/list_write_back.h"
#include "zalvort/output/pave_result.h"
#include "zalvort/output/write_back_steps.h"
#include "zalvort/presort/sort_result_index.h"

namespace zalvort::output {

namespace {

using presort::SortResult;

bool hasColumn(int column, int fieldCount) {
    return column >= 0 && column < fieldCount;
}

}  // namespace

std::string zeroPadded(long long value, int width) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), '0');
    return value < 0 ? "-" + digits : digits;
}

std::string paddedEndorsement(const std::string& labelLine) {
    if (labelLine.empty()) return "";
    if (labelLine.size() >= 25) return labelLine;
    return std::string(25 - labelLine.size(), '*') + labelLine;
}

SortValues sortValues(const SortResult& sortResult, const Placement& p) {
    return {zeroPadded(p.container, 5), zeroPadded(p.bundle, 5),
            paddedEndorsement(sortResult.bundleLabelLine.at(static_cast<std::size_t>(p.bundle)))};
}

SortValues rejectedValues() {
    return {"00000", "00000", ""};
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

// Appends the rewritten line to `out`; `spans` is scratch space reused per line.
void appendRewrittenLine(std::string& out, std::string_view line, std::string_view type,
                         int fieldCount, const input::RoleColumns& columns,
                         const SortValues& values,
                         std::vector<platform::tables::FieldSpan>& spans) {
    using platform::tables::SplitWay;
    const SplitWay way = platform::tables::splitWayOf(type);
    const std::string_view sep = type == "Ascii Tab-Delimited"   ? "\t"
                                 : type == "Ascii Bar-Delimited" ? "|"
                                                                 : ",";
    platform::tables::fieldSpans(way, static_cast<std::size_t>(std::max(fieldCount, 0)), line,
                                 spans);
    const std::pair<int, const std::string*> roles[] = {
        {columns.trayColumn, &values.tray},
        {columns.groupColumn, &values.group},
        {columns.endorsementColumn, &values.endorsement}};
    auto valueAt = [&](int field) -> const std::string* {
        for (const auto& [column, value] : roles)
            if (column == field && hasColumn(column, fieldCount)) return value;
        return nullptr;
    };
    auto appendNew = [&](const std::string& value) {
        if (way == SplitWay::Comma) {
            out += '"';
            out += value;
            out += '"';
        } else {
            out += value;
        }
    };

    std::size_t cursor = 0;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const platform::tables::FieldSpan& s = spans[i];
        out.append(line.substr(cursor, s.rawBegin - cursor));
        if (const std::string* v = valueAt(static_cast<int>(i))) {
            out.append(line.substr(s.rawBegin, s.valueBegin - s.rawBegin));
            out += *v;
            out.append(line.substr(s.valueEnd, s.rawEnd - s.valueEnd));
        } else {
            out.append(line.substr(s.rawBegin, s.rawEnd - s.rawBegin));
        }
        cursor = s.rawEnd;
    }
    // Fields the line lacks but the list has: empty, or the value of their role.
    for (int i = static_cast<int>(spans.size()); i < fieldCount; ++i) {
        if (i > 0) out += sep;
        if (const std::string* v = valueAt(i)) appendNew(*v);
    }
    for (const auto& [column, value] : roles) {
        if (hasColumn(column, fieldCount)) continue;
        out += sep;
        appendNew(*value);
    }
    out.append(line.substr(cursor));
}

}  // namespace

std::string rewriteLine(std::string_view line, std::string_view type, int fieldCount,
                        const input::RoleColumns& columns, const SortValues& values) {
    std::string out;
    std::vector<platform::tables::FieldSpan> spans;
    appendRewrittenLine(out, line, type, fieldCount, columns, values, spans);
    return out;
}

std::string rewriteHeader(std::string_view header, std::string_view type,
                          const input::RoleColumns& columns) {
    std::string out(header);
    const std::pair<int, const char*> names[] = {{columns.trayColumn, "tray"},
                                                 {columns.groupColumn, "group"},
                                                 {columns.endorsementColumn, "endorsement"}};
    for (const auto& [column, name] : names) {
        if (column != -1) continue;
        if (type == "Ascii Bar-Delimited") {
            out += name;
            out += '|';
        } else {
            out += ',';
            out += name;
        }
    }
    return out;
}

namespace {

bool inCountyPricesOn(const WriteBackJob& job) {
    return job.tables.value(table::per, 4) != "f";
}

}  // namespace

std::string rewrittenList(WriteBackJob& job) {
    const input::RecordLists& records = job.records;
    const std::size_t recordCount = records.records();
    std::vector<bool> eligible(recordCount + 1, false);
    for (std::size_t r = 1; r <= recordCount && r < records.rawLineList.size(); ++r)
        eligible[r] = !records.rawLineList[r].empty();
    const std::vector<Placement> order =
        presortWalk(job.sortResult, records, job.mailCategoryCode, inCountyPricesOn(job), eligible);

    const std::string& type = job.list.listFileType;
    std::string out;
    std::size_t size = 0;
    for (const auto& line : records.rawLineList) size += line.size() + 40;
    out.reserve(size + job.list.listHeaderLine.size() + 64);
    if (type == "Ascii Merge" || type == "Ascii Bar-Delimited") {
        out += rewriteHeader(job.list.listHeaderLine, type, job.columns);
        out += "\r\n";
    }
    std::vector<bool> written(recordCount + 1, false);
    std::vector<platform::tables::FieldSpan> spans;
    SortValues values;
    int lastBundle = -1;
    for (const Placement& p : order) {
        // The records of one bundle come together: its values are made once.
        if (p.bundle != lastBundle) {
            values = sortValues(job.sortResult, p);
            lastBundle = p.bundle;
        }
        appendRewrittenLine(out, records.rawLineList[static_cast<std::size_t>(p.record)], type,
                            job.fieldCount, job.columns, values, spans);
        out += "\r\n";
        written[static_cast<std::size_t>(p.record)] = true;
    }
    // Rejected records, and any the presort left unplaced, follow in file order.
    const SortValues rejected = rejectedValues();
    for (std::size_t r = 1; r <= recordCount; ++r) {
        if (!eligible[r] || written[r]) continue;
        appendRewrittenLine(out, records.rawLineList[r], type, job.fieldCount, job.columns,
                            rejected, spans);
        out += "\r\n";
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
        args.push_back(list.listSheetName);
    }
    return args;
}

using platform::ui::Answer;
using platform::ui::Buttons;
using platform::ui::MessageKind;

std::optional<std::filesystem::path> writeSeparateFile(WriteBackJob& job, platform::ui::Ui& ui) {
    ProgressSteps progress(ui, "Sort Order and Endorsements");
    std::filesystem::path path = job.homeDir / "ZvSort1.txt";
    if (job.tables.value(table::prefs, 3) == "1") {
        platform::ui::FileChoice choice{"Choose or name a file for the sorting information",
                                        "text files (*.txt)", job.homeDir.string(), "ZvSort1.txt"};
        if (auto chosen = ui.chooseSaveFile(choice)) {
            path = *chosen;
            if (!path.has_extension()) path += ".txt";
        }
    }
    std::string text = sortInformationText(job);
    progress.advance(1.0);
    try {
        platform::text::writeFileAtomically(path, text);
    } catch (const platform::UserError&) {
        ui.message(MessageKind::Error, platform::Beep::Exclamation,
                   "Zalvort could not create this output file.");
        return std::nullopt;
    }
    if (!job.startedWithArguments) {
        ui.message(MessageKind::Information, platform::Beep::Asterisk,
                   "Zalvort has saved sorting information in the file \"" + path.string() + "\".");
    }
    return path;
}

void closingMessage(WriteBackJob& job, platform::ui::Ui& ui) {
    if (job.startedWithArguments) return;
    const std::string name = std::filesystem::path(job.list.listFileName).filename().string();
    std::string text =
        "Zalvort has sorted the file named \"" + name +
        "\". You can now use that file for a mail merge in Word to print your labels or cards or "
        "envelopes. They will be printed in the correct order for bulk mailing and will match the "
        "reports Zalvort just printed.";
    const std::string barcoding = job.tables.value(table::mailtype, 11);
    const std::string& code = job.mailCategoryCode;
    double weight =
        platform::text::parseDecimal(job.tables.value(table::mailtype, 5)).value_or(0.0);
    bool offer =
        (barcoding == "0" || barcoding == "2") && code != "SMP" && (code != "SMKP" || weight < 6.0);
    if (!offer) {
        ui.message(MessageKind::Information, platform::Beep::None, text);
        return;
    }
    text += " Before you do, would you like to add barcodes to the file?";
    if (ui.message(MessageKind::Information, platform::Beep::Asterisk, text, Buttons::YesNo,
                   Answer::No) == Answer::Yes &&
        job.offerBarcoding) {
        job.offerBarcoding(job.list.listFileName);
    }
}

std::optional<std::filesystem::path> writeBackSortResults(WriteBackJob& job, platform::ui::Ui& ui) {
    const std::string saving = job.tables.value(table::prefs, 2);
    if (saving == "1") return writeSeparateFile(job, ui);
    if (saving != "0") return std::nullopt;
    const std::string& type = job.list.listFileType;
    if (type == "dBase") return writeFieldList(job, ui, FieldListKind::Dbase);
    if (type == "Access") return writeFieldList(job, ui, FieldListKind::Access);
    if (type == "Excel") return writeFieldList(job, ui, FieldListKind::Excel);
    if (type == "Pave") return writePaveResult(job, ui);
    if (type.rfind("Ascii", 0) != 0) return std::nullopt;
    ProgressSteps progress(ui, "Sorted File");
    std::string text = rewrittenList(job);
    progress.advance(1.0);
    // The new list replaces the old one only when it is complete.
    platform::text::writeFileAtomically(job.list.listFileName, text);
    closingMessage(job, ui);
    return std::filesystem::path(job.list.listFileName);
}

}  // namespace zalvort::output
