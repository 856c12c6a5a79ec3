#pragma once
#include "zalvort/frame/session.h"

namespace zvtest {

// A SAL statement printed as part of the after-sort run: its check box
// decides, all pages, `copies` copies, `pieces` pieces.
inline void statementAfterSort(zalvort::Session& s, int pieces, int copies = 1) {
    s.mailCategoryCode = "SAL";
    s.counters.recordCount = pieces;
    s.printRun.printingAfterSort = true;
    s.printRun.dialog.statement = true;
    s.printRun.dialog.FromPage = "1";
    s.printRun.dialog.ToPage = "9999";
    s.printRun.dialog.Copies = copies - 1;
}

}  // namespace zvtest
