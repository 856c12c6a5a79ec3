#pragma once
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <functional>

namespace lumatag::gui {

// The splash at start-up (Tag 0) and the About box (Tag 1): a borderless white
// window with the picture, the version line and the rights notice. It is only
// ever hidden, never closed.
class TWelcomeDlog : public QDialog {
    Q_OBJECT
  public:
    explicit TWelcomeDlog(QWidget* parent = nullptr);

    int Tag = 0;
    // Run on every activation: the settings are read again from disk then.
    std::function<void()> onActivate;
    // Run when the splash's 3 seconds are over, after the window was hidden.
    std::function<void()> onTimer;

    QLabel* Image1;
    QLabel* Version;
    QLabel* Label3;
    QPushButton* okBtn;
    QTimer* Timer;

  protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void FormActivate();
    void TimerTimer();
};

}  // namespace lumatag::gui
