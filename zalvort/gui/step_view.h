#pragma once
#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/ui.h"
#include "zalvort/gui/qt_ui.h"
#include "zalvort/setup/form_loop.h"

class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace zalvort::gui {

// Opens a help page named from the program folder ("Help/mailtype.html"); it
// tells the user itself when the page is missing.
using HelpOpener = std::function<void(const std::string& page)>;

// The window of one setup step. It binds each widget to a control of the form
// model: a user's change goes into the control, the form's handler for it runs,
// and every widget is read back from the model, so the captions, choices and
// enabled states are always the ones the form's rules gave. The window hands
// back the button pressed; validating and storing are the loop's.
class StepView : public QDialog {
  public:
    StepView(setup::StepForm& form, HelpOpener help, QWidget* parent);

    // Reads every widget back from the model.
    void refresh();
    // The button that closed the window; Cancel when it was closed otherwise.
    platform::ui::FormResult pressed() const { return pressed_; }

    // Binders for the step's layout. `changed` is the form's handler for the
    // control, run after the user's change went into the model.
    QGroupBox* radio(setup::RadioGroup& group, const char* name, int columns = 1,
                     std::function<void()> changed = {});
    QLineEdit* edit(setup::Edit& edit, const char* name, std::function<void()> changed = {});
    QWidget* check(setup::CheckBox& box, const char* name, std::function<void()> changed = {});
    QWidget* pushButton(setup::Button& button, const char* name, std::function<void()> clicked);
    QWidget* combo(setup::ComboBox& box, const char* name);
    // A label showing a text the rules may change.
    QLabel* liveText(const std::string& text, const char* name = nullptr);
    // A label with a fixed text.
    static QLabel* fixedText(const std::string& text, bool bold = false, bool wrap = true);
    // A caption over or beside an edit.
    static QWidget* captioned(const std::string& caption, QWidget* field, QWidget* hint = nullptr,
                              bool above = false);
    // A row of `rows`: the caption, then the field and its hint, the fields of
    // all rows lined up.
    static void addField(QGridLayout* rows, const std::string& caption, QWidget* field,
                         QWidget* hint = nullptr);
    // The widget that has the focus when the window opens.
    void focusFirst(QWidget* widget);

    // Puts the heading, the step's body and the button row together.
    void finish(QLayout* body);

  private:
    void press(platform::ui::FormResult result);
    void changedByUser(const std::function<void()>& handler);

    setup::StepForm& form_;
    HelpOpener help_;
    std::vector<std::function<void()>> readers_;
    platform::ui::FormResult pressed_ = platform::ui::FormResult::Cancel;
};

// A dialog whose close box and Esc ask the model first (`mayClose`), so an
// unsaved entry is not dropped without the question.
class AskingDialog : public QDialog {
  public:
    using QDialog::QDialog;
    std::function<bool()> mayClose;
    void reject() override {
        if (!mayClose || mayClose()) QDialog::reject();
    }
};

// Runs a handler when the focus enters a widget (the weight edit picks its own
// radio item that way).
class FocusWatcher : public QObject {
  public:
    FocusWatcher(QObject* parent, std::function<void()> entered)
        : QObject(parent), entered_(std::move(entered)) {}
    bool eventFilter(QObject*, QEvent* event) override;

  private:
    std::function<void()> entered_;
};

// Layout helpers of the step windows: a column with the steps' spacing, the
// buttons of a group as the binder laid them out, an edit of a fixed width.
QVBoxLayout* column();
QGridLayout* gridOf(QGroupBox* box);
// The row of a radio item whose caption leaves a gap of blanks for a field:
// the field is inserted at index 1, between the button and the caption's rest.
QHBoxLayout* gapOf(QGroupBox* box, int item);
QLineEdit* narrow(QLineEdit* edit, int width);

}  // namespace zalvort::gui
