#pragma once
// The shared state of one presort run and the levels that work on it. The
// driver (presort.cpp) builds a PresortRun and calls the levels in the order of
// the mail category; tests call the levels one by one.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "zalvort/presort/postal_charts.h"
#include "zalvort/presort/presort.h"

namespace zalvort::presort {

// Mail Categories and Mailer Information values the levels read, taken from
// the lists once per run (mailer.dat line 4 is read live: the entry chart
// adjustments change it).
struct PresortSettings {
    std::string weightGiven;    // mailtype line 4
    double weight = 0;          // line 5, ounces
    int fullTrayMinimum = 0;    // line 6
    int trayPieces = 0;         // line 7
    std::string trayType;       // line 8
    int sackPounds = 0;         // line 9
    std::string machinability;  // line 10
    std::string entryZip;       // mailer line 3

    bool weightEntered() const { return weightGiven == "1"; }
    // Trunc(line 7 × 10.25 / 21): the pieces a one-foot tray takes.
    int oneFootLimit() const;
};

PresortSettings readPresortSettings(const TableLists& tables);

class PresortRun {
  public:
    PresortRun(TableLists& tables, const input::RecordLists& records,
               const input::ReadCounters& counters, SortResult& result, platform::ui::Ui& ui,
               PresortState& state);

    TableLists& tables;
    const input::RecordLists& records;
    const input::ReadCounters& counters;
    SortResult& result;
    platform::ui::Ui& ui;
    PresortState& state;
    PresortSettings settings;
    ChartCache charts;

    const std::string& code() const { return state.mailCategoryCode; }
    bool codeIs(std::initializer_list<const char*> codes) const;
    bool preparationIsBundles() const { return state.preparationText.rfind("Bundles", 0) == 0; }
    std::string entryKind() const;  // mailer.dat line 4 as it reads now
    int entryPrefix() const;        // the first three digits of the entry ZIP
    // |scfchrt| of the entry prefix.
    int entrySCF();
    int acceptedPieces() const { return acceptedPieces_; }
    int remainingPieces() const;

    // Progress picture.
    void clearProgress(const std::string& activity);
    void showStep(int step);

    // The whole scheme line of a ZIP in the category's 5-digit scheme file, or "".
    const std::string& fiveDigitScheme(const std::string& zip);
    const std::string& fiveDigitSchemeOf(int zip);
    // The upper-cased city of the first record of the ZIP, or "".
    std::string cityOfZip(const std::string& zip) const;
    std::string cityOfZip(int zip) const;
    // The 3-digit scheme key of a prefix, or the prefix text itself.
    std::string threeDigitScheme(const std::string& prefix);
    // The destination entry discount of a container being created.
    std::string entryDiscountCode(const std::string& level, const std::string& dest3);

  private:
    int acceptedPieces_ = 0;
    std::vector<int> firstRecordOfZip_;  // by 5-digit ZIP, 0 for none
    std::vector<int> schemeLineOfZip_;   // by 5-digit ZIP, -1 for none
    int schemeTable_ = 0;
    std::array<std::optional<std::string>, 1000> threeDigitSchemes_;
};

// Zero-padded decimal text.
std::string padNumber(int n, int width);
// The first three characters of a text read as a whole number (0 when they are not).
int firstThreeAsNumber(const std::string& text);
// Trunc(x + 0.9999) of the minimum volume rules.
int truncUp(double x);

// Levels and steps of the run (each as its own file).
void sortFiveDigit(PresortRun& run);
void sortThreeDigit(PresortRun& run);
void sortThreeDigitTrays(PresortRun& run);
void splitTrays(PresortRun& run);
void splitSacks(PresortRun& run);
void adjustEntryCharts(PresortRun& run, const std::string& kind);
// The maximum bundle size and the bundle minimum of the bundle split.
int maximumBundleSize(const PresortRun& run);
int minimumBundleSize(const PresortRun& run, const std::string& bundleLevel);
// Splits the bundles above the maximum bundle size: every bundle when
// `containers` is empty, else the bundles of the containers it flags (the sack
// split); `minimumOverride` above 0 replaces the minimum bundle size.
void splitOversizedBundles(PresortRun& run, const std::vector<char>& containers,
                           int minimumOverride);

}  // namespace zalvort::presort

namespace zalvort::presort {

// The containers one level makes, kept in ascending order of the code their
// label ends in: a new container goes before the first of the level's
// containers whose code is above its own. The level appends its containers and
// `apply` puts them in that order at its end, renumbering the bundles once,
// instead of moving every later bundle at each insertion.
class LevelContainerOrder {
  public:
    explicit LevelContainerOrder(int firstContainer) : first_(firstContainer) {}
    // Container `index` (just appended) whose label gives `labelCode`, placed by
    // `code`, the code of the destination it was made for.
    void add(int index, std::string labelCode, const std::string& code);
    void apply(SortResult& result) const;
    // Numbers compare as codes when padded to one width.
    static std::string numberCode(int n) { return padNumber(n, 10); }

  private:
    int first_;
    std::vector<int> order_;
    std::vector<std::string> labelCodes_;
};

// The prefix of a zip group (its absolute ZIP / 100) and of a bundle (the
// first three characters of its target).
inline int zipGroupPrefix(const SortResult& r, int z) {
    const int zip = r.zipGroupZip[z];
    return (zip < 0 ? -zip : zip) / 100;
}
inline int bundlePrefix(const SortResult& r, int b) {
    return firstThreeAsNumber(r.bundleTarget[b]);
}

// The levels of the later Parts.
void sortSCF(PresortRun& run);
void sortADC(PresortRun& run);
void groupAADC(PresortRun& run);
void sortAADC(PresortRun& run);
void sortNDC(PresortRun& run);
void sortMixedNDC(PresortRun& run);
void sortOriginMixedADC(PresortRun& run);
void sortMixed(PresortRun& run);
// The label text of the mixed container of the category, "" when the entry
// prefix has none; `list` is set to the postal list it comes from.
std::string mixedContainerLabel(PresortRun& run, int& list);
// Checks, before a sort, that the entry prefix has the labels the category's
// last levels read: a UserError naming the list otherwise, or naming the OMX
// destinations text when it cannot be read.
void checkEntryLabels(PresortRun& run);

}  // namespace zalvort::presort
