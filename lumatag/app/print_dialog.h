#pragma once
#include <string_view>

#include "platform/ui/ui.h"

namespace lumatag::app {

// The print dialog of lumatag's one-page printouts (a sheet of tags, a reply
// barcode): the range is always page 1 to 1, only the copies change.
struct TPrintDialog : platform::ui::Form {
    static constexpr std::string_view type = "TPrintDialog";
    std::string_view formType() const override { return type; }
    std::string title() const override { return "Print"; }
    platform::ui::FormResult defaultButton() const override { return platform::ui::FormResult::Ok; }
    int fromPage = 1, toPage = 1;
    int copies = 1;

    // Presets page 1 to 1 and one copy and shows the dialog: true for Print.
    bool ask(platform::ui::Ui& ui) {
        fromPage = toPage = copies = 1;
        const platform::ui::FormResult result = ui.run(*this);
        return result == platform::ui::FormResult::Ok || result == platform::ui::FormResult::Next;
    }
};

}  // namespace lumatag::app
