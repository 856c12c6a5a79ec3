/*
 * Writes one presort result to the ZvPrint file in the home folder and reads it back. The saved
 * layout has seven header lines: the first-tray line, the record count, the rejected count, the
 * category code, then the zip group, bundle and container counts. Then come six lines per
 * container, seven per bundle, four per zip group, a rejected count and three lines per rejected
 * record. saveSortResult also moves the next tray number in the fonts table past this run's
 * containers. loadSortResult checks every line through SavedReader and hands the result over only
 * after the counts agree.
 */
#include <algorithm>
#include <filesystem>
#include <limits>

#include "platform/text/errors.h"
#include "platform/text/numbers.h"
#include "zalvort/presort/presort.h"

namespace zalvort::presort {

using platform::text::TextList;

std::filesystem::path sortResultPath(const std::filesystem::path& homeDir) {
    return homeDir / "ZvPrint";
}

void saveSortResult(TableLists& tables, const input::RecordLists& records,
                    const input::ReadCounters& counters, SortResult& r, const std::string& code,
                    const std::filesystem::path& homeDir) {
    // Entry 8 of the fonts table holds the tray number the saved containers start at; text that
    // does not parse counts as 1.
    const std::string firstTray = tables.value(table::fonts, 8);
    const auto n = platform::text::parseInt(firstTray);
    const long long first = n ? *n : 1;
    TextList file("ZvPrint");
    auto& lines = file.lines();
    // Only records up to both the read count and records() are scanned, so the rejected rows never
    // index past the lists.
    const int recordsRead =
        std::min<int>(counters.recordCount, static_cast<int>(records.records()));
    // A record is rejected when its ZIP value lies outside -99999..99999. The same rule picks the
    // rows counted here and the rows written at the end, so the count line matches them.
    auto rejected = [&](int i) {
        const std::int32_t v = records.zipList[static_cast<std::size_t>(i)];
        return v > 99999 || v < -99999;
    };
    int count = 0;
    for (int i = 1; i <= recordsRead; ++i)
        if (rejected(i)) ++count;
    // Sized once: a large list has tens of thousands of lines to place.
    lines.reserve(8 + 6 * static_cast<std::size_t>(r.containerCount) +
                  7 * static_cast<std::size_t>(r.bundleCount) +
                  4 * static_cast<std::size_t>(r.zipGroupCount) +
                  3 * static_cast<std::size_t>(count));
    // The loader reads the tray number from the text after these 11 characters, so "First tray
    // 101" gives 101.
    lines.push_back("First tray " + (n ? firstTray : std::to_string(first)));
    lines.push_back(std::to_string(counters.recordCount));
    lines.push_back(std::to_string(counters.rejectedCount));
    lines.push_back(code);
    lines.push_back(std::to_string(r.zipGroupCount));
    lines.push_back(std::to_string(r.bundleCount));
    lines.push_back(std::to_string(r.containerCount));
    // Row 0 is not saved. containerCount and bundleCount are one past the last row, so 4
    // containers give containerCount 5 and c runs 1 to 4. zipGroupCount is the last row itself,
    // and its loop below runs through it.
    for (int c = 1; c < r.containerCount; ++c) {
        lines.push_back(r.containerLevel[c]);
        lines.push_back(r.containerTarget[c]);
        lines.push_back(r.containerLabel[c]);
        lines.push_back(r.containerType[c]);
        lines.push_back(std::to_string(r.containerPieces[c]));
        lines.push_back(r.containerEntry[c]);
    }
    // The nonbarcoded flag is written as held only for SCOF and PCOF; every other category saves
    // 0.
    const bool keepsNonbarcoded = code == "SCOF" || code == "PCOF";
    for (int b = 1; b < r.bundleCount; ++b) {
        lines.push_back(r.bundleLevel[b]);
        lines.push_back(r.bundleTarget[b]);
        lines.push_back(std::to_string(r.bundlePieces[b]));
        lines.push_back(std::to_string(r.bundleContainer[b]));
        lines.push_back(r.bundleLabelLine[b]);
        lines.push_back(r.bundleRateCell[b]);
        lines.push_back(keepsNonbarcoded && r.bundleNonbarcoded[b] ? "1" : "0");
    }
    for (int z = 1; z <= r.zipGroupCount; ++z) {
        lines.push_back(std::to_string(r.zipGroupZip[z]));
        lines.push_back(std::to_string(r.zipGroupPieces[z]));
        lines.push_back(std::to_string(r.zipGroupInCounty[z]));
        lines.push_back(std::to_string(r.zipGroupBundle[z]));
    }
    // The count comes before the rows so the loader can check that three lines per rejected record
    // still follow.
    lines.push_back(std::to_string(count));
    for (int i = 1; i <= recordsRead; ++i) {
        if (!rejected(i)) continue;
        lines.push_back(std::to_string(i));
        lines.push_back(std::to_string(records.zipList[static_cast<std::size_t>(i)]));
        const auto row = static_cast<std::size_t>(i);
        // A record whose city-state row is missing is saved with an empty third line, keeping
        // three lines per row.
        lines.push_back(row < records.cityStateList.size() ? records.cityStateList[row] : "");
    }

    // The folder is made first so a fresh home folder can take the file; the fonts table is
    // advanced only after the save returns.
    std::filesystem::create_directories(homeDir);
    file.save(sortResultPath(homeDir));
    r.firstTrayNumber = static_cast<int>(first);
    // The next run starts after this run's trays: first 101 with containerCount 5 (four
    // containers) stores 105.
    tables.setValue(table::fonts, 8, std::to_string(first + r.containerCount - 1));
    tables.save(table::fonts);
}

namespace {

// Reads the saved file line by line, checking every count and number it trusts.
class SavedReader {
  public:
    SavedReader(const TextList& file, std::string path) : file_(file), path_(std::move(path)) {}

    bool atEnd() const { return next_ >= file_.count(); }
    const std::string& text() {
        // Running out of lines is an error, never an empty string, so every value read later is
        // backed by a real line.
        if (atEnd()) fail("ends early");
        return file_.at(next_++);
    }
    long long number(long long low, long long high) {
        const std::string& t = text();
        auto v = platform::text::parseInt(t);
        if (!v || *v < low || *v > high) {
            // Stepping back makes the error name the offending line, not the one after it.
            --next_;
            fail("holds \"" + shown(t) + "\" where a number from " + std::to_string(low) + " to " +
                 std::to_string(high) + " belongs");
        }
        return *v;
    }
    // A piece count, added to `total`, which may not pass the records read.
    std::int32_t pieces(long long& total, long long records) {
        // The upper bound shrinks as pieces are read, so one kind's pieces together never pass the
        // record count: with 100 records and 60 already counted, the next value may be 0 to 40.
        const long long n = number(0, records - total);
        total += n;
        return static_cast<std::int32_t>(n);
    }
    // Checks that `lines` more lines can still follow, before anything is sized
    // by a count read from the file.
    void expectLines(long long lines) {
        if (lines > static_cast<long long>(file_.count() - next_))
            fail("is shorter than its counts say");
    }
    // The index of the line read next, counted from 0.
    std::size_t next() const { return next_; }
    [[noreturn]] void fail(const std::string& what) const { failAt(next_, what); }
    [[noreturn]] void failAt(std::size_t line, const std::string& what) const {
        throw platform::UserError("The saved sort result " + path_ + " " + what + " (line " +
                                  std::to_string(line + 1) + ").");
    }

  private:
    // A damaged file may hold anything: control bytes shown as "?", long lines cut.
    static std::string shown(const std::string& t) {
        std::string out = t.substr(0, 40);
        for (char& c : out)
            if (static_cast<unsigned char>(c) < 0x20) c = '?';
        return t.size() > 40 ? out + "..." : out;
    }

    const TextList& file_;
    std::string path_;
    std::size_t next_ = 0;
};

// The largest record, zip group, bundle or container count a saved file may state.
constexpr long long kMaxCount = 100000000;
// Lines per row of the saved layout. The expectLines checks and the line numbers in error messages
// are computed from them, so they must match what saveSortResult writes.
constexpr int kLinesPerContainer = 6, kLinesPerBundle = 7, kLinesPerZipGroup = 4,
              kLinesPerRejected = 3;

}  // namespace

bool loadSortResult(const std::string& mode, const std::filesystem::path& homeDir, SortResult& r,
                    input::RecordLists& records, input::ReadCounters& counters, std::string& code,
                    platform::ui::Ui& ui) {
    const auto path = sortResultPath(homeDir);
    // A missing file is reported to the user and returns false; a damaged file instead throws a
    // UserError from SavedReader.
    if (!std::filesystem::exists(path)) {
        ui.message(platform::ui::MessageKind::Error, platform::Beep::Hand, noSavedResultMessage);
        ui.setCursor(platform::ui::Cursor::Arrow);
        return false;
    }
    platform::ui::CursorScope wait(ui, platform::ui::Cursor::Wait);
    const TextList file = TextList::load(path);
    SavedReader in(file, path.string());

    // The result is built apart from `r`, so a load that throws leaves the caller's result,
    // records, counters and code as they were.
    SortResult loaded;
    loaded.firstTrayNumber = r.firstTrayNumber;
    // A file whose first line does not start with "F" is read from the record count on and keeps
    // the caller's tray number. Otherwise the number after the 11-character "First tray " prefix
    // must fit in an int.
    if (!in.atEnd() && file.at(0).rfind("F", 0) == 0) {
        const std::string& first = in.text();
        auto n = platform::text::parseInt(first.size() > 11 ? first.substr(11) : "");
        if (!n || *n < 0 || *n > std::numeric_limits<int>::max())
            in.fail("has no tray number in its first line");
        loaded.firstTrayNumber = static_cast<int>(*n);
    }
    const std::size_t recordCountLine = in.next();
    const int recordCount = static_cast<int>(in.number(0, kMaxCount));
    const int rejectedCount = static_cast<int>(in.number(0, recordCount));
    const std::string category = in.text();
    loaded.zipGroupCount = static_cast<int>(in.number(0, kMaxCount));
    loaded.bundleCount = static_cast<int>(in.number(1, kMaxCount));
    // Bundle and container counts include row 0, so they start at 1. With containerCount 4,
    // bundleCount 3 and 5 zip groups, the check below asks for 18 + 14 + 20 + 1 = 53 more lines,
    // the last being the rejected count.
    loaded.containerCount = static_cast<int>(in.number(1, kMaxCount));
    // Both modes: the index of the loaded result is sized by all three counts.
    in.expectLines(static_cast<long long>(loaded.containerCount - 1) * kLinesPerContainer +
                   static_cast<long long>(loaded.bundleCount - 1) * kLinesPerBundle +
                   static_cast<long long>(loaded.zipGroupCount) * kLinesPerZipGroup + 1);

    const std::size_t firstContainerLine = in.next();
    long long placed = 0;
    for (int c = 1; c < loaded.containerCount; ++c) {
        loaded.containerLevel.push_back(in.text());
        loaded.containerTarget.push_back(in.text());
        loaded.containerLabel.push_back(in.text());
        loaded.containerType.push_back(in.text());
        loaded.containerPieces.push_back(in.pieces(placed, recordCount));
        loaded.containerEntry.push_back(in.text());
    }
    loaded.placedPieces = static_cast<int>(placed);
    // The tags need the containers only, but they are printed from a file
    // read whole, so a result whose counts disagree is refused in both modes.
    const std::size_t firstBundleLine = in.next();
    long long bundled = 0;
    for (int b = 1; b < loaded.bundleCount; ++b) {
        loaded.bundleLevel.push_back(in.text());
        loaded.bundleTarget.push_back(in.text());
        loaded.bundlePieces.push_back(in.pieces(bundled, recordCount));
        loaded.bundleContainer.push_back(
            static_cast<std::int32_t>(in.number(-1, loaded.containerCount - 1)));
        loaded.bundleLabelLine.push_back(in.text());
        loaded.bundleRateCell.push_back(in.text());
        loaded.bundleNonbarcoded.push_back(in.number(0, 1) == 1);
    }
    long long grouped = 0;
    for (int z = 1; z <= loaded.zipGroupCount; ++z) {
        loaded.zipGroupZip.push_back(static_cast<std::int32_t>(in.number(-99999, 99999)));
        const std::int32_t pieces = in.pieces(grouped, recordCount);
        loaded.zipGroupPieces.push_back(pieces);
        loaded.zipGroupInCounty.push_back(static_cast<std::int32_t>(in.number(0, pieces)));
        loaded.zipGroupBundle.push_back(
            static_cast<std::int32_t>(in.number(-1, loaded.bundleCount - 1)));
    }
    const std::size_t rejectedLine = in.next();
    const long long rejected = in.number(0, recordCount);
    in.expectLines(rejected * kLinesPerRejected);
    struct Rejected {
        std::size_t record;
        std::int32_t zip;
        std::string cityState;
    };
    std::vector<Rejected> rows;
    rows.reserve(static_cast<std::size_t>(rejected));
    std::size_t lastRow = 0;
    for (long long i = 0; i < rejected; ++i) {
        const auto record = static_cast<std::size_t>(in.number(1, recordCount));
        const auto zip = static_cast<std::int32_t>(in.number(-2147483647LL, 2147483647LL));
        rows.push_back({record, zip, in.text()});
        lastRow = std::max(lastRow, record);
    }

    // Counts that disagree with each other: the reports, the statement and
    // the tags would each tell a different mailing.
    if (rejected != rejectedCount)
        in.failAt(rejectedLine, "lists " + std::to_string(rejected) +
                                    " rejected records, but counts " +
                                    std::to_string(rejectedCount) + " in line " +
                                    std::to_string(recordCountLine + 2));
    if (const auto fault = pieceSumFault(loaded)) {
        const std::size_t line =
            fault->container
                ? firstContainerLine +
                      static_cast<std::size_t>(fault->row - 1) * kLinesPerContainer + 4
                : firstBundleLine + static_cast<std::size_t>(fault->row - 1) * kLinesPerBundle + 2;
        in.failAt(line, "counts " + std::to_string(fault->pieces) + " pieces in " +
                            (fault->container ? "container " : "bundle ") +
                            std::to_string(fault->row) + ", but its " +
                            (fault->container ? "bundles" : "zip groups") + " hold " +
                            std::to_string(fault->rowsHold));
    }
    // Every record read is either in a zip group or rejected: 100 records with 3 rejected need zip
    // groups holding 97 pieces.
    if (grouped + rejectedCount != recordCount)
        in.failAt(recordCountLine, "counts " + std::to_string(recordCount) +
                                       " records, but its zip groups hold " +
                                       std::to_string(grouped) + " pieces and " +
                                       std::to_string(rejectedCount) + " records were rejected");

    // The per-record lists hold rows up to the last rejected record only: every
    // row after it is a placeholder, and the readers stop at the end of the
    // list.
    input::RecordLists restored;
    restored.zipList.assign(1, 0);
    restored.cityStateList.assign(1, "0");
    restored.rawLineList.assign(1, "");
    restored.inCountyList.assign(1, false);
    // In complete mode only the rejected rows are filled. The others keep ZIP 0 and city-state
    // "0", and raw lines and in-county flags stay at their defaults.
    if (mode == "complete") {
        restored.zipList.assign(lastRow + 1, 0);
        restored.cityStateList.assign(lastRow + 1, "0");
        restored.rawLineList.assign(lastRow + 1, "");
        restored.inCountyList.assign(lastRow + 1, false);
        for (Rejected& row : rows) {
            restored.zipList[row.record] = row.zip;
            restored.cityStateList[row.record] = std::move(row.cityState);
        }
    } else {
        // "labels" keeps the counts of the bundles and zip groups, not their rows.
        loaded.forEachBundleColumn([](auto& column) { column.resize(1); });
        loaded.forEachZipGroupColumn([](auto& column) { column.resize(1); });
    }

    // Committed only after every check has passed.
    r = std::move(loaded);
    records = std::move(restored);
    counters.recordCount = recordCount;
    counters.rejectedCount = rejectedCount;
    code = category;
    return true;
}

}  // namespace zalvort::presort
