#include "zalvort/setup/setup_periodicals.h"

#include <optional>

#include "platform/ui/setting_lines.h"

namespace zalvort::setup {

using platform::text::TextList;

PeriodicalForm::PeriodicalForm(TableLists& tables, platform::ui::Ui& ui, const OnlineSite& site,
                               Mode mode)
    : tables_(tables), ui_(ui), site_(site) {
    caption = "Periodicals Settings";
    header = "Settings for Periodical Mail";
    note = "If you are not mailing periodicals, you do not need to fill out this form.";
    helpPage = "Help/per.html";
    setMode(mode);
    NewsPer = RadioGroup("Frequency of Publication:", {"Weekly, or, more than once/week (NEWS)",
                                                       "Less often than weekly (PER)"});
    AdPer.caption = "Advertising Percentage:";
    PubName.caption = "Publication Title:";
    InCounty.caption = "Use In-County Discount Prices";
    county.caption = "Word or code that indicates an in-county address:";
    county.upperCase = true;
    Subscriber = RadioGroup("Are all recipients either subscribers or requesters?",
                            {"Yes (Software will fill in subscriber column on 3541.)",
                             "No (You must fill in subscriber column manually.)"});
    // Without the maker's site the chart comes from the shipped USPS charts.
    InstallZoneBtn.enabled = site.canInstallZoneChart();

    // InCounty is on only for "t"; Subscriber takes index 1 only for "1", so any other or missing
    // value means index 0.
    const TextList& per = tables.list(table::per);
    NewsPer.choose(per.at(1));
    AdPer.text = per.at(2);
    PubName.text = per.at(3);
    InCounty.checked = per.at(4) == "t";
    county.text = upperAscii(per.at(5));
    Subscriber.index = per.at(6) == "1" ? 1 : 0;
    Label4 = zoneChartState(tables, !site.installsShippedChart());
}

void PeriodicalForm::InstallZoneClick() {
    if (installZoneClick(tables_, ui_, site_))
        Label4 = zoneChartInstalledText(tables_.value(table::zonechrt, 0),
                                        !site_.installsShippedChart());
}

void PeriodicalForm::validate(Faults& faults) {
    // An entry that does not read as a decimal, or is above 100, gives the range fault.
    const std::optional<double> percentage = platform::ui::typedDecimal(AdPer.text);
    if (!percentage || *percentage > 100) faults.add(adPercentageOutOfRange);
    // Each later check runs only while no fault is recorded, so one fault is shown at a time.
    if (faults.valid() && InCounty.checked && county.text.empty()) faults.add(countyCodeMissing);
    if (faults.valid() && !zoneChartMatches(tables_)) {
        std::string warning(tables_.value(table::zonechrt, 0).empty() ? zoneChartModifiedWarning
                                                                      : zoneChartMismatchWarning);
        faults.retryOrIgnore(zoneChartWording(warning, !site_.installsShippedChart()) +
                             std::string(zoneChartRetryOrIgnore));
    }
}

void PeriodicalForm::store() {
    TextList lines = tables_.list(table::per);
    lines.padTo(requiredLineCount(table::per));
    lines.set(1, NewsPer.stored());
    lines.set(2, AdPer.text);
    lines.set(3, PubName.text);
    // InCounty is stored as "t" or "f", matching how the constructor reads it.
    lines.set(4, InCounty.checked ? "t" : "f");
    lines.set(5, county.text);
    lines.set(6, Subscriber.stored());
    commitSettings(tables_, table::per, std::move(lines));
}

int periodicalsStep(TableLists& tables, platform::ui::Ui& ui, Mode mode, const OnlineSite& site) {
    PeriodicalForm form(tables, ui, site, mode);
    return runUntilValid(ui, form);
}

}  // namespace zalvort::setup
