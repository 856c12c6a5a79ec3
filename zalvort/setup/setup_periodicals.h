#pragma once
#include <string>

#include "zalvort/settings/table_registry.h"
#include "zalvort/setup/form_loop.h"
#include "zalvort/setup/version_check.h"

namespace zalvort::setup {

// The Periodicals Settings step (per.dat), with the state of the zone chart
// and the button that installs the chart of the entry post office's area.
class PeriodicalForm : public StepForm {
  public:
    PeriodicalForm(TableLists& tables, platform::ui::Ui& ui, const OnlineSite& site, Mode mode);
    std::string_view formType() const override { return "TPeriodicalDlog"; }

    RadioGroup NewsPer;
    Edit AdPer;
    std::string adPerHint = "(Round to 2 decimal places.)";
    Edit PubName;
    CheckBox InCounty;
    Edit county;
    RadioGroup Subscriber;
    std::string Label4;  // the zone-chart state
    Button InstallZoneBtn{"Install Zone Chart"};

    // The button: downloads and installs the zone chart, then says so in Label4.
    void InstallZoneClick();

    void validate(Faults& faults) override;
    void store() override;

  private:
    TableLists& tables_;
    platform::ui::Ui& ui_;
    const OnlineSite& site_;
};

int periodicalsStep(TableLists& tables, platform::ui::Ui& ui, Mode mode,
                    const OnlineSite& site = {});

inline constexpr std::string_view adPercentageOutOfRange =
    "\"Advertising Percentage\" must be between 0 and 100.";
inline constexpr std::string_view countyCodeMissing =
    "\"County code\" must be filled in if in-county prices are selected.";
inline constexpr std::string_view zoneChartMismatchWarning =
    "The zone chart installed in Zalvort does not match the entry post office you have selected.   "
    "If you are connected to the Internet, you may click the \"Install Zone Chart\" button to "
    "automatically install the correct chart.";
inline constexpr std::string_view zoneChartModifiedWarning =
    "The zone chart installed in Zalvort was manually installed or modified. If you are connected "
    "to the Internet, you may click the \"Install Zone Chart\" button to automatically update and "
    "install the correct chart.";
inline constexpr std::string_view zoneChartRetryOrIgnore =
    " Click \"Retry\" to return to the periodicals screen to install the chart, or click "
    "\"Ignore\" "
    "to continue without installing the chart.";

}  // namespace zalvort::setup
