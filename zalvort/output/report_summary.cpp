#include "zalvort/output/report_summary.h"

#include "platform/text/numbers.h"
#include "zalvort/frame/session.h"
#include "zalvort/settings/table_registry.h"

namespace zalvort::output {

std::string entryFacilityName(const TableLists& tables, std::string_view mailCategoryCode) {
    const std::string& zip = tables.value(table::mailer, 3);
    if (zip.size() < 5) return "";
    const auto prefix =
        static_cast<std::size_t>(platform::text::parseIntOr(std::string_view(zip).substr(0, 3), 0));
    const std::string& entry = tables.value(table::mailer, 4);
    if (entry == "1")
        return tables.value(table::scflist, tables.chartValue(table::scfchrt, prefix));
    if (entry != "2") {
        return tables.value(table::mailer, 1) + " " + tables.value(table::mailer, 2) + " " + zip;
    }
    std::string label;
    if (mailCategoryCode.starts_with('P')) {
        label = tables.value(table::adclist, tables.chartValue(table::adcpchrt, prefix));
    } else if (platform::text::parseIntOr(tables.value(table::asfchrt, prefix), 0) > 0) {
        label = tables.value(table::asflist, tables.chartValue(table::asfchrt, prefix));
    } else {
        label = tables.value(table::ndclist, tables.chartValue(table::ndcchrt, prefix));
    }
    if (label.starts_with("ADC") || label.starts_with("NDC") || label.starts_with("ASF")) {
        label.erase(0, 4);
    }
    return label;
}

std::string entryFacilityName(const Session& session) {
    return entryFacilityName(session.tables, session.mailCategoryCode);
}

}  // namespace zalvort::output
