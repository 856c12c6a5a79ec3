#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "lumatag/app/start_up.h"
#include "platform/ui/ui.h"
#include "zalvort/setup/form_loop.h"

// The tag road: the Mail Type dialog, the Tag Information dialog with its ten
// rows, the table of contents choices, and the tag fonts dialog.
namespace lumatag::app {

using zalvort::setup::Button;
using zalvort::setup::ComboBox;
using zalvort::setup::Edit;

// One button of the Mail Type dialog.
struct TagMailType {
    int code;
    std::string_view button;
    std::string_view classRow;
    std::string_view column;  // "" for the drop-ship buttons
    std::string_view caption;
    bool intelligent;  // offered for intelligent tags
};

extern const std::vector<TagMailType> tagMailTypes;
// The button of a code (Periodicals by their 2xx code), or null.
const TagMailType* findTagMailType(int code);

// One contents choice of a mail type.
struct TagContent {
    std::string_view choice;
    std::string_view text;
    int cin;
    bool wholeLine = false;  // the text is the complete content line
};

// The contents choices of a code in list order (News codes 301-308 offer
// those of 201-208); empty for an unknown code.
const std::vector<TagContent>& tagContentTable(int code);
// The content line of a choice: the class prefix and its text, or the whole
// line.
std::string tagContentLine(int code, const TagContent& content);
// The 3-digit CIN of a choice; News codes carry it plus 100.
std::string tagContentCin(int code, const TagContent& content);

namespace tagMessage {
inline constexpr std::string_view cityState =
    "Sorry, your mailer city and state must be filled in before you leave this screen.";
inline constexpr std::string_view company =
    "Sorry, your mailer company name must be filled in before you leave this screen.";
inline constexpr std::string_view mailerIdLength =
    "Sorry, your mailer ID must be a 6-digit or 9-digit number. It is assigned to you by USPS. "
    "(It is NOT the same as your permit number or nonprofit number.)";
inline constexpr std::string_view mailerIdDigits = "Sorry, your mailer ID may only contain digits.";
inline constexpr std::string_view duplicates =
    "Each tray/sack number must be unique. You have duplicate tray/sack numbers.";
std::string incomplete(int row);
std::string noZip(int row);
std::string trayDigits(int row);
std::string trayTooLong(int row, std::size_t serialLength);
std::string zipDigits(int row);
// Close with tags typed: Close empties the rows for the next time.
inline constexpr std::string_view closeQuestion =
    "Close clears the tags typed here. Clear them and close the tag window?";
}  // namespace tagMessage

// The Mail Type dialog: one selected button of the table, the Periodicals
// qualifier, and the mailer's identity.
class TmailclassDlog : public zalvort::setup::StepForm {
  public:
    explicit TmailclassDlog(Settings& settings);
    std::string_view formType() const override { return "TmailclassDlog"; }

    int selected = 0;  // the code of the selected button; 0: none
    bool Per = true;
    bool News = false;
    Edit originCitystate{"Mailer City State:", ""};
    Edit originName{"Mailer Company:", ""};
    Edit mailerID{"USPS Mailer ID#:", ""};
    bool intelligent = false;  // the company, mailer ID and intelligent buttons only

    bool buttonVisible(const TagMailType& type) const { return !intelligent || type.intelligent; }
    // The code the selection stands for, with the Periodicals qualifier.
    int storedCode() const;
    // Selects the button of a stored code and its qualifier; a code of no
    // shown button leaves the buttons as they are.
    void select(int code);

    // Commas leave the city and state first, as they cannot be stored.
    void validate(zalvort::setup::Faults& faults) override;
    // prefs.dat lines 6-9, saved at once.
    void store() override;

    void runsOn(platform::ui::Ui& ui) {
        ui_ = &ui;
        saved_ = false;
    }
    // False when the person gave up waiting for another run: nothing saved.
    bool saved() const { return saved_; }

  private:
    Settings& settings_;
    platform::ui::Ui* ui_ = nullptr;
    bool saved_ = false;
};

// One row of the Tag Information dialog.
struct TagRow {
    Edit dest;
    ComboBox contents;
    Edit second;
    Edit tray;
};

class TtagsDlog : public platform::ui::Form {
  public:
    explicit TtagsDlog(const TmailclassDlog& mailType);
    std::string_view formType() const override { return "TtagsDlog"; }
    std::string title() const override { return caption; }

    std::string caption;
    std::string heading = "Enter information for up to 10 tags:";
    std::array<TagRow, 10> rows;
    std::vector<std::string> Memo1{""};  // line 0: "S" or "I"
    std::string tagDigitCount = "10";
    bool labelCR = false, LabelSch = false, LabelOrSch = false;
    bool trayVisible = false;
    std::size_t trayMaxLength = 8;
    Button Clear{"Clear"};
    Button Print{"Print Tags"};
    Button Close{"Close"};

    void FormActivate();
    void printon();
    void second(int row);  // 1-10
    void ClearClick();
    // The Close button: clears the rows and closes, asking first when a row
    // holds something (No keeps the dialog open with its rows). True when the
    // dialog closes.
    bool CloseClick(platform::ui::Ui& ui);
    // The close box or Esc: closes at once and keeps the rows for the next
    // showing, so nothing typed is lost without a question.
    bool FormCloseQuery() const { return true; }
    void destChange(int) { printon(); }
    void trayChange(int) { printon(); }
    void contentsChange(int row) {
        second(row);
        printon();
    }

    bool intelligentStyle() const { return tagDigitCount == "24"; }
    // The mail type the rows were built for.
    int mailTypeCode() const { return mailType_.storedCode(); }
    // The row's contents choice, or null.
    const TagContent* chosenContent(const TagRow& row) const;

    // A row with none of the entries that count (a drop-ship choice preset by
    // the dialog does not).
    bool rowEmpty(const TagRow& row) const;

  private:
    const TmailclassDlog& mailType_;
};

// The Label Fonts dialog: the tag font and sizes of fonts.dat lines 1-7.
class TLabelFontsDlg : public zalvort::setup::StepForm {
  public:
    // `printerFonts`: the printer's font names; the list shows them sorted.
    TLabelFontsDlg(Settings& settings, std::vector<std::string> printerFonts);
    std::string_view formType() const override { return "TLabelFontsDlg"; }

    ComboBox FontSelect;
    Edit trayleftfont, trayrightfont, traybtmfont, sackleftfont, sackrightfont;
    zalvort::setup::RadioGroup SackTagSize{"Size of Traditional Sack Tags",
                                           {"Older 1\" sack tags", "2\" sack tags like tray tags"}};
    std::string Memo1;  // the help text

    void validate(zalvort::setup::Faults& faults) override;
    // fonts.dat lines 1-7, saved at once.
    void store() override;

  private:
    Settings& settings_;
};

// The fonts dialog until its sizes pass: true when fonts.dat was saved.
bool SetTagFonts1Click(platform::ui::Ui& ui, TLabelFontsDlg& dialog);

// The checks before printing, told through the Ui; true when printing may go
// on. `mailerId` is prefs.dat line 9, which sets the serial's length.
bool validateTagRows(const TtagsDlog& dialog, std::string_view mailerId, platform::ui::Ui& ui);

// The tag road for "S" (traditional) or "I" (intelligent) tags: the Mail Type
// dialog until its entries pass (only then prefs.dat lines 6-9 are stored),
// then the tag dialog.
void runTagsDialog(platform::ui::Ui& ui, Settings& settings, TmailclassDlog& mailType,
                   TtagsDlog& tags, std::string_view mode);

}  // namespace lumatag::app
