#include "platform/ui/list_hold.h"

namespace platform::ui {

HeldList holdList(Ui& ui, const std::filesystem::path& path, text::ListHolder holder,
                  std::chrono::milliseconds patience) {
    HeldList held;
    try {
        // The wait's window goes away however the hold ends, before anything
        // is told.
        struct EndWait {
            Ui& ui;
            ~EndWait() { ui.endBusyWait(); }
        } endWait{ui};
        held.lock = std::make_shared<text::ListLock>(text::ListLock::hold(
            path, std::move(holder), false, patience,
            [&ui](const std::string& waiting) { return ui.waitWhileBusy(waiting); }));
    } catch (const text::ListBusy& e) {
        held.stop = true;
        if (!e.givenUp()) ui.message(MessageKind::Error, e.beep(), e.what());
        return held;
    } catch (const UserError&) {
        return held;
    }
    if (const std::string warning = held.lock->refusalWarning(); !warning.empty())
        ui.message(MessageKind::Warning, Beep::Exclamation, warning);
    return held;
}

}  // namespace platform::ui
