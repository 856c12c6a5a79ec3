#pragma once
#include <deque>
#include <string>
#include <vector>

#include "platform/print/recording.h"
#include "platform/ui/scripted_ui.h"
#include "tests/support/temp_dir.h"
#include "zalvort/session/session.h"

namespace zvtest {

// A printing window whose Cancel button is clicked when it shows a chosen
// page for the chosen time (the second showing of page 2, say).
class ClickingWindow : public zalvort::PrintingWindow {
  public:
    void showPage(int page) override {
        shown.push_back(page);
        if (page == cancelAtPage && ++seen == cancelAtShowing) pending = true;
    }
    void close() override { ++closes; }
    bool processMessages() override {
        bool clicked = pending;
        pending = false;
        return clicked;
    }
    std::vector<int> shown;
    int closes = 0;
    int cancelAtPage = -1;
    int cancelAtShowing = 1;

  private:
    int seen = 0;
    bool pending = false;
};

// A session on a temporary tables folder with the installed prefs.dat and
// mailtype.dat layouts, a recording printer and a scripted Ui.
struct SessionFixture {
    TempDir dir;
    zalvort::TableLists tables{dir.path()};
    platform::ui::ScriptedUi ui;
    platform::print::RecordingPrinter printer;
    ClickingWindow window;
    zalvort::Session session;

    explicit SessionFixture(std::vector<std::string> args = {})
        : session(zalvort::makeFolders(dir.path() / "program", dir.path() / "home"),
                  zalvort::parseCommandLine(args, dir.path()), tables, ui, printer, window) {
        session.folders.dataTablesDir = dir.path();
        std::filesystem::create_directories(session.folders.homeDir);
        tables.list(zalvort::table::prefs) = platform::text::TextList(
            "prefs.dat", {"Zalvort preferences", "0", "0", "0", "1", "0", "t", "t", "t", "t", ""});
        tables.list(zalvort::table::mailtype) = platform::text::TextList(
            "mailtype.dat", {"Zalvort mail categories", "0", "0", "0", "0", "1.0", "323", "378",
                             "0", "70", "0", "0", "0"});
        session.printout.today = [] { return "1/22/2012"; };
    }
    void setMailtype(std::size_t line, std::string value) {
        tables.setValue(zalvort::table::mailtype, line, std::move(value));
    }
    void setPrefs(std::size_t line, std::string value) {
        tables.setValue(zalvort::table::prefs, line, std::move(value));
    }
};

}  // namespace zvtest
