#pragma once
#include <string>
#include <vector>

#include "platform/tables/record_source.h"

namespace zalvort::input {

// The record browsing of the field identification dialogs: position 0 is the
// list's field list, position n record n (from 1). A list without a field list
// starts at record 1 and never steps back to 0. The entries of the position
// shown are the items of every role box.
class RecordPager {
  public:
    // `fieldList`: the names shown at position 0 (cut or padded to `fields`).
    RecordPager(const platform::tables::RecordSource& source, std::vector<std::string> fieldList,
                int records, int fields, bool hasFieldList);

    // Shows the first position.
    void start();
    // One record on; false (nothing read) at the last record.
    bool next();
    // One position back; false at the first.
    bool prev();

    int shown() const { return shown_; }
    const std::vector<std::string>& entries() const { return entries_; }
    bool nextEnabled() const { return shown_ < records_; }
    bool prevEnabled() const { return shown_ > first(); }
    // "Field List" or "Record n".
    std::string positionLabel() const;

  private:
    int first() const { return hasFieldList_ ? 0 : 1; }
    void load(int position);

    const platform::tables::RecordSource& source_;
    std::vector<std::string> fieldList_;
    int records_;
    int fields_;
    bool hasFieldList_;
    int shown_ = 0;
    std::vector<std::string> entries_;
};

}  // namespace zalvort::input
