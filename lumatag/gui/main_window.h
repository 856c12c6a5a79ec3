#pragma once
#include <QMainWindow>
#include <functional>
#include <string>

#include "platform/ui/ui.h"

class QLabel;
class QTimer;
class QMenu;

namespace zalvort::gui {
class ProgressImage;
}

namespace lumatag::gui {

// lumatag's main window: the menus that start every task and the teal surface
// with the progress picture of the barcode road. Each menu item calls
// `onCommand` with its handler's name; the menus are locked while one runs.
class TMainWindow : public QMainWindow {
    Q_OBJECT
  public:
    explicit TMainWindow(QWidget* parent = nullptr);

    std::function<void(const std::string& handler)> onCommand;
    // Closing the window ends the program as "Exit" does.
    std::function<void()> onClose;
    // Runs a command as its menu item would.
    void runCommand(const std::string& handler);
    bool commandRunning() const { return running_; }

    // The picture as the road describes it.
    void showProgress(const platform::ui::ProgressState& state);
    // One tick of Timer1, the window painting meanwhile.
    void waitTick();

    QLabel* TopLabel;
    QLabel* BottomLabel;
    zalvort::gui::ProgressImage* Image1;
    zalvort::gui::ProgressImage* Image2;
    QTimer* Timer1;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    QWidget* surface_;
    bool running_ = false;
};

}  // namespace lumatag::gui
