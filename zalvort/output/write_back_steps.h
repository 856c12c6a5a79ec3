#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "platform/text/atomic_file.h"
#include "platform/ui/ui.h"
#include "zalvort/output/write_back.h"

// Steps every writer of the write-back shares.
namespace zalvort::output {

// Steps the progress picture from 5 trays down to 5 sacks as the work advances,
// one tick of the window's timer per step.
class ProgressSteps {
  public:
    ProgressSteps(platform::ui::Ui& ui, std::string bottom) : ui_(ui) {
        state_.activity = "Saving";
        state_.fileName = std::move(bottom);
        state_.visible = true;
        show(5);
    }
    void advance(double fraction) {
        while (s_ < 6 && s_ <= fraction * 5.0) {
            ++s_;
            show(6 - s_);
        }
    }

  private:
    void show(int step) {
        state_.step = step;
        ui_.showProgress(state_);
        ui_.waitTick();
    }
    platform::ui::Ui& ui_;
    platform::ui::ProgressState state_;
    int s_ = 1;
};

// The separate sort-information file; its path, or nothing when it could not
// be written (the user was told).
std::optional<std::filesystem::path> writeSeparateFile(WriteBackJob& job, platform::ui::Ui& ui);
// The separate file in place of the list, which stays as it was and is let
// go: `why` is told (a box of `kind`) with what the run has done and the
// file's path, once the file is written, after the boxes kept back until
// then; where the person names the file, before the chooser.
std::optional<std::filesystem::path> writeSeparateFileInstead(WriteBackJob& job,
                                                              platform::ui::Ui& ui,
                                                              platform::ui::MessageKind kind,
                                                              const std::string& why);

// The check that the list is still the one read, as the last step before a
// writer replaces it (nothing for a list read without a hold).
platform::text::ReplaceGuard listUnchanged(const input::ListInfo& list);

// The closing message of the text and PAVE writers, naming the list's file.
void closingMessage(WriteBackJob& job, platform::ui::Ui& ui);

}  // namespace zalvort::output
