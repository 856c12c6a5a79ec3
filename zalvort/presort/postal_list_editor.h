#pragma once
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "platform/ui/ui.h"
#include "zalvort/presort/zip_range_editor.h"
#include "zalvort/settings/postal_tables.h"
#include "zalvort/settings/table_registry.h"

namespace zalvort::presort {

using zalvort::labelRuleProblem;
using zalvort::omxDestinationsKey;
using zalvort::PostalListPair;
using zalvort::postalListPair;
using zalvort::postalListPairs;
using zalvort::zonesKey;

// The postal list editor: steps through the labels of one list, changes or
// adds them, and opens the ZIP-range editor for the label shown.
class TUpdateDlog : public platform::ui::Form {
  public:
    static constexpr std::string_view type = "TUpdateDlog";
    std::string_view formType() const override { return type; }
    std::string title() const override { return caption; }

    TUpdateDlog(TableLists& tables, platform::ui::Ui& ui, TEditZipsDlog& zips)
        : tables_(tables), ui_(ui), zips_(zips) {}

    struct LabelEdit {
        std::string text;
        bool visible = true;
        bool readOnly = false;
    };
    enum class Focus { Label1, OKBtn };

    std::string caption = "Edit Sack Labels";
    int Tag = 0;  // the chart and list pair
    DialogControl Label4{"Select a label to edit:"};
    LabelEdit Label1;  // the first print line
    LabelEdit Label2;  // the second print line, shown for the 3-digit scheme trays
    std::string Label5 =
        "Press Zip List to save changes and see the list of zip codes for this label.";
    DialogControl nextbtn{"next"}, prevbtn{"prev"}, newbtn{"new"}, revertbtn{"revert"};
    DialogControl OKBtn{"Zip List"}, CancelBtn{"Leave"}, HelpBtn{"Help"};
    Focus focus = Focus::Label1;
    bool label1Selected = false;  // Label1's text is selected
    std::function<void()> openHelp;

    int labelCount = 0;
    int currentLabel = 1;
    bool newLabelPending = false;

    void FormActivate();
    void showSackLabel();
    void nextbtnClick();
    void prevbtnClick();
    void revertbtnClick();
    void newbtnClick();
    // What the user typed into an edit field; the edits keep labels in upper case.
    void Label1Change(const std::string& typed);
    void Label2Change(const std::string& typed);
    // "Zip List": saves the label and opens the ZIP-range editor for it.
    void OKBtnClick();
    void HelpBtnClick() {
        if (openHelp) openHelp();
    }
    void resetListEditor();
    // The close box or Esc: while an edit is unsaved ("Leave" is disabled
    // then) the user is asked before it is dropped. True when the dialog may
    // close.
    bool FormCloseQuery();
    platform::ui::Ui& ui() { return ui_; }

  private:
    void editing();

    TableLists& tables_;
    platform::ui::Ui& ui_;
    TEditZipsDlog& zips_;
};

inline constexpr std::string_view unsavedLabelQuestion =
    "The changes to this label are not saved (press Zip List to save them). Close without "
    "saving them?";

// One command of the "Edit Postal Lists" submenu: the dialog on pair `key`,
// shown modally until Leave.
void editPostalList(TUpdateDlog& dialog, int key);

}  // namespace zalvort::presort
