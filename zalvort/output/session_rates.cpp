/*
 * Adapts a Session to the ReportRates questions the reports ask. Codes, verbage, rates, charges,
 * pseudo bundles and zone lookups go to a RateMethods held by value and built once in the
 * constructor. The entry facility name comes from the report summary helper. Zone counts are read
 * from, and cleared in, the session's periodicals counters through a reference, so the Session
 * must outlive this object.
 */
#include "zalvort/output/session_rates.h"

#include "zalvort/output/report_summary.h"
#include "zalvort/session/session.h"

namespace zalvort::output {

// session_ only binds a reference, while methods_ is filled once here from session.rateMethods().
SessionRates::SessionRates(Session& session) : session_(session), methods_(session.rateMethods()) {}

std::string SessionRates::cinCode(std::string_view level) const {
    return methods_.cinCode(level);
}
std::string SessionRates::cinVerbage(std::string_view level) const {
    return methods_.cinVerbage(level);
}
std::string SessionRates::entryFacilityName() const {
    return output::entryFacilityName(session_);
}
std::string SessionRates::zonepkg(int bundle) {
    return methods_.zonepkg(bundle);
}
std::string SessionRates::icrate(int container, int bundle) const {
    return methods_.icrate(container, bundle);
}
std::string SessionRates::bundlecharge(int bundle) {
    return methods_.bundlecharge(bundle);
}
std::string SessionRates::containercharge(int container) {
    return methods_.containercharge(container);
}
std::string SessionRates::bundlerate(int bundle) const {
    return methods_.bundlerate(bundle);
}
std::string SessionRates::containerrate(int container) const {
    return methods_.containerrate(container);
}
int SessionRates::pseudobundle(int container) const {
    return methods_.pseudobundle(container);
}
std::string SessionRates::zoneFinder(int zip) const {
    return methods_.zoneFinder(zip);
}

// The first four zones are named in the switch, and Zones12 reads zones[2]. Every other value
// reaches the index arithmetic below, where Zone3 maps to zones[3] and Zone8 to zones[8] (3 + 5).
int SessionRates::zoneCount(Zone zone) const {
    const prices::ZoneCounters& c = session_.periodicalsCounts.zoneCounters;
    switch (zone) {
        case Zone::InCounty:
            return c.inCounty;
        case Zone::EntrySCF:
            return c.entrySCF;
        case Zone::EntryADC:
            return c.entryADC;
        case Zone::Zones12:
            return c.zones[2];
        default:
            break;
    }
    // Zone3 to Zone8 follow each other.
    return c.zones[static_cast<std::size_t>(3 + static_cast<int>(zone) -
                                            static_cast<int>(Zone::Zone3))];
}

// Value-initialising the struct zeroes every field of ZoneCounters in one assignment, the zones
// array included.
void SessionRates::clearZoneCounters() {
    session_.periodicalsCounts.zoneCounters = {};
}

}  // namespace zalvort::output
