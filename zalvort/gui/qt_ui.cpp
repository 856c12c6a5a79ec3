#include "zalvort/gui/qt_ui.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMessageBox>
#include <QStyle>
#include <QTimer>
#include <QTreeView>
#include <iostream>
#include <utility>

#include "platform/print/qt_printer.h"
#include "platform/ui/console_ui.h"

namespace zalvort::gui {

using platform::ui::Answer;
using platform::ui::Buttons;
using platform::ui::FormResult;
using platform::ui::MessageKind;

QString displayText(std::string_view bytes) {
    QString utf8 = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    if (!utf8.contains(QChar::ReplacementCharacter)) return utf8;
    return platform::print::fromWindows1252(bytes);
}

int titleBarWidth(const QWidget& window, const QString& title) {
    QFont bold = window.font();
    bold.setBold(true);
    // The icon at the left and three buttons at the right, each about as
    // wide as the bar is high, and a margin at either end.
    const int bar =
        std::max(window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window),
                 QFontMetrics(bold).height() + 8);
    return QFontMetrics(bold).horizontalAdvance(title) + 5 * bar;
}

namespace {

// The property that marks the boxes this Ui shows itself.
constexpr const char* kOwnBox = "zvOwnBox";

// Watches every box that comes up; one this Ui did not make is handed to
// `shown`, once.
class OthersBoxes : public QObject {
  public:
    explicit OthersBoxes(std::function<void(QMessageBox&)> shown) : shown_(std::move(shown)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            auto* box = qobject_cast<QMessageBox*>(watched);
            if (box && !box->property(kOwnBox).toBool()) {
                box->setProperty(kOwnBox, true);
                shown_(*box);
            }
        }
        return false;
    }

  private:
    std::function<void(QMessageBox&)> shown_;
};

MessageKind kindOf(const QMessageBox& box) {
    switch (box.icon()) {
        case QMessageBox::Critical:
            return MessageKind::Error;
        case QMessageBox::Warning:
            return MessageKind::Warning;
        case QMessageBox::Question:
            return MessageKind::Confirmation;
        default:
            return MessageKind::Information;
    }
}

// The button a box closed by its window (Escape, the window manager's close)
// answers with, found as QMessageBox finds it; its close tells no button
// clicked until after the box is done.
const QAbstractButton* closingAnswer(const QMessageBox& box) {
    if (box.escapeButton()) return box.escapeButton();
    if (const QAbstractButton* cancel = box.button(QMessageBox::Cancel)) return cancel;
    const QList<QAbstractButton*> buttons = box.buttons();
    for (const QMessageBox::ButtonRole role : {QMessageBox::RejectRole, QMessageBox::NoRole}) {
        const QAbstractButton* only = nullptr;
        for (const QAbstractButton* b : buttons) {
            if (box.buttonRole(const_cast<QAbstractButton*>(b)) != role) continue;
            if (only) return nullptr;
            only = b;
        }
        if (only) return only;
    }
    return nullptr;
}

}  // namespace

QtUi::QtUi() {
    if (!QCoreApplication::instance()) return;
    othersBoxes_ = std::make_unique<OthersBoxes>([this](QMessageBox& box) {
        QString text = box.text();
        if (!box.informativeText().isEmpty()) text += "\n" + box.informativeText();
        sayBoxShownElsewhere(kindOf(box), text.toStdString());
        if (box.buttons().size() < 2) return;
        // A box closed by its window (Escape, the window manager's close)
        // clicks no button, but gives the answer of its escape button: the
        // answer is said once the box is done, however it was closed.
        QObject::connect(&box, &QDialog::finished, &box, [this, &box](int) {
            const QAbstractButton* b =
                box.clickedButton() ? box.clickedButton() : closingAnswer(box);
            sayAnswerShownElsewhere(b ? b->text().remove('&').toStdString()
                                      : std::string("nothing: the box was closed"));
        });
    });
    QCoreApplication::instance()->installEventFilter(othersBoxes_.get());
}

QtUi::~QtUi() {
    if (othersBoxes_ && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(othersBoxes_.get());
}

void QtUi::abandon() {
    abandoned_ = true;
    if (overridden_) {
        QApplication::restoreOverrideCursor();
        overridden_ = false;
    }
}

Answer QtUi::showMessage(MessageKind kind, platform::Beep beep, std::string_view text,
                         Buttons buttons, Answer safe) {
    if (abandoned_) {
        // No box without a window to stand on; the terminal still hears why,
        // where the box is not said there already.
        if (!repeatsOnTerminal())
            std::cerr << title_.toLower().toStdString() << ": " << text << " ["
                      << platform::ui::toText(safe) << ": the window was closed]\n";
        return safe;
    }
    if (beep != platform::Beep::None) QApplication::beep();
    QMessageBox box(parent_);
    box.setProperty(kOwnBox, true);
    box.setWindowTitle(title_);
    box.setText(displayText(text));
    switch (kind) {
        case MessageKind::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case MessageKind::Warning:
            box.setIcon(QMessageBox::Warning);
            break;
        case MessageKind::Error:
            box.setIcon(QMessageBox::Critical);
            break;
        case MessageKind::Confirmation:
            box.setIcon(QMessageBox::Question);
            break;
    }
    switch (buttons) {
        case Buttons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case Buttons::OkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            break;
        case Buttons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            break;
        case Buttons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        case Buttons::RetryIgnore:
            box.setStandardButtons(QMessageBox::Retry | QMessageBox::Ignore);
            break;
        case Buttons::NoOk:
            box.setStandardButtons(QMessageBox::No | QMessageBox::Ok);
            break;
        case Buttons::YesNoDefaultNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(QMessageBox::No);
            break;
    }
    // A box shown under the wait cursor still gets the arrow.
    if (overridden_) QApplication::setOverrideCursor(Qt::ArrowCursor);
    int pressed = box.exec();
    if (overridden_) QApplication::restoreOverrideCursor();
    switch (pressed) {
        case QMessageBox::Ok:
            return Answer::Ok;
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        case QMessageBox::Retry:
            return Answer::Retry;
        case QMessageBox::Ignore:
            return Answer::Ignore;
        default:
            return buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
    }
}

std::string QtUi::answerNote(Answer answer) const {
    const std::string note = Ui::answerNote(answer);
    return abandoned_ ? "the window was closed: " + note : note;
}

FormResult QtUi::run(platform::ui::Form& form) {
    if (abandoned_) return FormResult::Cancel;
    auto view = views_.find(form.formType());
    if (view == views_.end()) {
        message(MessageKind::Information, platform::Beep::Asterisk,
                "The window \"" + form.title() + "\" is not available in this version yet.",
                Buttons::Ok, Answer::Ok);
        return FormResult::Cancel;
    }
    if (overridden_) QApplication::setOverrideCursor(Qt::ArrowCursor);
    FormResult result = view->second(form, parent_);
    if (overridden_) QApplication::restoreOverrideCursor();
    return result;
}

namespace {

// Where a file chooser starts: the folder with the preset name in it. A name
// without a folder is looked for in the working folder, not at "/".
QString startPath(const platform::ui::FileChoice& choice) {
    QString dir = QString::fromStdString(choice.folder);
    if (!choice.fileName.empty())
        dir += (dir.isEmpty() ? QString() : QStringLiteral("/")) +
               QString::fromStdString(choice.fileName);
    return dir;
}

// The file dialog of both choosers. Columns are widened to their contents so a
// size or date is never cut; a name typed without an extension gets the
// chooser's default one.
std::optional<std::string> chooseFile(const platform::ui::FileChoice& choice, QWidget* parent,
                                      QFileDialog::AcceptMode mode) {
    // A preset name with a wildcard would filter the view instead of naming a
    // file: the dialog opens on the folder alone.
    const bool wildcard = choice.fileName.find('*') != std::string::npos;
    QFileDialog dialog(parent, QString::fromStdString(choice.title),
                       wildcard ? QString::fromStdString(choice.folder) : startPath(choice),
                       QString::fromStdString(choice.filter));
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QString::fromStdString(choice.defaultSuffix));
    if (auto* view = dialog.findChild<QTreeView*>()) {
        view->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
        view->header()->setStretchLastSection(false);
        view->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().constFirst().toStdString();
}

}  // namespace

std::optional<std::string> QtUi::chooseOpenFile(const platform::ui::FileChoice& choice) {
    if (abandoned_) return std::nullopt;
    return chooseFile(choice, parent_, QFileDialog::AcceptOpen);
}

std::optional<std::string> QtUi::chooseSaveFile(const platform::ui::FileChoice& choice) {
    if (abandoned_) return std::nullopt;
    platform::ui::FileChoice start = choice;
    if (auto saved = savedIn_.find(choice.title); saved != savedIn_.end())
        start.folder = saved->second;
    std::optional<std::string> chosen = chooseFile(start, parent_, QFileDialog::AcceptSave);
    if (chosen)
        savedIn_[choice.title] =
            QFileInfo(QString::fromStdString(*chosen)).absolutePath().toStdString();
    return chosen;
}

void QtUi::setCursor(platform::ui::Cursor cursor) {
    if (overridden_) {
        QApplication::restoreOverrideCursor();
        overridden_ = false;
    }
    if (cursor == platform::ui::Cursor::Arrow) return;
    QApplication::setOverrideCursor(cursor == platform::ui::Cursor::Wait ? Qt::WaitCursor
                                                                         : Qt::BusyCursor);
    overridden_ = true;
}

void QtUi::showProgress(const platform::ui::ProgressState& state) {
    if (progressView_) progressView_(state);
    QCoreApplication::processEvents();
}

void QtUi::waitTick() {
    if (!abandoned_) {
        if (pacer_) {
            pacer_();
        } else {
            // The window repaints while the picture waits for the next tick.
            QEventLoop loop;
            QTimer::singleShot(500, &loop, &QEventLoop::quit);
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        }
    }
    if (abandoned_) throw platform::ui::Abandoned{};
}

bool QtUi::waitWhileBusy(const std::string& waiting) {
    if (abandoned_) throw platform::ui::Abandoned{};
    if (!busyWait_) {
        busyWait_ = std::make_unique<QProgressDialog>(displayText(waiting),
                                                      QStringLiteral("Cancel"), 0, 0, parent_);
        busyWait_->setWindowTitle(title_);
        // Only the Cancel takes input while the run waits; the windows under
        // it keep painting.
        busyWait_->setWindowModality(Qt::ApplicationModal);
        busyWait_->setMinimumDuration(0);
        busyWait_->setAutoClose(false);
        busyWait_->setAutoReset(false);
        busyWait_->show();
        // Said as it comes up, as every box is: the wait may be long.
        sayBoxShownElsewhere(MessageKind::Information, waiting);
        busyArrow_ = overridden_;
        if (busyArrow_) QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    QEventLoop loop;
    QTimer::singleShot(50, &loop, &QEventLoop::quit);
    QObject::connect(busyWait_.get(), &QProgressDialog::canceled, &loop, &QEventLoop::quit);
    loop.exec();
    if (abandoned_) throw platform::ui::Abandoned{};
    if (!busyWait_->wasCanceled()) return true;
    sayAnswerShownElsewhere("Cancel");
    return false;
}

void QtUi::endBusyWait() {
    if (!busyWait_) return;
    busyWait_.reset();
    if (std::exchange(busyArrow_, false)) QApplication::restoreOverrideCursor();
}

}  // namespace zalvort::gui
