/*
 * Collects up to `count` record numbers in file order, skipping any whose field count differs and
 * stopping where hasRecord finds none.
 */
#include "platform/tables/record_source.h"

namespace platform::tables {

std::vector<std::size_t> sampleRecords(const RecordSource& source, std::size_t count) {
    std::vector<std::size_t> records;
    for (std::size_t r = 0; records.size() < count && source.hasRecord(r); ++r)
        if (!source.fieldCountDiffers(r)) records.push_back(r);
    return records;
}

}  // namespace platform::tables
