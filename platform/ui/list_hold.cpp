#include "platform/ui/list_hold.h"

#include <memory>

namespace platform::ui {

namespace {

// The wait's window goes away however the hold ends, before anything is told.
struct EndWait {
    Ui& ui;
    ~EndWait() { ui.endBusyWait(); }
};

}  // namespace

HeldList holdList(Ui& ui, const std::filesystem::path& path, text::ListHolder holder,
                  std::chrono::milliseconds patience) {
    HeldList held;
    try {
        EndWait endWait{ui};
        auto lock = std::make_unique<text::ListLock>(text::ListLock::hold(
            path, std::move(holder), false, patience,
            [&ui](const std::string& waiting) { return ui.waitWhileBusy(waiting); }));
        // What tells about finished work waits for as long as the list is
        // held: the token goes with the last holder of the lock.
        held.lock = std::shared_ptr<text::ListLock>(
            lock.release(), [token = ui.holdBackInforming()](text::ListLock* l) mutable {
                delete l;
                token.reset();
            });
    } catch (const text::ListBusy& e) {
        held.stop = true;
        if (e.givenUp())
            ui.stopped("waiting for " + path.filename().string() +
                       ", in use by another program, was given up");
        else
            ui.message(MessageKind::Error, e.beep(), e.what());
        return held;
    } catch (const UserError&) {
        return held;
    }
    if (const std::string warning = held.lock->refusalWarning(); !warning.empty())
        ui.message(MessageKind::Warning, Beep::Exclamation, warning);
    return held;
}

text::ListLock holdForWriting(Ui& ui, const std::filesystem::path& path, text::ListHolder holder,
                              std::chrono::milliseconds patience) {
    try {
        EndWait endWait{ui};
        return text::ListLock::hold(
            path, std::move(holder), true, patience,
            [&ui](const std::string& waiting) { return ui.waitWhileBusy(waiting); });
    } catch (const text::ListBusy& e) {
        // Given up here, the run's work is lost, not merely not begun: the
        // person is told what was not written.
        if (!e.givenUp()) throw;
        throw text::ListBusy(
            "Waiting for " + path.filename().string() + " was given up; nothing was written.",
            true);
    }
}

}  // namespace platform::ui
