#pragma once
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tables/record_source.h"
#include "platform/text/text_list.h"
#include "platform/ui/ui.h"
#include "zalvort/input/record_lists.h"
#include "zalvort/input/record_pager.h"
#include "zalvort/settings/table_registry.h"

namespace zalvort::input {

// The Field Identification dialog as a form model: the user confirms or
// corrects the guessed field roles on the list's field names or records. The
// opener fills `Memo1` with the field map record, calls FormActivate, runs the
// form through the Ui and calls FormClose, which writes the chosen columns back
// into lines 4-14 of `Memo1`. The view shows the members and calls the handlers.
class TVerifyDlog : public platform::ui::Form {
  public:
    static constexpr std::string_view formTypeName = "TVerifyDlog";
    // The window's title bar shows the list's path; the person knows the
    // window by its name.
    std::string title() const override { return "Field Identification"; }
    static constexpr std::string_view notNeeded = "** not needed **";
    static constexpr std::string_view helpPage = "Help/fields.html";

    // The dialog's fixed texts.
    static constexpr std::string_view Label2Text = "Field Identification for this File";
    static constexpr std::string_view Label1Text = "Zalvort has identified this file as:";
    static constexpr std::string_view Memo3Lines[] = {
        "Zalvort guessed at the location of several fields in your data file, as shown below.  "
        "If it has ",
        "guessed correctly, click Finish.  Otherwise, use the drop-down lists below to find the "
        "correct fields ",
        "in your data base.",
        "Note that Zalvort can read your zip codes either from a single field containing the "
        "entire ",
        "zip code, or from two separate fields containing the first five digits and the last four "
        "digits. Similarly, ",
        "city and state can either be in separate fields or combined into one field."};
    static constexpr std::string_view Label4Text =
        "These are fields in your data file that contain information that Zalvort will read.";
    static constexpr std::string_view Label13Text =
        "These are fields that Zalvort will fill in. MAKE SURE they do not contain data you do "
        "not want to erase!";
    static constexpr std::string_view Label5Text = "Record Being Viewed:";
    // How a role is left without a field: nothing else on the dialog says it.
    static constexpr std::string_view ClearHintText =
        "To leave a field without a role, double-click the role's name; Clear Selections clears "
        "them all.";

    // The eleven role boxes, in the order the view lays them out.
    enum Role { zip, zip5, zip4, city, state, citystate, county, sort, tray, pkg, oel };
    static constexpr int roleCount = 11;

    // One drop-down list: the shown record's entries (item n is field n) and the
    // selected position, -1 for none. A disabled box holds the marker in item 0
    // and selects it.
    struct RoleBox {
        std::vector<std::string> items;
        int selected = -1;
        bool enabled = true;
        bool disabled() const { return !items.empty() && items[0] == notNeeded; }
    };

    // `source` is the opened list; `fieldList` the entries of the field list
    // (dBase: the descriptor names as they stand).
    TVerifyDlog(const platform::tables::RecordSource& source, std::vector<std::string> fieldList,
                const TableLists& tables, platform::ui::Ui& ui);

    std::string_view formType() const override { return formTypeName; }

    // The hidden memo that carries the field map record.
    platform::text::TextList Memo1{"fieldMapRecord"};

    // What the dialog shows.
    std::string caption = "Field Identification";
    std::string fileTypeLabel;
    std::string CurrentRecordLabel;
    std::string Label10 = "Sort Order:";
    bool prevbtnEnabled = false;
    bool nextbtnEnabled = true;
    std::array<RoleBox, roleCount> boxes;

    void FormActivate();
    void FormClose();
    void nextbtnClick();
    void prevbtnClick();
    // The user picked item `position` of a role box.
    void roleChange(Role role, int position);
    void zipChange(int p) { roleChange(zip, p); }
    void zip5Change(int p) { roleChange(zip5, p); }
    void zip4Change(int p) { roleChange(zip4, p); }
    void cityChange(int p) { roleChange(city, p); }
    void stateChange(int p) { roleChange(state, p); }
    void citystateChange(int p) { roleChange(citystate, p); }
    void countyChange(int p) { roleChange(county, p); }
    void sortChange(int p) { roleChange(sort, p); }
    void trayChange(int p) { roleChange(tray, p); }
    void pkgChange(int p) { roleChange(pkg, p); }
    void oelChange(int p) { roleChange(oel, p); }
    void ClearBtnClick();
    // Help: opens `page` with `open`, which is false when no viewer could; a
    // page missing or not opened is said through the Ui.
    void HelpBtnClick(const std::filesystem::path& page,
                      const std::function<bool(const std::string&)>& open);
    // A double-click on a role's caption clears the role.
    void captionDblClick(Role role);
    // Finish: for each field the person chose by hand to be filled in that
    // holds values Zalvort did not write, asks whether to write over it.
    // False when the person said No: the window stays open.
    bool OKBtnClick();

    int shownNumber() const { return pager_ ? pager_->shown() : 0; }
    int column(Role role) const { return columns_[role]; }
    RoleColumns roleColumns() const;
    // Marks in `columns` (read back from `Memo1`) the fill-in roles the person
    // cleared in this run's showings and that still have no field.
    void markClearedRoles(RoleColumns& columns) const;
    // The caption of a role box, as the dialog labels it.
    static std::string_view roleCaption(Role role);

  private:
    void fill(RoleBox& box);
    void disable(Role role);
    void enable(Role role);
    void clear(Role role);
    void refill();
    // The roles the sort order takes a field from, with their warnings.
    void sortChangeClears(int position);
    std::string suffix() const;

    const platform::tables::RecordSource& source_;
    std::vector<std::string> fieldList_;
    platform::ui::Ui& ui_;
    std::string prefsSaving_, mailClass_, sizeCategory_, machinability_, barcoding_, inCounty_;
    std::string type_, path_, mode_;
    int records_ = 0, fields_ = 0;
    std::array<int, roleCount> columns_{};
    // Roles the person took the field from (a caption double-clicked, "Clear
    // Selections", the field given to another role) and gave none since; kept
    // from one showing to the next, as the choices are.
    std::array<bool, roleCount> clearedByPerson_{};
    // The field the person last chose for each role, and the field they said
    // to write over in spite of its values; kept from one showing to the
    // next, so a field is asked about once.
    std::array<int, roleCount> chosenByPerson_{};
    std::array<int, roleCount> writeOverAgreed_{};
    // The sort order field the warnings of its choice spoke of: the person
    // was told about it then.
    int sortWarnedField_ = -1;
    std::optional<RecordPager> pager_;
};

}  // namespace zalvort::input
