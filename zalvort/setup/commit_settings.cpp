/*
 * Writes the lines to table n's file first, and only then moves them into memory list n.
 */
#include "zalvort/settings/table_registry.h"
#include "zalvort/setup/form_loop.h"

namespace zalvort::setup {

void commitSettings(TableLists& tables, int n, platform::text::TextList lines) {
    lines.save(tables.dataTablesDir() / tableFileName(n));
    tables.list(n) = std::move(lines);
}

}  // namespace zalvort::setup
