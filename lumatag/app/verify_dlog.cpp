/*
 * Lets the person match the fields of a data file to roles such as ZIP parts, delivery point,
 * address, OEL, barcode and serial. The constructor sets the texts for intelligent or traditional
 * tags and shows one box per line role. FormActivate reads Memo1 (type, caption, record count,
 * field count, then one column per line role in lineRoles_ order), builds the record pager and
 * fills the boxes, so it must run before refill, the paging buttons or summary can show records.
 * roleChange and clear keep the choices consistent, OKBtnClick asks before fields the person chose
 * are written over, and FormClose writes the columns back into Memo1.
 */
#include "lumatag/app/verify_dlog.h"

#include <algorithm>

#include "platform/text/numbers.h"
#include "zalvort/input/list_types.h"

namespace lumatag::app {

namespace listType = zalvort::input::listType;

// The array is indexed by the enum's value, so its order has to follow the order of Role.
std::string_view roleName(Role role) {
    static constexpr std::array<std::string_view, roleCount> names = {
        "zip5", "zip4", "zip9", "dp", "address", "OEL", "barcode", "serial"};
    return names[static_cast<int>(role)];
}

std::string_view FieldIdentification::roleCaption(Role role) {
    switch (role) {
        case Role::zip9:
            return "Complete Zip Code:";
        case Role::zip5:
            return "First 5 Digits:";
        case Role::zip4:
            return "Last 4 Digits:";
        case Role::dp:
            return "(For best results): 2-Digit Delivery Point Field, or 3-Digit Delivery Point "
                   "with Check Digit:";
        case Role::address:
            return "Address Field:";
        case Role::OEL:
            return "Optional Endorsement (OEL) Field:";
        case Role::barcode:
            return "Barcode Field:";
        case Role::serial:
            return "Serial Number Field:";
    }
    // Reached only for a value outside the named roles.
    return "";
}

FieldIdentification::FieldIdentification(const platform::tables::RecordSource& source,
                                         std::vector<std::string> fieldList,
                                         const TextList& prefsList, std::span<const Role> lineRoles,
                                         bool intelligent)
    : source_(source),
      fieldList_(std::move(fieldList)),
      barcodesGo_(prefsList.at(2)),
      oelOption_(prefsList.at(15)),
      serialOption_(prefsList.at(19)),
      lineRoles_(lineRoles),
      intelligent_(intelligent) {
    if (intelligent) {
        readHeading =
            "These are fields in your data file that contain information that Lumatag will read:";
        filledHeading =
            "These are fields that Lumatag will fill in. MAKE SURE they do not contain data that "
            "you do not want to erase.";
        prevCaption = "prev";
    } else {
        readHeading =
            "These are fields in your data file that contain information that Lumatag will read.";
        filledHeading =
            "This is the field that Lumatag will fill in. MAKE SURE it does not contain data "
            "that you do not want to erase.";
        prevCaption = "previous";
        barcodeBlank = "If left blank, a new field will be created for barcodes.";
    }
    // A box is visible only when its role is among the line roles; FormActivate may then narrow
    // the barcode and serial boxes.
    for (Role role : allRoles) box(role).visible = hasRole(role);
}

bool FieldIdentification::hasRole(Role role) const {
    return std::find(lineRoles_.begin(), lineRoles_.end(), role) != lineRoles_.end();
}

bool FieldIdentification::oelOff() const {
    return intelligent_ && oelOption_ != "t";
}

void FieldIdentification::FormActivate() {
    const std::size_t lastLine = 3 + lineRoles_.size();
    Memo1.padTo(lastLine + 1);
    type_ = Memo1.at(0);
    const int records = static_cast<int>(platform::text::parseIntOr(Memo1.at(2), 0));
    const int fields = static_cast<int>(platform::text::parseIntOr(Memo1.at(3), 0));
    for (std::size_t i = 0; i < lineRoles_.size(); ++i)
        columns_[lineRoles_[i]] = static_cast<int>(platform::text::parseIntOr(Memo1.at(4 + i), -1));
    caption = Memo1.at(1);
    fileTypeLabel = "Format: " + type_ + " - " + Memo1.at(2) + " Records";

    // Only these list types hand the pager a list of field names.
    const bool hasFieldList = type_ == listType::bar || type_ == listType::merge ||
                              type_ == listType::dbase || type_ == listType::access;
    pager_.emplace(source_, fieldList_, records, fields, hasFieldList);
    pager_->start();
    CurrentRecordLabel = pager_->positionLabel();
    prevbtnEnabled = false;
    nextbtnEnabled = pager_->nextEnabled();
    refill();

    const bool intoList = barcodesGo_ == "0";
    const bool ascii = zalvort::input::isAsciiType(type_);
    if (intelligent_) {
        RoleBox& oel = box(Role::OEL);
        oel.enabled = !oelOff();
        if (oelOff()) {
            // With OEL off, its column is forced to -1 and its box offers only the notNeeded
            // entry, so FormClose stores -1.
            columns_[Role::OEL] = -1;
            oel.items = {std::string(notNeeded)};
            oel.selected = 0;
        }
        serialwriteVisible = serialOption_ == "0" && intoList;
        serialreadVisible = serialOption_ == "1";
        barcodeBlank = serialOption_ == "0" ? "(If left blank, new fields will be added.)"
                                            : "(If left blank, a new field will be added.)";
        OutfieldsLabelVisible = intoList;
        box(Role::serial).visible = serialwriteVisible || serialreadVisible;
    }
    box(Role::barcode).visible = intoList;
    barcodeBlankVisible = intoList && ascii;
}

// Every role box takes the current record's entries, and its selection follows columns_; an OEL
// that is off keeps its single entry.
void FieldIdentification::refill() {
    for (Role role : lineRoles_) {
        RoleBox& b = box(role);
        if (role == Role::OEL && oelOff()) {
            b.items = {std::string(notNeeded)};
            b.selected = 0;
            continue;
        }
        b.items = pager_->entries();
        b.selected = columns_[role];
    }
}

void FieldIdentification::nextbtnClick() {
    // At the last record next() fails and nothing changes; after a step forward, going back is
    // always possible.
    if (!pager_ || !pager_->next()) return;
    refill();
    CurrentRecordLabel = pager_->positionLabel();
    nextbtnEnabled = pager_->nextEnabled();
    prevbtnEnabled = true;
}

void FieldIdentification::prevbtnClick() {
    if (!pager_ || !pager_->prev()) return;
    refill();
    CurrentRecordLabel = pager_->positionLabel();
    nextbtnEnabled = true;
    prevbtnEnabled = pager_->prevEnabled();
}

void FieldIdentification::clear(Role role) {
    // Ignored for a role not on the lines or an OEL that is off, so clearing those never marks
    // them as cleared by the person.
    if (!hasRole(role) || (role == Role::OEL && oelOff())) return;
    columns_[role] = -1;
    box(role).selected = -1;
    clearedByPerson_[static_cast<int>(role)] = true;
}

void FieldIdentification::markClearedRoles(FieldRoles& roles) const {
    // A role counts as cleared by the person only while the final roles still hold -1 for it, so a
    // later pick of a field undoes the mark.
    for (Role role : lineRoles_)
        roles.clearedByPerson[static_cast<int>(role)] =
            clearedByPerson_[static_cast<int>(role)] && roles[role] == -1;
}

void FieldIdentification::roleChange(Role role, int position) {
    if (!hasRole(role) || (role == Role::OEL && oelOff())) return;
    columns_[role] = position;
    box(role).selected = position;
    // A negative position acts as clearing; chosenByPerson_ keeps the pick so OKBtnClick can tell
    // it from a guessed field.
    clearedByPerson_[static_cast<int>(role)] = position < 0;
    chosenByPerson_[role] = position;
    if (position >= 0) {
        // A field can serve only one role: picking it for a role clears any other role that held
        // it.
        for (Role other : lineRoles_)
            if (other != role && columns_[other] == position) clear(other);
    }
    // Complete ZIP excludes its parts, and delivery point excludes address. With zip5 on field 2
    // and zip4 on field 3, picking field 2 for zip9 clears zip5 as a duplicate and zip4 as a part.
    switch (role) {
        case Role::zip9:
            clear(Role::zip5);
            clear(Role::zip4);
            break;
        case Role::zip5:
        case Role::zip4:
            clear(Role::zip9);
            break;
        case Role::dp:
            clear(Role::address);
            break;
        case Role::address:
            clear(Role::dp);
            break;
        default:
            break;
    }
}

void FieldIdentification::ClearBtnClick() {
    for (Role role : lineRoles_) clear(role);
}

bool FieldIdentification::OKBtnClick() {
    // Only barcode and serial are written to, so only they are asked about.
    for (Role role : {Role::barcode, Role::serial}) {
        const int field = columns_[role];
        // A field the guess gave holds only what a run wrote, or nothing.
        if (!hasRole(role) || field < 0 || chosenByPerson_[role] != field ||
            writeOverAgreed_[role] == field || !mayWriteOver_)
            continue;
        // A refusal returns false before the field is remembered; an agreed field is remembered so
        // another OK does not ask again for it.
        if (!mayWriteOver_(role, field, columns_)) return false;
        writeOverAgreed_[role] = field;
    }
    return true;
}

void FieldIdentification::FormClose() {
    Memo1.padTo(4 + lineRoles_.size());
    for (std::size_t i = 0; i < lineRoles_.size(); ++i)
        Memo1.set(4 + i, std::to_string(columns_[lineRoles_[i]]));
}

std::string FieldIdentification::summary() const {
    std::string out;
    const std::vector<std::string> names =
        pager_ && pager_->shown() == 0 ? pager_->entries() : fieldList_;
    for (Role role : lineRoles_) {
        const int c = columns_[role];
        out += "  " + std::string(roleName(role)) + ": ";
        if (c < 0) {
            out += "none\n";
            continue;
        }
        // Fields are numbered from 1 here, so column 2 reads as "field 3".
        out += "field " + std::to_string(c + 1);
        if (static_cast<std::size_t>(c) < names.size() &&
            !names[static_cast<std::size_t>(c)].empty())
            out += " (" + names[static_cast<std::size_t>(c)] + ")";
        out += '\n';
    }
    return out;
}

}  // namespace lumatag::app
