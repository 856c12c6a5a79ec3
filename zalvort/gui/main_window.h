#pragma once
#include <QMainWindow>

#include "zalvort/frame/commands.h"
#include "zalvort/gui/progress_view.h"

class QEventLoop;
class QMenu;
class QTimer;

namespace zalvort::gui {

class QtUi;

// The main window: the menus of every command, and the progress picture of
// long runs on its teal surface.
class TMainWindow : public QMainWindow {
    Q_OBJECT
  public:
    explicit TMainWindow(MainCommands& commands, QWidget* parent = nullptr);
    // The Ui the commands talk through; told when the window is closed under
    // a running command.
    void setUi(QtUi* ui) { ui_ = ui; }

    // Runs a command by its handler name, with the menus locked meanwhile;
    // closes the window when the command ends the program.
    void runCommand(const std::string& handler);
    void showProgress(const platform::ui::ProgressState& state);
    // The pacer of the progress picture: returns at the next tick of the
    // window's timer, repainting meanwhile.
    void waitTick();
    ProgressView* progressView() const { return progress_; }

  protected:
    // Closing the window ends the program: at once when idle, else once the
    // running command has unwound at its next safe point.
    void closeEvent(QCloseEvent* event) override;

  private:
    void addItems(QMenu* menu, const std::vector<MenuItem>& items);

    MainCommands& commands_;
    ProgressView* progress_;
    QTimer* Timer1;
    QtUi* ui_ = nullptr;
    QEventLoop* tick_ = nullptr;  // the loop of the tick being waited for
    bool running_ = false;
    bool leaving_ = false;
};

}  // namespace zalvort::gui
