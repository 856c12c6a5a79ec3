#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "platform/ui/ui.h"
#include "zalvort/settings/table_registry.h"

namespace zalvort::presort {

// A button or caption of the postal list dialogs as the view shows it.
struct DialogControl {
    std::string caption;
    bool visible = true;
    bool enabled = true;
};

// Gives label `label` of the chart of pair `key` exactly the prefixes of
// `zipText` and saves the chart. A prefix listed here leaves whatever label it
// had; the label's other prefixes become "0". For the OMX destinations file the
// text itself is the label's line. Text that cannot be read is a UserError, and
// then the chart in memory and its file stay as they were.
void saveLabelZips(TableLists& tables, int key, int label, const std::string& zipText);

// The ZIP-range editor: which 3-digit prefixes a chart gives one label. The
// chart changes only when the dialog closes.
class TEditZipsDlog : public platform::ui::Form {
  public:
    static constexpr std::string_view type = "TEditZipsDlog";
    std::string_view formType() const override { return type; }
    std::string title() const override { return caption; }

    TEditZipsDlog(TableLists& tables, platform::ui::Ui& ui) : tables_(tables), ui_(ui) {}

    std::string caption = "Edit Zip Codes";
    std::string Label1;            // "Zips for: " and the label's first print line
    std::string ZipList;           // the ZIP-range text
    bool zipListSelected = false;  // ZipList has the focus with its text selected
    DialogControl OKBtn{"Finish"};
    DialogControl revertbtn{"revert"};
    DialogControl HelpBtn{"Help"};
    int Tag = 0;  // the label
    int key = 0;  // the chart and list pair of the postal list editor
    std::function<void()> openHelp;

    void FormActivate();
    void revertbtnClick();
    // Saves the text into the chart however the dialog was closed. False when
    // the text could not be read: the user was told, nothing changed, and the
    // dialog must stay open.
    bool FormClose();
    void HelpBtnClick() {
        if (openHelp) openHelp();
    }

    // Activates the dialog and shows it until its text is saved.
    void showModal();

  private:
    void labelZipText();

    TableLists& tables_;
    platform::ui::Ui& ui_;
};

}  // namespace zalvort::presort
