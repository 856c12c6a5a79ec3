#include "zalvort/prices/periodicals_statement.h"
#include "zalvort/prices/statement_run.h"

namespace zalvort::prices {

// Each page section adds its entry here; until then its statements print
// page 1 only.
const StatementSections& statementSections() {
    static const StatementSections sections = {
        {PageSection::Periodicals, periodicalsSection()},
    };
    return sections;
}

}  // namespace zalvort::prices
