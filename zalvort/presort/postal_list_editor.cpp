#include "zalvort/presort/postal_list_editor.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "platform/text/numbers.h"
#include "zalvort/presort/postal_charts.h"

namespace zalvort::presort {

using platform::text::TextList;

const std::array<PostalListPair, 18>& postalListPairs() {
    static const std::array<PostalListPair, 18> pairs = {{
        {1, table::tdlist, table::tdchrt, "3-Digit Labels", "3-Digit Labels and Unique Cities",
         "Three-Digit Labels"},
        {2, table::tdsclist, table::tdscchrt, "3-Digit Scheme Trays", "3-Digit Scheme Trays",
         "Three-Digit Scheme Trays"},
        {3, table::tdbndllist, table::tdbndlchrt, "3-digit Scheme Bundles",
         "3-Digit Scheme Bundles", "Three-Digit Scheme Bundles"},
        {4, table::scflist, table::scfchrt, "SCF Labels", "SCF Labels",
         "Sectional Center Facilities Labels"},
        {5, table::adclist, table::adcschrt, "ADC Labels - Standard", "ADC Labels - Standard",
         "Area Distribution Center Labels - Standard"},
        {6, table::adclist, table::adcpchrt, "ADC Labels - Periodicals", "ADC Labels - Periodicals",
         "Area Distribution Center Labels - Periodicals"},
        {7, table::aadclist, table::aadschrt, "AADC Labels - Std/Per", "AADC Labels - Standard",
         "Automated Area Distribution Center Labels - Standard/Periodicals"},
        {8, table::aadclist, table::aadfchrt, "AADC Labels - 1st Class",
         "AADC Labels - First Class", "Automated Area Distribution Center Labels - First Class"},
        {10, table::ndcalist, table::ndcachrt, "NDC/ASF Entry", "NDC/ASF Entry Labels",
         "NDC/ASF Entry Labels"},
        {11, table::nndclist, table::nndschrt, "Non NDC/ASF - Standard",
         "Non-NDC/ASF Entry Labels - Standard", "Non-NDC/ASF Entry Labels - Standard"},
        {12, table::nndclist, table::nndpchrt, "Non NDC/ASF - Periodicals",
         "Non-NDC/ASF Entry Labels - Periodicals", "Non-NDC/ASF Entry Labels - Periodicals"},
        {13, table::madclist, table::madschrt, "Mixed ADC Flats - Standard",
         "Mixed ADC Flats Labels - Standard", "Mixed ADC Flats Labels - Standard"},
        {14, table::madclist, table::madpchrt, "Mixed ADC Flats - Periodicals",
         "Mixed ADC Flats Labels - Periodicals", "Mixed ADC Flats Labels - Periodicals"},
        {15, table::zonelist, table::zonechrt, "Periodical Zones", "Periodical Zones",
         "Periodical Zones"},
        {16, table::omxelist, table::omxechrt, "OMX Entry", "OMX Entry Labels", "OMX Entry Labels"},
        {17, table::omxelist, table::omxdchrt, "OMX Destinations", "OMX Destination Zips",
         "OMX Destination Zips"},
        {18, table::ndclist, table::ndcchrt, "NDC Labels", "NDC Labels", "NDC Zips"},
        {19, table::asflist, table::asfchrt, "ASF Labels", "ASF Labels", "ASF Zips"},
    }};
    return pairs;
}

const PostalListPair& postalListPair(int key) {
    for (const PostalListPair& pair : postalListPairs())
        if (pair.key == key) return pair;
    throw std::out_of_range("no postal list pair " + std::to_string(key));
}

namespace {

bool digits(std::string_view s, std::size_t count) {
    return s.size() == count && platform::text::isDigits(s);
}

std::string_view lastChars(std::string_view s, std::size_t n) {
    return s.size() >= n ? s.substr(s.size() - n) : std::string_view();
}

std::string quoted(std::string_view label) {
    return "The label \"" + std::string(label) + "\" cannot be used: ";
}

}  // namespace

std::string labelRuleProblem(int list, std::string_view label) {
    const std::string_view first = firstPrintLine(label);
    switch (list) {
        case table::tdlist: {
            // The 3-digit level writes the label, a blank and the prefix, and
            // reads the prefix back from the end of the first print line.
            auto blank = label.rfind(' ');
            std::string_view lastWord =
                blank == std::string_view::npos ? label : label.substr(blank + 1);
            if (label.find('*') == std::string_view::npos && !digits(lastWord, 3)) return {};
            return quoted(label) +
                   "a 3-digit label must not end in a ZIP code or hold a \"*\"; the 3-digit ZIP "
                   "code is added to it when trays and sacks are labelled.";
        }
        case table::tdsclist:
        case table::tdbndllist: {
            auto star = label.find('*');
            std::string_view key = star == std::string_view::npos
                                       ? lastChars(label, 3)
                                       : lastChars(label.substr(0, star), 3);
            if (digits(key, 3)) return {};
            return quoted(label) +
                   "a scheme label must end in its 3-digit scheme key, or have the key just "
                   "before the \"*\" that starts its second line.";
        }
        case table::scflist: {
            std::string_view text = label;
            if (!text.empty() && text.back() == '!') text.remove_suffix(1);
            if (digits(lastChars(text, 3), 3)) return {};
            return quoted(label) +
                   "an SCF label must end in the 3-digit ZIP code of the SCF (a \"!\" may follow "
                   "it).";
        }
        case table::adclist:
        case table::aadclist:
        case table::ndclist:
        case table::asflist: {
            const bool threeDigits = first.size() >= 4 && first[first.size() - 4] == ' ';
            if (threeDigits ? digits(lastChars(first, 3), 3) : digits(lastChars(first, 5), 5))
                return {};
            return quoted(label) +
                   "the label must end in the facility's code: a blank and a 3-digit ZIP code, "
                   "or a 5-digit code.";
        }
        case table::ndcalist:
        case table::nndclist:
        case table::madclist:
        case table::omxelist: {
            auto blank = first.rfind(' ');
            if (blank != std::string_view::npos && blank + 1 < first.size()) return {};
            return quoted(label) +
                   "the label must end in a word after a blank, which names where the trays and "
                   "sacks go.";
        }
        default:
            return {};
    }
}

namespace {

std::string upper(std::string text) {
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
    auto star = text.find('*');
    Label1.text = star == std::string::npos ? text : text.substr(0, star);
    Label2.text = star == std::string::npos ? std::string() : text.substr(star + 1);
    const bool zones = Tag == zonesKey;
    focus = zones ? Focus::OKBtn : Focus::Label1;
    label1Selected = !zones;
    Label1.readOnly = zones;
    newbtn.enabled = !zones;
    Label4.visible = !zones;
    prevbtn.enabled = nextbtn.enabled = CancelBtn.enabled = true;
}

void TUpdateDlog::nextbtnClick() {
    currentLabel = currentLabel >= labelCount ? 1 : currentLabel + 1;
    newLabelPending = false;
    showSackLabel();
}

void TUpdateDlog::prevbtnClick() {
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
                       unsavedLabelQuestion, platform::ui::Buttons::YesNo,
                       platform::ui::Answer::No) == platform::ui::Answer::Yes;
}

void TUpdateDlog::editing() {
    prevbtn.enabled = nextbtn.enabled = newbtn.enabled = CancelBtn.enabled = false;
}

void TUpdateDlog::Label1Change(const std::string& typed) {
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

    const bool append = newLabelPending || currentLabel < 1 || currentLabel > labelCount;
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
    dialog.Label2.visible = key == 2;
    dialog.FormActivate();
    dialog.ui().run(dialog);
    dialog.resetListEditor();
}

}  // namespace zalvort::presort
