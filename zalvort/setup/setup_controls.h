#pragma once
#include <cstddef>
#include <string>
#include <vector>

// The controls of the setup dialogs as the core sees them. A view binds each
// widget to one of these and calls the form's handler after the user changed
// it; the rules of the form decide every caption, choice and enabled state.
namespace zalvort::setup {

// How a step is shown: as a step of the sort wizard (Back, Next) or from the
// Settings menu (OK).
enum class Mode { Wizard, Menu };

// What a step hands back to the wizard: 1 Next (or OK, Finish), -1 Back, 0 Cancel.
inline constexpr int stepNext = 1;
inline constexpr int stepBack = -1;
inline constexpr int stepCancel = 0;

struct RadioGroup {
    std::string caption;
    std::vector<std::string> items;
    std::vector<bool> itemEnabled;  // one per item
    int index = -1;                 // -1: nothing chosen
    bool enabled = true;            // the whole group

    RadioGroup() = default;
    RadioGroup(std::string caption, std::vector<std::string> items)
        : caption(std::move(caption)),
          items(std::move(items)),
          itemEnabled(this->items.size(), true) {}

    void enableItem(int item, bool on) {
        if (item >= 0 && static_cast<std::size_t>(item) < itemEnabled.size())
            itemEnabled[static_cast<std::size_t>(item)] = on;
    }
    bool itemOn(int item) const {
        return item >= 0 && static_cast<std::size_t>(item) < itemEnabled.size() &&
               itemEnabled[static_cast<std::size_t>(item)];
    }
    // The item index of a settings line: a number naming an item, else none.
    void choose(const std::string& line);
    std::string stored() const { return std::to_string(index); }
};

struct Edit {
    std::string caption;
    std::string text;
    bool enabled = true;  // a disabled edit is painted silver
    bool upperCase = false;
    std::size_t maxLength = 0;  // 0: no limit

    // What typing leaves in the edit: upper case when the edit is, cut to its
    // length.
    void assign(std::string typed);
};

struct CheckBox {
    std::string caption;
    bool checked = false;
    bool enabled = true;
};

struct Button {
    std::string caption;
    bool visible = true;
    bool enabled = true;
};

struct ComboBox {
    std::string caption;
    std::vector<std::string> items;
    int index = -1;
};

// ASCII upper case, byte by byte, as the edits of the dialogs convert.
std::string upperAscii(std::string text);

}  // namespace zalvort::setup
