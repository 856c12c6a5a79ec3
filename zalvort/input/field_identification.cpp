/*
 * Runs the dialog in which the person confirms or changes the field for each role, paging through
 * records to see their values. FormActivate reads the sixteen-line map from Memo1 and builds the
 * pager. It decides from the mode and the mail settings which roles apply, and disabled roles show
 * notNeeded. roleChange and clear keep the choices consistent: one field per role, complete ZIP
 * versus its parts, and city or state versus city-state. OKBtnClick asks before a person's choice
 * writes over existing data, remembering each agreement, and FormClose writes the columns back
 * into Memo1. columns_, chosenByPerson_, clearedByPerson_, writeOverAgreed_ and sortWarnedField_
 * are indexed by Role and shared by these handlers.
 */
#include "zalvort/input/field_identification.h"

#include <algorithm>

#include "platform/text/numbers.h"
#include "zalvort/input/field_guess.h"
#include "zalvort/input/fill_in_fields.h"
#include "zalvort/input/list_types.h"
#include "zalvort/input/overwrite_question.h"

namespace zalvort::input {

using platform::Beep;
using platform::ui::MessageKind;

namespace {

// Indexed by Role, so entry r must be the RoleColumns member for Role value r; roleColumns,
// markClearedRoles and OKBtnClick all depend on this.
constexpr std::array<int RoleColumns::*, TVerifyDlog::roleCount> roleMembers = {
    &RoleColumns::zipColumn,    &RoleColumns::zip5Column,       &RoleColumns::zip4Column,
    &RoleColumns::cityColumn,   &RoleColumns::stateColumn,      &RoleColumns::cityStateColumn,
    &RoleColumns::countyColumn, &RoleColumns::sortOrderColumn,  &RoleColumns::trayColumn,
    &RoleColumns::groupColumn,  &RoleColumns::endorsementColumn};

// ZIP boxes still lose a duplicated field while disabled, unlike other disabled boxes.
bool isZipRole(int r) {
    return r == TVerifyDlog::zip || r == TVerifyDlog::zip5 || r == TVerifyDlog::zip4;
}

}  // namespace

// Indexed by Role in the same order as roleMembers.
std::string_view TVerifyDlog::roleCaption(Role role) {
    static constexpr std::array<std::string_view, roleCount> captions = {"Complete Zip Code:",
                                                                         "First 5 Digits:",
                                                                         "Last 4 Digits:",
                                                                         "City:",
                                                                         "State",
                                                                         "City, State:",
                                                                         "County:",
                                                                         "Sort Order:",
                                                                         "Tray/Sack # (Optional):",
                                                                         "Group/Bundle # (Opt)",
                                                                         "Endorsement (Optional):"};
    return captions[role];
}

// Mail settings are read once here and used only by FormActivate to choose which roles apply. The
// -1 fills mean no column, nothing chosen and nothing agreed.
TVerifyDlog::TVerifyDlog(const platform::tables::RecordSource& source,
                         std::vector<std::string> fieldList, const TableLists& tables,
                         platform::ui::Ui& ui)
    : source_(source), fieldList_(std::move(fieldList)), ui_(ui) {
    prefsSaving_ = tables.value(table::prefs, 2);
    mailClass_ = tables.value(table::mailtype, 1);
    sizeCategory_ = tables.value(table::mailtype, 3);
    machinability_ = tables.value(table::mailtype, 10);
    barcoding_ = tables.value(table::mailtype, 11);
    inCounty_ = tables.value(table::per, 4);
    columns_.fill(-1);
    chosenByPerson_.fill(-1);
    writeOverAgreed_.fill(-1);
}

// Only the four result roles get cleared flags; the address roles carry columns alone.
RoleColumns TVerifyDlog::roleColumns() const {
    RoleColumns c;
    for (int r = 0; r < roleCount; ++r) c.*roleMembers[r] = columns_[r];
    markClearedRoles(c);
    return c;
}

// A result role counts as cleared only while the person's clear still stands, meaning it has no
// field; choosing a field afterwards resets clearedByPerson_ in roleChange.
void TVerifyDlog::markClearedRoles(RoleColumns& columns) const {
    static constexpr std::pair<Role, bool RoleColumns::*> fillIn[] = {
        {sort, &RoleColumns::sortOrderCleared},
        {tray, &RoleColumns::trayCleared},
        {pkg, &RoleColumns::groupCleared},
        {oel, &RoleColumns::endorsementCleared}};
    for (const auto& [role, cleared] : fillIn)
        columns.*cleared = clearedByPerson_[role] && columns.*roleMembers[role] == -1;
}

// Every box lists the entries of the pager's current record.
void TVerifyDlog::fill(RoleBox& box) {
    box.items = pager_->entries();
}

// Item 0 shows notNeeded and stays selected, since refill skips disabled boxes. The flag is reset
// so disabling never counts as the person's clear.
void TVerifyDlog::disable(Role role) {
    RoleBox& box = boxes[role];
    if (box.items.empty())
        box.items.emplace_back(notNeeded);
    else
        box.items[0] = std::string(notNeeded);
    box.selected = 0;
    box.enabled = false;
    columns_[role] = -1;
    clearedByPerson_[role] = false;
}

// Reselects the role's current column, which FormActivate read from the map.
void TVerifyDlog::enable(Role role) {
    boxes[role].enabled = true;
    boxes[role].selected = columns_[role];
}

// Every clear counts as the person's, whether from the button, a caption double-click or a
// conflict in roleChange. Disabled boxes are left alone.
void TVerifyDlog::clear(Role role) {
    if (boxes[role].disabled()) return;
    boxes[role].selected = -1;
    columns_[role] = -1;
    clearedByPerson_[role] = true;
}

// Padding to sixteen lines lets at(15) succeed on a shorter map, and missing counts parse as 0.
void TVerifyDlog::FormActivate() {
    Label10 = "Sort Order:";
    prevbtnEnabled = false;
    Memo1.padTo(16);
    type_ = Memo1.at(0);
    path_ = Memo1.at(1);
    records_ = static_cast<int>(platform::text::parseIntOr(Memo1.at(2), 0));
    fields_ = static_cast<int>(platform::text::parseIntOr(Memo1.at(3), 0));
    RoleColumns read = readFieldMapColumns(Memo1);
    for (int r = 0; r < roleCount; ++r) columns_[r] = read.*roleMembers[r];
    mode_ = Memo1.at(15);
    caption = path_;
    fileTypeLabel = "Format: " + type_ + " - " + std::to_string(records_) + " Records";

    // In these types the first row may itself be a record, so the pager is told whether to skip a
    // name row.
    const bool firstIsRecord =
        type_ == listType::tab || type_ == listType::comma || type_ == listType::excel;
    pager_.emplace(source_, fieldList_, records_, fields_, !firstIsRecord);
    pager_->start();
    CurrentRecordLabel = pager_->positionLabel();
    // Paging stops at the last record, also when the first is the only one.
    nextbtnEnabled = pager_->nextEnabled();
    // Sort order stays required only for an .xls path with at least 32768 records.
    if (type_ == listType::excel && !(endsWithXls(path_) && records_ >= 32768))
        Label10 = "Sort Order (Optional):";

    // Every box is reset first. Each of the eleven roles is then either enabled with its map
    // column or disabled below.
    for (auto& box : boxes) {
        fill(box);
        box.enabled = true;
        box.selected = -1;
    }
    for (Role r : {zip, zip4, zip5}) enable(r);
    const bool verify = mode_ == "verify";
    // Verify mode never asks for city, state or city-state.
    for (Role r : {city, state, citystate}) verify ? disable(r) : enable(r);

    // The result roles apply only when prefsSaving_ is "0" outside verify mode. Sort order is
    // never offered for text list types.
    if (prefsSaving_ == "0" && !verify) {
        enable(tray);
        enable(pkg);
        isAsciiType(type_) ? disable(sort) : enable(sort);
        bool endorsement = (mailClass_ == "0" && sizeCategory_ == "0" && machinability_ == "1") ||
                           (mailClass_ == "2" && barcoding_ == "1") || sizeCategory_ == "2";
        endorsement ? enable(oel) : disable(oel);
    } else {
        for (Role r : {sort, tray, pkg, oel}) disable(r);
    }
    (mailClass_ == "2" && inCounty_ == "t" && !verify) ? enable(county) : disable(county);
}

// Disabled boxes keep their notNeeded entry; the others reload from the new record and keep their
// column.
void TVerifyDlog::refill() {
    for (int r = 0; r < roleCount; ++r) {
        RoleBox& box = boxes[r];
        if (box.disabled()) continue;
        fill(box);
        box.selected = columns_[r];
    }
}

// Moving forward always makes Previous available.
void TVerifyDlog::nextbtnClick() {
    if (!pager_ || !pager_->next()) return;
    refill();
    CurrentRecordLabel = pager_->positionLabel();
    nextbtnEnabled = pager_->nextEnabled();
    prevbtnEnabled = true;
}

void TVerifyDlog::prevbtnClick() {
    if (!pager_ || !pager_->prev()) return;
    refill();
    CurrentRecordLabel = pager_->positionLabel();
    nextbtnEnabled = true;
    prevbtnEnabled = pager_->prevEnabled();
}

// Ends the warnings' help sentence for the list type; other types get nothing.
std::string TVerifyDlog::suffix() const {
    if (type_ == listType::access) return " with Access files.";
    if (type_ == listType::dbase)
        return " with dBase files or with Act! files, depending on which you are using.";
    if (type_ == listType::excel) return " with Excel files.";
    return "";
}

// chosenByPerson_ records even -1, so OKBtnClick asks only about fields the person picked.
void TVerifyDlog::roleChange(Role role, int position) {
    if (boxes[role].disabled()) return;
    boxes[role].selected = position;
    columns_[role] = position;
    clearedByPerson_[role] = position < 0;
    chosenByPerson_[role] = position;
    // Keeps the complete ZIP apart from its parts, and city or state apart from city-state.
    switch (role) {
        case zip:
            clear(zip5);
            clear(zip4);
            break;
        case zip5:
        case zip4:
            clear(zip);
            break;
        case city:
        case state:
            clear(citystate);
            break;
        case citystate:
            clear(city);
            clear(state);
            break;
        default:
            break;
    }
    if (role == sort) {
        sortChangeClears(position);
        return;
    }
    // Any other box showing the same field loses it; picking field 3 for city clears a state on
    // field 3. Disabled non-ZIP boxes are skipped.
    for (int r = 0; r < roleCount; ++r) {
        if (r == role || position < 0) continue;
        const RoleBox& box = boxes[r];
        if (box.selected != position || (box.disabled() && !isZipRole(r))) continue;
        clear(static_cast<Role>(r));
    }
}

// Clears other roles on the same field and warns once per data role hit, but never for tray, group
// or endorsement. sortWarnedField_ holds the warned field so OKBtnClick does not ask again.
void TVerifyDlog::sortChangeClears(int position) {
    sortWarnedField_ = -1;
    if (position < 0) return;
    // The order in which the sort-order warnings speak.
    static constexpr std::array<std::pair<Role, std::string_view>, 10> others = {{
        {zip, "zip code"},
        {state, "state"},
        {city, "city"},
        {citystate, "city, state"},
        {zip4, "zip4"},
        {zip5, "zip5"},
        {county, "county"},
        {tray, ""},
        {pkg, ""},
        {oel, ""},
    }};
    bool warned = false;
    for (const auto& [other, word] : others) {
        const RoleBox& box = boxes[other];
        if (box.selected != position || (box.disabled() && !isZipRole(other))) continue;
        clear(other);
        if (word.empty()) continue;
        std::string x(word);
        ui_.message(MessageKind::Warning, Beep::None,
                    "Be careful. You may have just told Zalvort to put its sorting information "
                    "into your " +
                        x +
                        " field. The sort order field is a special field you add to your "
                        "data file, not the " +
                        x + " field. See the help file topic on Using Zalvort" + suffix());
        warned = true;
        sortWarnedField_ = position;
    }
    // Without a conflict, a field whose entry lacks "SORT" or "sort" gets the replace warning.
    // Access entries of exactly six characters are exempt.
    if (warned || columns_[sort] < 0) return;
    const auto& items = boxes[sort].items;
    const auto at = static_cast<std::size_t>(columns_[sort]);
    const std::string item = at < items.size() ? items[at] : std::string();
    if (item.empty() || item.find("SORT") != std::string::npos ||
        item.find("sort") != std::string::npos)
        return;
    if (type_ == listType::access && item.size() == 6) return;
    ui_.message(MessageKind::Warning, Beep::None,
                "Be careful. You have just told Zalvort to replace information that is in your "
                "mailing list file. Make very sure you are selecting the correct field before "
                "proceeding.The sort order field is a special field you add to your data file, "
                "not a field that already has other information. If you are not sure what field "
                "to select, see the help file topic on Using Zalvort" +
                    suffix());
    sortWarnedField_ = position;
}

// The error_code overload keeps a missing or unreadable path from throwing. An empty opener is
// reported the same way as a failed one.
void TVerifyDlog::HelpBtnClick(const std::filesystem::path& page,
                               const std::function<bool(const std::string&)>& open) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(page, error)) {
        ui_.warning("The help page " + page.string() + " was not found.");
        return;
    }
    if (!open || !open(page.string()))
        ui_.warning("The help page " + page.string() + " could not be opened.");
}

// Disabled boxes are unaffected, because clear returns early for them.
void TVerifyDlog::ClearBtnClick() {
    for (int r = 0; r < roleCount; ++r) clear(static_cast<Role>(r));
}

void TVerifyDlog::captionDblClick(Role role) {
    clear(role);
}

bool TVerifyDlog::OKBtnClick() {
    const RoleColumns chosen = roleColumns();
    // Computed from the dialog's current choices, not from the guess.
    const std::size_t first = firstWrittenRecord(source_, type_, chosen);
    // A sheet's first row names its fields only when it is no record.
    const bool named = type_ != listType::tab && type_ != listType::comma &&
                       (type_ != listType::excel || first == 1);
    const std::vector<std::string> names =
        named ? source_.fieldNames() : std::vector<std::string>();
    for (const FillInRole& fillIn : fillInRoles) {
        // The fill-in column must appear in roleMembers; its index is the Role.
        const auto role = static_cast<Role>(
            std::find(roleMembers.begin(), roleMembers.end(), fillIn.column) - roleMembers.begin());
        const int field = columns_[role];
        // A field the guess gave holds only what Zalvort wrote, or nothing.
        if (field < 0 || chosenByPerson_[role] != field || writeOverAgreed_[role] == field)
            continue;
        // The person was already warned about this sort field.
        if (role == sort && sortWarnedField_ == field) continue;
        const auto at = static_cast<std::size_t>(field);
        // The first refusal returns false, and later roles are left unasked.
        if (!mayWriteOver(ui_, "Zalvort", source_, at, first,
                          writtenInField(fillIn.column, source_, type_, first, field),
                          at < names.size() ? names[at] : std::string(), fillIn.value))
            return false;
        // Remembered so a later OK does not ask again for the same field.
        writeOverAgreed_[role] = field;
    }
    return true;
}

void TVerifyDlog::FormClose() {
    writeFieldMapColumns(roleColumns(), Memo1);
}

}  // namespace zalvort::input
