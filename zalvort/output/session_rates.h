/*
 * Declares SessionRates, the ReportRates implementation whose answers come from a live Session. It
 * keeps a non-owning reference to the session for the facility name and zone counters, and its own
 * RateMethods for the code, rate and charge lookups.
 */
#pragma once
#include "zalvort/output/report_rates.h"
#include "zalvort/prices/rate_methods.h"

namespace zalvort {
struct Session;
}

namespace zalvort::output {

// The report questions answered by the session's rate methods, counters and
// entry facility.
class SessionRates : public ReportRates {
  public:
    explicit SessionRates(Session& session);

    std::string cinCode(std::string_view level) const override;
    std::string cinVerbage(std::string_view level) const override;
    std::string entryFacilityName() const override;
    std::string zonepkg(int bundle) override;
    std::string icrate(int container, int bundle) const override;
    std::string bundlecharge(int bundle) override;
    std::string containercharge(int container) override;
    std::string bundlerate(int bundle) const override;
    std::string containerrate(int container) const override;
    int pseudobundle(int container) const override;
    std::string zoneFinder(int zip) const override;
    int zoneCount(Zone zone) const override;
    void clearZoneCounters() override;

  private:
    // Not owned; zoneCount and clearZoneCounters read and write its counters directly.
    Session& session_;
    // Built in the constructor and never replaced; every rate, charge and code question is
    // forwarded to it.
    prices::RateMethods methods_;
};

}  // namespace zalvort::output
