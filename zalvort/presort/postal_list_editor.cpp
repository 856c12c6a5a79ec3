#include "zalvort/presort/postal_list_editor.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "platform/text/numbers.h"
#include "zalvort/presort/postal_charts.h"

namespace zalvort::presort {

using platform::text::TextList;

namespace {

std::string upper(std::string text) {
    // The cast to unsigned char keeps std::toupper defined for bytes above 127.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

void TUpdateDlog::FormActivate() {
    newLabelPending = false;
    const TextList& list = tables_.list(postalListPair(Tag).list);
    labelCount = list.count() > 0 ? static_cast<int>(list.count()) - 1 : 0;
    currentLabel = 1;
    showSackLabel();
    // A list without labels can only be added to.
    if (labelCount == 0 && Tag != zonesKey) newbtnClick();
}

void TUpdateDlog::showSackLabel() {
    const TextList& list = tables_.list(postalListPair(Tag).list);
    std::string text;
    if (currentLabel >= 1 && currentLabel <= labelCount)
        text = list.at(static_cast<std::size_t>(currentLabel));
    // The '*' separates the first print line from the second. Without one, Label2 stays empty.
    auto star = text.find('*');
    Label1.text = star == std::string::npos ? text : text.substr(0, star);
    Label2.text = star == std::string::npos ? std::string() : text.substr(star + 1);
    const bool zones = Tag == zonesKey;
    // Zones open with focus on Zip List, since their first line cannot be edited.
    focus = zones ? Focus::OKBtn : Focus::Label1;
    label1Selected = !zones;
    Label1.readOnly = zones;
    newbtn.enabled = !zones;
    Label4.visible = !zones;
    // Showing a stored label re-enables navigation and Leave, which editing() disables.
    prevbtn.enabled = nextbtn.enabled = CancelBtn.enabled = true;
}

void TUpdateDlog::nextbtnClick() {
    // Wraps from the last label to 1. With 0 labels, this stays at 1, which shows empty edits.
    currentLabel = currentLabel >= labelCount ? 1 : currentLabel + 1;
    newLabelPending = false;
    showSackLabel();
}

void TUpdateDlog::prevbtnClick() {
    // Wraps from 1 to the last label. With 0 labels, currentLabel becomes 0, which OKBtnClick
    // treats as an append.
    currentLabel = currentLabel <= 1 ? labelCount : currentLabel - 1;
    newLabelPending = false;
    showSackLabel();
}

void TUpdateDlog::revertbtnClick() {
    newLabelPending = false;
    showSackLabel();
}

void TUpdateDlog::newbtnClick() {
    if (Tag == zonesKey) return;  // the zones are fixed
    Label1.text.clear();
    Label2.text.clear();
    newLabelPending = true;
    focus = Focus::Label1;
    label1Selected = true;
    editing();
}

bool TUpdateDlog::FormCloseQuery() {
    if (CancelBtn.enabled) return true;
    return ui_.message(platform::ui::MessageKind::Confirmation, platform::Beep::None,
                       unsavedLabelQuestion, platform::ui::Buttons::YesNoDefaultNo,
                       platform::ui::Answer::No) == platform::ui::Answer::Yes;
}

void TUpdateDlog::editing() {
    prevbtn.enabled = nextbtn.enabled = newbtn.enabled = CancelBtn.enabled = false;
}

void TUpdateDlog::Label1Change(const std::string& typed) {
    // Typing into the read-only zones line is ignored.
    if (Label1.readOnly) return;
    Label1.text = upper(typed);
    label1Selected = false;
    editing();
}

void TUpdateDlog::Label2Change(const std::string& typed) {
    Label2.text = upper(typed);
    editing();
}

void TUpdateDlog::OKBtnClick() {
    const PostalListPair& pair = postalListPair(Tag);
    TextList& list = tables_.list(pair.list);
    std::string text = Label1.text;
    // A second print line survives also where its edit is hidden.
    if (!Label2.text.empty()) text += "*" + Label2.text;

    // Appends when a new label is pending or the current number lies outside 1..labelCount. For
    // example, an empty list has currentLabel 1 and labelCount 0.
    const bool append = newLabelPending || currentLabel < 1 || currentLabel > labelCount;
    // list.at is reached only when append is false, so currentLabel is then in range.
    const bool changed = append || list.at(static_cast<std::size_t>(currentLabel)) != text;
    if (changed) {
        // Only what the user changed is checked: an old label keeps working
        // as well as it did.
        std::string problem = labelRuleProblem(pair.list, text);
        if (!problem.empty()) {
            ui_.message(platform::ui::MessageKind::Warning, platform::Beep::Exclamation, problem);
            focus = Focus::Label1;
            label1Selected = true;
            return;
        }
    }

    // A copy taken before the change, so a failed save can put the list and counters back.
    TextList before = list;
    const int labelCountBefore = labelCount, currentBefore = currentLabel;
    if (append) {
        if (list.empty()) list.add("");  // line 0 is never a label
        list.add(text);
        labelCount = static_cast<int>(list.count()) - 1;
        currentLabel = labelCount;
    } else if (changed) {
        list.set(static_cast<std::size_t>(currentLabel), text);
    }
    try {
        tables_.save(pair.list);
    } catch (...) {
        // The list in memory stays what its file holds.
        list = std::move(before);
        labelCount = labelCountBefore;
        currentLabel = currentBefore;
        throw;
    }

    CancelBtn.enabled = true;
    // The ZIP-range editor gets the label number and the list key.
    zips_.Tag = currentLabel;
    zips_.key = Tag;
    zips_.openHelp = openHelp;
    zips_.showModal();
    newLabelPending = false;
    prevbtn.enabled = nextbtn.enabled = CancelBtn.enabled = true;
    newbtn.enabled = Tag != zonesKey;
}

void TUpdateDlog::resetListEditor() {
    prevbtn.enabled = nextbtn.enabled = true;
    newbtn.enabled = Tag != zonesKey;
}

void editPostalList(TUpdateDlog& dialog, int key) {
    const PostalListPair& pair = postalListPair(key);
    dialog.caption = std::string(pair.editCaption);
    dialog.Tag = key;
    // The second print line is shown only for pair 2.
    dialog.Label2.visible = key == 2;
    dialog.FormActivate();
    dialog.ui().run(dialog);
    // Runs once the modal dialog has ended.
    dialog.resetListEditor();
}

}  // namespace zalvort::presort
