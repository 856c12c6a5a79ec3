#include "zalvort/statement/periodicals_statement.h"
#include "zalvort/statement/statement_pages.h"
#include "zalvort/statement/statement_run.h"

namespace zalvort::prices {

// Each page section adds its entry here; until then its statements print
// page 1 only.
const StatementSections& statementSections() {
    static const StatementSections sections = [] {
        StatementSections s;
        const StatementSection categoryPages{computeCategoryPages, printCategoryPages};
        for (PageSection kind :
             {PageSection::Parcels, PageSection::FirstClass, PageSection::StandardPieceRated,
              PageSection::StandardPoundLetters, PageSection::StandardPoundFlats})
            s[kind] = categoryPages;
        s[PageSection::Periodicals] = periodicalsSection();
        return s;
    }();
    return sections;
}

}  // namespace zalvort::prices
