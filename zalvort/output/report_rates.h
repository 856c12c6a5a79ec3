#pragma once
#include <string>
#include <string_view>

namespace zalvort::output {

// Periodicals piece counters by where the pieces go, as the rate methods keep
// them: in-county, inside the entry SCF or ADC area, zones 1 and 2 together,
// zones 3 to 8.
enum class Zone { InCounty, EntrySCF, EntryADC, Zones12, Zone3, Zone4, Zone5, Zone6, Zone7, Zone8 };
inline constexpr int zoneKinds = 10;

// What the tags and the qualification report ask of the rate methods and the
// summary pages, for the sort result and settings the run prints. The reports
// are written against this so that each can be laid out from a small, known
// set of answers.
class ReportRates {
  public:
    virtual ~ReportRates() = default;

    // The content identifier and processing code of a tray or sack of `level`,
    // and its tag content line.
    virtual std::string cinCode(std::string_view level) const = 0;
    virtual std::string cinVerbage(std::string_view level) const = 0;
    // The printed name of the mailer's entry facility.
    virtual std::string entryFacilityName() const = 0;

    // The zone mix of a bundle ("IC/SCF/1-2/5"; every zip group for bundle 0),
    // counting its pieces into the zone counters.
    virtual std::string zonepkg(int bundle) = 0;
    // The in-county price cell of a bundle in its container, or "".
    virtual std::string icrate(int container, int bundle) const = 0;
    // "X" charged, "" exempt, "F" a PAL bundle in a full letter tray.
    virtual std::string bundlecharge(int bundle) = 0;
    virtual std::string containercharge(int container) = 0;
    // The bundle- and container-charge keys ("MMADC", "5DSCF", ...).
    virtual std::string bundlerate(int bundle) const = 0;
    virtual std::string containerrate(int container) const = 0;
    // The number of six-inch stacks (1 to 4) of a container.
    virtual int pseudobundle(int container) const = 0;
    // The zone of a destination ZIP: "SCF", "ADC", "1-2", "3" to "8", or "".
    virtual std::string zoneFinder(int zip) const = 0;

    virtual int zoneCount(Zone zone) const = 0;
    virtual void clearZoneCounters() = 0;
};

}  // namespace zalvort::output
