#pragma once
#include <QObject>

namespace zalvort::gui {

// While it lives, a click on a push button leaves the keyboard focus where it
// was, so Return in a dialog still presses its default button after another
// button was clicked. Qt makes a focused push button the dialog's default, and
// a click would give it the focus: after Properties was clicked and its window
// closed, Return would open Properties again. A button reached with Tab takes
// the focus and Return as before.
class DefaultButtonKeeper : public QObject {
  public:
    DefaultButtonKeeper();
    ~DefaultButtonKeeper() override;
    DefaultButtonKeeper(const DefaultButtonKeeper&) = delete;
    DefaultButtonKeeper& operator=(const DefaultButtonKeeper&) = delete;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace zalvort::gui
