#include "zalvort/gui/qt_ui.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>

#include "platform/print/qt_printer.h"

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

Answer QtUi::message(MessageKind kind, platform::Beep beep, std::string_view text, Buttons buttons,
                     Answer) {
    if (beep != platform::Beep::None) QApplication::beep();
    QMessageBox box(parent_);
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

FormResult QtUi::run(platform::ui::Form& form) {
    auto view = views_.find(form.formType());
    if (view == views_.end()) {
        message(MessageKind::Information, platform::Beep::Asterisk,
                "The window \"" + std::string(form.formType()) +
                    "\" is not available in this version yet.",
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

}  // namespace

std::optional<std::string> QtUi::chooseOpenFile(const platform::ui::FileChoice& choice) {
    QString dir = startPath(choice);
    QString file = QFileDialog::getOpenFileName(parent_, QString::fromStdString(choice.title), dir,
                                                QString::fromStdString(choice.filter));
    if (file.isEmpty()) return std::nullopt;
    return file.toStdString();
}

std::optional<std::string> QtUi::chooseSaveFile(const platform::ui::FileChoice& choice) {
    QString dir = startPath(choice);
    QString file = QFileDialog::getSaveFileName(parent_, QString::fromStdString(choice.title), dir,
                                                QString::fromStdString(choice.filter));
    if (file.isEmpty()) return std::nullopt;
    return file.toStdString();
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
    if (pacer_) {
        pacer_();
        return;
    }
    // The window repaints while the picture waits for the next tick.
    QEventLoop loop;
    QTimer::singleShot(500, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace zalvort::gui
