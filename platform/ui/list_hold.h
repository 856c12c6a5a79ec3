#pragma once
#include <chrono>
#include <filesystem>
#include <memory>

#include "platform/text/list_lock.h"
#include "platform/ui/ui.h"

namespace platform::ui {

// The hold a list opener takes, with everything about it the person is told.
struct HeldList {
    // The run stops here: the list stayed busy (that was told) or the person
    // gave up waiting for it.
    bool stop = false;
    // Null when the file could not be opened: the reader that tries next
    // tells that in its own words. While any copy of it lives, the Ui keeps
    // back the boxes that tell about finished work (Ui::informDone).
    std::shared_ptr<text::ListLock> lock;
};

// Holds the list for this run. A wait for a list another program holds goes
// through the Ui's busy wait, so a window keeps painting and offers a Cancel;
// a lock the file system refuses is told once, and the list is then held by
// its identity alone, which still keeps a changed list from being replaced.
// A wait the person gave up is said as the run's stop (Ui::stopped).
HeldList holdList(Ui& ui, const std::filesystem::path& path, text::ListHolder holder,
                  std::chrono::milliseconds patience = std::chrono::minutes(2));

// Holds a file the run is about to write (a result file beside the list or in
// the home folder, which need not exist yet), so that two runs never write it
// at once. The wait goes through the Ui's busy wait as the list's own does.
// Throws text::ListBusy when the file stayed busy or the person gave up
// waiting; either way nothing was written, and its message says which.
text::ListLock holdForWriting(Ui& ui, const std::filesystem::path& path, text::ListHolder holder,
                              std::chrono::milliseconds patience = std::chrono::minutes(2));

}  // namespace platform::ui
