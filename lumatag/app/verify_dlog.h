#pragma once
#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lumatag/app/field_roles.h"
#include "platform/tables/record_source.h"
#include "platform/text/text_list.h"
#include "platform/ui/ui.h"
#include "zalvort/input/record_pager.h"

// The field identification dialogs: the user sees the list's fields position by
// position and confirms or corrects the field of each role. One model serves
// both barcode types; a table of roles and transfer lines tells them apart.
namespace lumatag::app {

using platform::text::TextList;

class FieldIdentification : public platform::ui::Form {
  public:
    static constexpr std::string_view notNeeded = "** not needed **";
    static constexpr std::string_view helpPage = "Help/fields.html";

    // One drop-down list: the entries of the shown position (item n is field n)
    // and the selected item, -1 for none.
    struct RoleBox {
        std::vector<std::string> items;
        int selected = -1;
        bool enabled = true;
        bool visible = true;
    };

    platform::ui::FormResult defaultButton() const override { return platform::ui::FormResult::Ok; }
    // The window's title bar shows the list's path; the person knows the
    // window by its name.
    std::string title() const override { return "Field Identification"; }
    // The field of each role, for a run without a screen to print.
    std::string summary() const override;

    // The hidden memo: the transfer record the opener wrote.
    TextList Memo1{"fieldTransferRecord"};

    // What the dialog shows.
    std::string caption;
    std::string fileTypeLabel;
    std::string CurrentRecordLabel;
    std::string barcodeBlank;
    bool barcodeBlankVisible = true;
    bool prevbtnEnabled = false;
    bool nextbtnEnabled = true;
    // The serial role has two boxes, one among the fields read, one among the
    // fields filled; both show the one serial column.
    bool serialreadVisible = false;
    bool serialwriteVisible = false;
    bool OutfieldsLabelVisible = true;
    std::array<RoleBox, roleCount> boxes;

    RoleBox& box(Role role) { return boxes[static_cast<int>(role)]; }
    const RoleBox& box(Role role) const { return boxes[static_cast<int>(role)]; }
    // The roles this dialog shows, in the order of its transfer lines 4 on.
    std::span<const Role> lineRoles() const { return lineRoles_; }
    bool hasRole(Role role) const;
    bool intelligent() const { return intelligent_; }

    void FormActivate();
    void FormClose();
    void nextbtnClick();
    void prevbtnClick();
    // The user chose item `position` of a role's box.
    void roleChange(Role role, int position);
    // A double-click on a role's label clears the role.
    void labelDblClick(Role role) { clear(role); }
    void ClearBtnClick();
    // Whether Finish may go on with `field`, chosen by the person for `role`,
    // when `roles` are the dialog's: asks the person about a field whose
    // values the run would write over.
    using WriteOverCheck = std::function<bool(Role role, int field, const FieldRoles& roles)>;
    void askBeforeWritingOver(WriteOverCheck check) { mayWriteOver_ = std::move(check); }
    // Finish: false when the person would not have a field they chose
    // written over, and the window stays open.
    bool OKBtnClick();

    int column(Role role) const { return columns_[role]; }
    // Marks in `roles` (read back from `Memo1`) the roles the person cleared
    // in this run's showings and that still have no field.
    void markClearedRoles(FieldRoles& roles) const;
    int shownRecord() const { return pager_ ? pager_->shown() : 0; }

    // The fixed texts of the window.
    static constexpr std::string_view Label7 = "Field Identification for this File";
    static constexpr std::string_view Label1 = "Lumatag has identified this file as:";
    static constexpr std::array<std::string_view, 5> Memo2 = {
        "Lumatag guessed at the location of several fields in your data file, as shown below. If "
        "it ",
        "has guessed correctly, click Finish.  Otherwise, use the drop-down lists below to find "
        "the correct ",
        "fields in your data base.",
        "Note that Lumatag can read your zip codes either from a single field containing the "
        "entire ",
        "zip code, or from two separate fields containing the first five digits and the last four "
        "digits."};
    static constexpr std::string_view Label12 =
        "(if you don't have delivery point codes and none of your addresses have unit numbers)";
    static constexpr std::string_view Label5 = "Record Being Viewed:";
    // How a role is left without a field: nothing else on the dialog says it.
    static constexpr std::string_view clearHint =
        "To leave a field without a role, double-click the role's name; Clear Selections clears "
        "them all.";
    std::string readHeading;
    std::string filledHeading;
    std::string prevCaption;
    std::string nextCaption = "next";
    static std::string_view roleCaption(Role role);

  protected:
    // `source` is the opened list; `fieldList` what position 0 shows.
    FieldIdentification(const platform::tables::RecordSource& source,
                        std::vector<std::string> fieldList, const TextList& prefsList,
                        std::span<const Role> lineRoles, bool intelligent);

  private:
    void clear(Role role);
    bool oelOff() const;
    void refill();

    const platform::tables::RecordSource& source_;
    std::vector<std::string> fieldList_;
    std::string barcodesGo_, oelOption_, serialOption_;
    std::span<const Role> lineRoles_;
    bool intelligent_;
    std::string type_;
    FieldRoles columns_;
    // Roles the person took the field from (a label double-clicked, "Clear
    // Selections", the field given to another role) and gave none since; kept
    // from one showing to the next, as the choices are.
    std::array<bool, roleCount> clearedByPerson_{};
    // The field the person last chose for each role, and the field they said
    // to write over in spite of its values; kept from one showing to the
    // next, so a field is asked about once.
    FieldRoles chosenByPerson_;
    FieldRoles writeOverAgreed_;
    WriteOverCheck mayWriteOver_;
    std::optional<zalvort::input::RecordPager> pager_;
};

// The dialog of Intelligent Mail barcodes (12 transfer lines).
class TVerifyIMBDlog : public FieldIdentification {
  public:
    static constexpr std::array<Role, 8> lines = {Role::zip5,    Role::zip4,    Role::zip9,
                                                  Role::dp,      Role::address, Role::OEL,
                                                  Role::barcode, Role::serial};
    TVerifyIMBDlog(const platform::tables::RecordSource& source, std::vector<std::string> fieldList,
                   const TextList& prefsList)
        : FieldIdentification(source, std::move(fieldList), prefsList, lines, true) {}
    std::string_view formType() const override { return "TVerifyIMBDlog"; }
};

// The dialog of Postnet barcodes (10 transfer lines).
class TVerifyDlog : public FieldIdentification {
  public:
    static constexpr std::array<Role, 6> lines = {Role::address, Role::zip5,    Role::zip4,
                                                  Role::zip9,    Role::barcode, Role::dp};
    TVerifyDlog(const platform::tables::RecordSource& source, std::vector<std::string> fieldList,
                const TextList& prefsList)
        : FieldIdentification(source, std::move(fieldList), prefsList, lines, false) {}
    std::string_view formType() const override { return "TVerifyDlog"; }
};

}  // namespace lumatag::app
