#include "zalvort/output/pave_result.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

#include "platform/text/c_file.h"
#include "platform/text/errors.h"
#include "platform/text/numbers.h"
#include "platform/text/replace_file.h"
#include "platform/text/text_list.h"
#include "platform/ui/list_hold.h"
#include "zalvort/output/write_back_steps.h"

namespace zalvort::output {

namespace fs = std::filesystem;

namespace {

// A text in a fixed column: cut or blank-padded to its width, so that the
// columns after it stay where the reader of the file looks for them.
void put(std::string& out, std::string_view text, std::size_t width) {
    out.append(text.substr(0, std::min(text.size(), width)));
    if (text.size() < width) out.append(width - text.size(), ' ');
}

// A number zero-padded to its width.
void putNumber(std::string& out, long long value, std::size_t width) {
    char digits[24];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value < 0 ? -value : value);
    auto length = static_cast<std::size_t>(end - digits);
    if (length >= width) {
        out.append(digits + (length - width), width);
    } else {
        out.append(width - length, '0');
        out.append(digits, length);
    }
}

bool periodicals(std::string_view code) {
    return !code.empty() && code[0] == 'P';
}

constexpr std::size_t kRawWidth = 165;

}  // namespace

fs::path paveResultPath(const fs::path& listPath) {
    fs::path result = listPath;
    const std::string ext = listPath.extension().string();
    if (ext.size() == 4)
        result.replace_extension(".tst");
    else
        result += ".tst";
    if (platform::text::sameIgnoringCase(result.string(), listPath.string()))
        result = listPath.string() + ".tst";
    return result;
}

std::string paveClassCode(std::string_view code) {
    static const std::pair<std::string_view, std::string_view> codes[] = {
        {"SNML", "AH"}, {"SML", "AI"}, {"SAL", "AG"},  {"SNAF", "AK"}, {"SAF", "AJ"},
        {"SMKP", "BU"}, {"SIP", "AN"}, {"FAL", "AA"},  {"PNAL", "AQ"}, {"PAL", "AP"},
        {"PNAF", "AS"}, {"PAF", "AR"}, {"SCOF", "BE"}, {"PCOF", "BG"}};
    for (const auto& [c, cls] : codes)
        if (c == code) return std::string(cls);
    return "  ";
}

std::string paveHeaderLine(const WriteBackJob& job, const std::tm& today) {
    std::string out;
    const std::string& first = job.records.rawLineList.at(0);
    put(out, first, 136);
    out += "20";
    putNumber(out, today.tm_year % 100, 2);
    putNumber(out, today.tm_mon + 1, 2);
    putNumber(out, today.tm_mday, 2);
    out += ' ';
    std::string percent = "0000";
    if (periodicals(job.mailCategoryCode)) {
        // The advertising percentage in hundredths, four digits: "5.5" is 0550.
        auto value = platform::text::parseDecimal(job.tables.value(table::per, 2));
        long long hundredths =
            value ? platform::text::parseIntOr(platform::text::formatFixed(*value * 100, 0), 0) : 0;
        hundredths = std::clamp<long long>(hundredths, 0, 9999);
        percent = zeroPadded(hundredths, 4);
    }
    out += percent;
    out += " 1000 1102    0850 10042010";
    out.append(315, ' ');
    out += "0000000";
    return out;
}

namespace {

// Columns 0 to 88 of the block: everything the container decides.
void putContainerPart(std::string& out, const WriteBackJob& job, int container) {
    const presort::SortResult& sr = job.sortResult;
    const std::string& code = job.mailCategoryCode;
    const auto c = static_cast<std::size_t>(container);
    putNumber(out, container, 6);
    const std::string& label = sr.containerLabel[c];
    const std::size_t star = label.find('*');
    put(out, std::string_view(label).substr(0, star), 43);
    const bool retail = code == "SMKP" || code == "SIP";
    put(out, retail ? "R" : sr.containerType[c], 2);
    const std::string& level = sr.containerLevel[c];
    put(out, level, 4);
    put(out, sr.containerTarget[c], 5);
    put(out, job.pave.cinCode ? job.pave.cinCode(level) : "", 5);
    std::string content = job.pave.cinVerbage ? job.pave.cinVerbage(level) : "";
    if (star != std::string::npos) content += " " + label.substr(star + 1);
    put(out, content, 23);
    const bool sack = sr.containerType[c] == "S";
    out += retail || code == "SMP" ? 'G' : (sack || code == "SNML" || code == "PNAL") ? 'B' : 'G';
}

// Columns 89 to 226: the bundle, the record's price cell and zone, the class,
// the endorsement line and the sequence.
void putBundlePart(std::string& out, const WriteBackJob& job, const Placement& p, int sequence) {
    const presort::SortResult& sr = job.sortResult;
    const std::string& code = job.mailCategoryCode;
    const auto b = static_cast<std::size_t>(p.bundle);
    const auto g = static_cast<std::size_t>(p.zipGroup);
    putNumber(out, p.bundle, 6);
    const std::string& bundleLevel = sr.bundleLevel[b];
    put(out, bundleLevel, 4);
    put(out, sr.bundleTarget[b], 9);
    const long long zip = std::llabs(static_cast<long long>(sr.zipGroupZip[g]));
    if (bundleLevel == "5DGS") {
        putNumber(out, zip, 5);
    } else if (bundleLevel == "3DGS") {
        putNumber(out, zip / 100, 3);
        out.append(2, ' ');
    } else {
        out.append(5, ' ');
    }
    const bool inCounty =
        periodicals(code) && job.records.inCountyList[static_cast<std::size_t>(p.record)];
    if (inCounty)
        put(out, job.pave.icrate ? job.pave.icrate(p.container, p.bundle) : "", 7);
    else
        put(out, sr.bundleRateCell[b], 7);
    if (inCounty)
        out += "IC ";
    else if (periodicals(code))
        put(out, job.pave.zoneFinder ? job.pave.zoneFinder(zip) : "", 3);
    else
        out.append(3, ' ');
    out += ' ';
    put(out, paveClassCode(code), 2);
    put(out, sr.bundleLabelLine[b], 30);
    out.append(64, ' ');
    putNumber(out, sequence, 7);
}

}  // namespace

std::string paveSortBlock(const WriteBackJob& job, const Placement& p, int sequence) {
    std::string out;
    out.reserve(227);
    putContainerPart(out, job, p.container);
    putBundlePart(out, job, p, sequence);
    return out;
}

namespace {

// Makes the result's lines and hands them to `flush` in pieces of about a
// megabyte, so that a large result is never held whole.
void makePaveLines(const WriteBackJob& job, const std::tm& today,
                   const std::function<void(const std::string&)>& flush) {
    const input::RecordLists& records = job.records;
    const std::size_t recordCount = records.records();
    std::vector<bool> eligible(recordCount + 1, false);
    for (std::size_t r = 1; r <= recordCount && r < records.rawLineList.size(); ++r)
        eligible[r] = !records.rawLineList[r].empty();
    const std::vector<Placement> order =
        presortWalk(job.sortResult, records, job.mailCategoryCode,
                    job.tables.value(table::per, 4) != "f", eligible);
    std::string entry;
    put(entry, job.tables.value(table::mailer, 3), 5);

    constexpr std::size_t kPiece = 1 << 20;
    std::string out = paveHeaderLine(job, today) + "\r\n";
    out.reserve(kPiece + 4096);
    auto lineDone = [&] {
        out += "\r\n";
        if (out.size() >= kPiece) {
            flush(out);
            out.clear();
        }
    };
    std::vector<bool> written(recordCount + 1, false);
    int sequence = 0;
    // The records of a container come together: its columns are made once.
    std::string containerPart;
    int lastContainer = -1;
    for (const Placement& p : order) {
        const auto r = static_cast<std::size_t>(p.record);
        if (p.container != lastContainer) {
            containerPart.clear();
            putContainerPart(containerPart, job, p.container);
            lastContainer = p.container;
        }
        put(out, records.rawLineList[r], kRawWidth);
        out.append(43, ' ');
        out += entry;
        out.append(58, ' ');
        out += containerPart;
        putBundlePart(out, job, p, ++sequence);
        lineDone();
        written[r] = true;
    }
    for (std::size_t r = 1; r <= recordCount; ++r) {
        if (!eligible[r] || written[r]) continue;
        put(out, records.rawLineList[r], kRawWidth);
        out.append(43, ' ');
        out += entry;
        out.append(182, ' ');
        out += "XX";
        out.append(94, ' ');
        putNumber(out, ++sequence, 7);
        lineDone();
    }
    if (!out.empty()) flush(out);
}

}  // namespace

std::string paveResultText(const WriteBackJob& job, const std::tm& today) {
    std::string text;
    makePaveLines(job, today, [&](const std::string& piece) { text += piece; });
    return text;
}

namespace {

// The result goes beside the list, which it describes: as it takes its
// place, the list must still be the one sorted, as well as the result the
// one looked at.
platform::text::ReplaceGuard withListUnchanged(platform::text::ReplaceGuard result,
                                               const input::ListInfo& list) {
    const platform::text::ListLock* lock = list.lock.get();
    if (!lock) return result;
    return {[result, lock](const fs::path& file) {
                if (result) result(file);
                lock->checkUnchanged();
            },
            [result](const fs::path& file) {
                if (result) result.left(file);
            }};
}

}  // namespace

std::optional<fs::path> writePaveResult(WriteBackJob& job, platform::ui::Ui& ui) {
    const fs::path result = paveResultPath(job.list.listFileName);
    // A folder where the result cannot be made is found before any work.
    platform::text::checkReplaceable(result);
    ProgressSteps progress(ui, "Sorted File");
    std::tm today{};
    if (job.today) {
        today = job.today();
    } else {
        std::time_t now = std::time(nullptr);
        localtime_r(&now, &today);
    }
    // An older result is replaced only by a whole one, and not when another
    // run wrote it meanwhile; it is free again before the closing message.
    {
        const auto hold = platform::ui::holdForWriting(ui, result, input::sortingHolder());
        platform::text::replaceWithCheckedCopy(
            result,
            [&](const fs::path& copy) {
                // Closed on exec, as every descriptor of ours: a program started
                // meanwhile holds nothing of the copy.
                platform::text::CFile file(std::fopen(copy.c_str(), "wbe"));
                if (!file) {
                    throw platform::UserError("the result file cannot be made (" +
                                              platform::text::whyNotWritten(errno, copy) + ").");
                }
                // The reason of the first write that failed (a full disk), for the
                // person to put right.
                int error = 0;
                makePaveLines(job, today, [&](const std::string& piece) {
                    if (error == 0 &&
                        std::fwrite(piece.data(), 1, piece.size(), file.get()) != piece.size())
                        error = errno != 0 ? errno : EIO;
                });
                if (std::fclose(file.release()) != 0 && error == 0)
                    error = errno != 0 ? errno : EIO;
                if (error != 0) {
                    throw platform::UserError("the result file could not be written whole (" +
                                              platform::text::whyNotWritten(error, copy) + ").");
                }
            },
            [](const fs::path&) {}, withListUnchanged(hold.beforeReplace(), job.list));
    }
    progress.advance(1.0);
    job.list.listFileName = result.string();
    job.list.lock.reset();
    closingMessage(job, ui);
    return result;
}

}  // namespace zalvort::output
