#pragma once
#include <cstddef>

#include "platform/tables/xls_sheet.h"

// Reads every field of every record of `sheet`, ZIP cells by their number as
// the record reader does; gives the bytes read.
inline std::size_t readEveryField(const platform::tables::SheetSource& sheet) {
    namespace pt = platform::tables;
    std::size_t bytes = 0;
    for (std::size_t r = 0; r < sheet.recordCount(); ++r) {
        for (std::size_t c = 0; c < sheet.fieldCount(); ++c) {
            auto number = sheet.cellNumber(r, c);
            bytes += number ? pt::zipCellText(*number, pt::ZipCellRole::CompleteZip).size()
                            : sheet.field(r, c).size();
        }
    }
    return bytes;
}
