/*
 * Steps a display through a list's positions: the field list at position 0, then record n at
 * position n. Each of start, next and prev moves shown_ only through load, which rebuilds entries_
 * from fieldList_ or from source_. shown_ stays between first() and records_. entries_ is empty
 * until start is called.
 */
#include "zalvort/input/record_pager.h"

namespace zalvort::input {

RecordPager::RecordPager(const platform::tables::RecordSource& source,
                         std::vector<std::string> fieldList, int records, int fields,
                         bool hasFieldList)
    : source_(source),
      fieldList_(std::move(fieldList)),
      records_(records),
      fields_(fields < 0 ? 0 : fields),
      hasFieldList_(hasFieldList) {}

void RecordPager::load(int position) {
    const auto count = static_cast<std::size_t>(fields_);
    if (position == 0) {
        entries_ = fieldList_;
        // Cuts or pads with empty strings: a three-name field list with fields_ 5 gets two empty
        // entries.
        entries_.resize(count);
        return;
    }
    // Position 1 is source record 0.
    const auto record = static_cast<std::size_t>(position - 1);
    // A position past the records the file really holds shows empty fields.
    if (!source_.hasRecord(record)) {
        entries_.assign(count, "");
        return;
    }
    source_.readFields(record, count, entries_);
}

void RecordPager::start() {
    shown_ = first();
    load(shown_);
}

bool RecordPager::next() {
    if (!nextEnabled()) return false;
    // shown_ moves only after load returns, so a throw from the source leaves the position
    // unchanged.
    load(shown_ + 1);
    ++shown_;
    return true;
}

bool RecordPager::prev() {
    if (!prevEnabled()) return false;
    load(shown_ - 1);
    --shown_;
    return true;
}

std::string RecordPager::positionLabel() const {
    return shown_ == 0 ? "Field List" : "Record " + std::to_string(shown_);
}

}  // namespace zalvort::input
