#pragma once
#include <QProgressDialog>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/ui/ui.h"

class QObject;
class QWidget;

namespace zalvort::gui {

// Text of the core shown in a window: file paths and our own texts are UTF-8,
// list data is Windows-1252 bytes.
QString displayText(std::string_view bytes);

// The width a window needs for the desktop's title bar to show `title`
// whole: the title in the bold face title bars use, and the bar's icon and
// buttons beside it.
int titleBarWidth(const QWidget& window, const QString& title);

// The Ui of a run with a screen: message boxes, the dialogs of the forms,
// file choosers, the wait cursor and the progress picture.
class QtUi : public platform::ui::Ui {
  public:
    // Boxes that Qt's own dialogs show (a file that is there already, in
    // Page Setup) are said on the terminal as this Ui's are.
    QtUi();
    ~QtUi() override;
    QtUi(const QtUi&) = delete;
    QtUi& operator=(const QtUi&) = delete;

    // A view shows its form modally over `parent` and hands back what the user
    // pressed; it changes the model only through its members and rules.
    using View = std::function<platform::ui::FormResult(platform::ui::Form&, QWidget* parent)>;

    void registerView(std::string formType, View view) { views_[std::move(formType)] = view; }
    bool hasView(std::string_view formType) const {
        return views_.count(std::string(formType)) > 0;
    }
    void setParent(QWidget* parent) { parent_ = parent; }
    // The title of the message boxes: the program's name.
    void setTitle(QString title) { title_ = std::move(title); }
    void setProgressView(std::function<void(const platform::ui::ProgressState&)> view) {
        progressView_ = std::move(view);
    }
    // The window's timer that paces the picture's steps.
    void setPacer(std::function<void()> pacer) { pacer_ = std::move(pacer); }

    platform::ui::FormResult run(platform::ui::Form& form) override;
    std::optional<std::string> chooseOpenFile(const platform::ui::FileChoice& choice) override;
    std::optional<std::string> chooseSaveFile(const platform::ui::FileChoice& choice) override;
    void setCursor(platform::ui::Cursor cursor) override;
    void showProgress(const platform::ui::ProgressState& state) override;
    void waitTick() override;
    bool interactive() const override { return true; }
    // A small window over the program's own says what the run waits for, with
    // a Cancel; the program's windows keep painting meanwhile.
    bool waitWhileBusy(const std::string& waiting) override;
    void endBusyWait() override;

    // The person closed the program's window while a command ran: nothing is
    // shown any more (a message takes its safe answer, a form is cancelled, a
    // file chooser left), and the next tick of the pacer throws
    // platform::ui::Abandoned so the command unwinds there.
    void abandon();
    bool abandoned() const { return abandoned_; }

  protected:
    platform::ui::Answer showMessage(platform::ui::MessageKind kind, platform::Beep beep,
                                     std::string_view text, platform::ui::Buttons buttons,
                                     platform::ui::Answer safe) override;
    std::string answerNote(platform::ui::Answer answer) const override;

  private:
    std::map<std::string, View, std::less<>> views_;
    QWidget* parent_ = nullptr;
    QString title_ = QStringLiteral("Zalvort");
    std::function<void(const platform::ui::ProgressState&)> progressView_;
    std::function<void()> pacer_;
    std::unique_ptr<QProgressDialog> busyWait_;
    bool busyArrow_ = false;  // the wait pushed an arrow over the wait cursor
    // The folder each save chooser (by its title) last saved into: the next
    // one starts there rather than where the program proposes.
    std::map<std::string, std::string, std::less<>> savedIn_;
    bool overridden_ = false;
    bool abandoned_ = false;
    std::unique_ptr<QObject> othersBoxes_;
};

}  // namespace zalvort::gui
