#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/text_list.h"
#include "zalvort/session/session.h"

namespace zalvort {

// One entry of the main window's menu bar: a menu with its items, an item with
// its handler, or a separator ("-").
struct MenuItem {
    std::string caption;
    std::string shortcut;  // "Ctrl+E", or ""
    std::string handler;   // the command it runs, for MainCommands::invoke
    std::vector<MenuItem> items;
    bool separator() const { return caption == "-"; }
};

// The menu bar of the main window, menus in order.
const std::vector<MenuItem>& menuTree();

// The items of both postal-list submenus, in order.
const std::vector<std::string>& postalListItems();

// The help pages of the Instructions/Help menu, by handler.
struct HelpPage {
    std::string handler;
    std::string page;  // below the program's Help folder
};
const std::vector<HelpPage>& helpPages();

// The quantity rules for presort prices. A mailing too small for them gets a
// question; a co-sacked Standard mailing with too few ZIP+4 pieces is refused.
bool tooSmallForPresort(const platform::text::TextList& mailtype, int usable);
// The pieces a mailing of this class needs for presort prices (by count; the
// 50-pound rule aside): 500 for First-Class, 200 for the others.
int presortMinimum(const platform::text::TextList& mailtype);
// What a NOWARN run says on standard error when it sorts a mailing below the
// minimum, the question counted as answered OK.
std::string nowarnBelowMinimumText(int pieces, int minimum);
bool tooFewZip4ForCoSack(const platform::text::TextList& mailtype, int usable, int noPlus4Count);

inline constexpr std::string_view noRecordsMessage =
    "After removing bad zips (if any), there were no records found. Make sure you have chosen the "
    "correct fields for Zalvort to read on the Field Identification Screen. (Note that if you "
    "have chosen an automation or barcoded mail category, any zips that do not have zip+4 are "
    "considered to be bad zips, unless you have disabled that feature on the Settings/Preferences "
    "screen.)";
inline constexpr std::string_view tooSmallQuestion =
    "After removing bad zips (if any), this mailing is too small for bulk/presort prices. Do you "
    "want to sort it anyway?";
inline constexpr std::string_view tooFewZip4Message =
    "After removing bad zips (if any), this mailing has too few zip+4s for a co-sacked mailing. "
    "Change the mailing class to nonautomation standard and try again.";
inline constexpr std::string_view nothingPlacedMessage =
    "The presort placed no piece of this mailing in a tray or sack, so Zalvort wrote no sort "
    "results: the list was left as it was.";

// Said when a sort finds the home folder held by another sort.
std::string anotherSortMessage(const std::string& homeFolder);

// The commands of the main window. They run on the session and its services;
// the window only shows what they ask through the Ui.
class MainCommands {
  public:
    explicit MainCommands(Session& session) : s_(session) {}

    // Runs the command of a menu item by its handler name; false for a name
    // that is no command.
    bool invoke(std::string_view handler);

    void SortWizard1Click();
    void SortOneFileClick();
    void VerifyWOSortingClick();
    void ReprintClick();
    void PntLabelsClick();
    void PrintQualificationReport1Click();
    void PrintPostageStatement1Click();
    void PageSetupClick();
    void ExitClick() { EndApplication(); }
    void About1Click();
    void EndApplication() { quitRequested_ = true; }
    void resetSortLists();

    // What start-up does after the tables are loaded, for a keyword run: the
    // online check, then the wizard (IDATA) or the sort command.
    void runKeyword();

    // The program ends after this command.
    bool quitRequested() const { return quitRequested_; }
    // The exit status of a command-line run: 1 once a command failed.
    int exitStatus() const { return exitStatus_; }

  private:
    template <class F>
    void guarded(F&& work);
    void sortOneFile();
    void reprint(std::string_view mode, const std::string& caption,
                 const std::function<void()>& report, bool reportBuilt);
    void notBuilt(std::string_view caption);
    void runSetup(const SetupSteps::Step& step, std::string_view caption);
    void openHelp(const std::string& page);
    void sortMessage(platform::ui::MessageKind kind, std::string_view text);
    // The quantity question of a mailing too small for presort prices: true
    // to sort it all the same.
    bool sortsBelowMinimum(int pieces);
    void failed();

    Session& s_;
    bool quitRequested_ = false;
    int exitStatus_ = 0;
};

}  // namespace zalvort
