#pragma once
#include <QDialog>
#include <functional>

#include "zalvort/setup/setup_welcome.h"

class QLabel;
class QPushButton;
class QTimer;

namespace zalvort::gui {

// The splash window, which is also the About box. It is shown without
// waiting; what follows its closing (the start-up check, the sort wizard) is
// handed to `afterHide` once the window is gone.
class TWelcomeDlog : public QDialog {
  public:
    using AfterHide = std::function<void(const setup::WelcomeForm::AfterHide&)>;
    TWelcomeDlog(setup::WelcomeForm& model, AfterHide afterHide, QWidget* parent = nullptr);

    // Shows the window in its role: setup::WelcomeForm::splash or ::about.
    void showAs(int tag);
    const setup::WelcomeForm& model() const { return model_; }

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void closed(const setup::WelcomeForm::AfterHide& after);
    void refresh();

    setup::WelcomeForm& model_;
    AfterHide afterHide_;
    QLabel* Version;
    QLabel* Label3;
    QPushButton* okBtn;
    QTimer* Timer;
};

}  // namespace zalvort::gui
