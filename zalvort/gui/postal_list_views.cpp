/*
 * Builds the Qt dialogs for the postal list editor model (TUpdateDlog) and the ZIP-list editor
 * model (TEditZipsDlog), and registers both with the Ui under each model's type name. Each view is
 * a thin shell: the widgets are made once, and each edit or click calls the matching model
 * handler. The update dialog then rereads the whole model through one refresh routine, so
 * captions, text, visibility and focus come from the model rather than from the widgets. Text
 * reaches the models as Latin-1 bytes and comes back through displayText. The ZIP dialog writes
 * its box back only after exec returns.
 */
#include "zalvort/gui/postal_list_views.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

#include "platform/text/errors.h"
#include "zalvort/gui/step_view.h"

namespace zalvort::gui {

using platform::ui::FormResult;

namespace {

// Edited text goes to the models as the Latin-1 bytes of what the box shows.
std::string bytesOf(const QString& text) {
    return text.toLatin1().toStdString();
}

// Copies a model control's caption, visibility and enabled state onto a button. It runs on every
// refresh, so a button follows the model after each handler.
void bind(QPushButton* button, const presort::DialogControl& control) {
    button->setText(QString::fromStdString(control.caption));
    button->setVisible(control.visible);
    button->setEnabled(control.enabled);
}

// Shows the text without moving the cursor when only its case changed.
void showText(QLineEdit* edit, const std::string& text) {
    QString shown = displayText(text);
    if (edit->text() == shown) return;
    // Setting identical text is skipped because setText puts the cursor at the end. Otherwise the
    // old cursor is restored and clamped to the new length: a cursor at 7 in a text that is now 5
    // characters long lands at 5.
    int cursor = edit->cursorPosition();
    edit->setText(shown);
    edit->setCursorPosition(std::min(cursor, static_cast<int>(shown.size())));
}

}  // namespace

FormResult showUpdateDlog(presort::TUpdateDlog& m, QWidget* parent, QtUi& ui) {
    AskingDialog dialog(parent);
    // Whether the dialog may close is left to the model: FormCloseQuery is the dialog's mayClose
    // test.
    dialog.mayClose = [&m] { return m.FormCloseQuery(); };
    dialog.setWindowTitle(displayText(m.caption));
    dialog.setMinimumWidth(480);
    auto* layout = new QVBoxLayout(&dialog);
    auto* label4 = new QLabel(QString::fromStdString(m.Label4.caption));
    // Label1 and Label2 are editable boxes despite their names, and their object names carry the
    // model's names.
    auto* label1 = new QLineEdit;
    auto* label2 = new QLineEdit;
    label1->setObjectName(QStringLiteral("Label1"));
    label2->setObjectName(QStringLiteral("Label2"));
    auto* label5 = new QLabel(QString::fromStdString(m.Label5));
    label5->setWordWrap(true);
    layout->addWidget(label4);
    layout->addWidget(label1);
    layout->addWidget(label2);
    auto* steps = new QHBoxLayout;
    auto* next = new QPushButton;
    auto* prev = new QPushButton;
    auto* add = new QPushButton;
    auto* revert = new QPushButton;
    // The step buttons are not auto-default, so Enter in a box does not press whichever of them
    // last had focus.
    for (QPushButton* b : {prev, next, add, revert}) {
        b->setAutoDefault(false);
        steps->addWidget(b);
    }
    steps->addStretch();
    layout->addLayout(steps);
    layout->addWidget(label5);
    auto* bottom = new QHBoxLayout;
    auto* zipList = new QPushButton;
    auto* leave = new QPushButton;
    auto* help = new QPushButton;
    zipList->setObjectName(QStringLiteral("OKBtn"));
    leave->setAutoDefault(false);
    help->setAutoDefault(false);
    // The button bound to the model's OKBtn is the default, so Enter presses it.
    zipList->setDefault(true);
    bottom->addStretch();
    for (QPushButton* b : {zipList, leave, help}) bottom->addWidget(b);
    layout->addLayout(bottom);

    // moveFocus is false while the user types, so focus and selection stay in the box being
    // edited. It is true at start and after each button, when focus goes where model.focus says
    // and Label1 is selected if label1Selected is set.
    auto refresh = [&](bool moveFocus) {
        label4->setVisible(m.Label4.visible);
        showText(label1, m.Label1.text);
        showText(label2, m.Label2.text);
        label1->setReadOnly(m.Label1.readOnly);
        label2->setVisible(m.Label2.visible);
        bind(next, m.nextbtn);
        bind(prev, m.prevbtn);
        bind(add, m.newbtn);
        bind(revert, m.revertbtn);
        bind(zipList, m.OKBtn);
        bind(leave, m.CancelBtn);
        bind(help, m.HelpBtn);
        if (!moveFocus) return;
        if (m.focus == presort::TUpdateDlog::Focus::OKBtn) {
            zipList->setFocus();
        } else {
            label1->setFocus();
            if (m.label1Selected) label1->selectAll();
        }
    };
    // A handler's error (a file that cannot be written) is told, and the
    // dialog goes on showing what the model holds.
    auto act = [&](auto&& handler) {
        try {
            handler();
        } catch (const platform::UserError& e) {
            ui.show(e);
        } catch (const std::exception& e) {
            ui.error(e.what());
        }
        // The refresh also follows an error, since a handler may have changed the model before it
        // threw.
        refresh(true);
    };
    // textEdited fires only for the user's typing, not for setText in showText, so this refresh
    // does not call the handler again.
    QObject::connect(label1, &QLineEdit::textEdited, &dialog, [&](const QString& text) {
        m.Label1Change(bytesOf(text));
        refresh(false);
    });
    QObject::connect(label2, &QLineEdit::textEdited, &dialog, [&](const QString& text) {
        m.Label2Change(bytesOf(text));
        refresh(false);
    });
    QObject::connect(next, &QPushButton::clicked, &dialog, [&] { act([&] { m.nextbtnClick(); }); });
    QObject::connect(prev, &QPushButton::clicked, &dialog, [&] { act([&] { m.prevbtnClick(); }); });
    QObject::connect(add, &QPushButton::clicked, &dialog, [&] { act([&] { m.newbtnClick(); }); });
    QObject::connect(revert, &QPushButton::clicked, &dialog,
                     [&] { act([&] { m.revertbtnClick(); }); });
    QObject::connect(zipList, &QPushButton::clicked, &dialog,
                     [&] { act([&] { m.OKBtnClick(); }); });
    QObject::connect(help, &QPushButton::clicked, &dialog, [&] { act([&] { m.HelpBtnClick(); }); });
    // Cancel closes the dialog directly, with no model handler of its own.
    QObject::connect(leave, &QPushButton::clicked, &dialog, &QDialog::reject);

    refresh(true);
    dialog.exec();
    // However the dialog ends, the result is Cancel; what the user did is held in the model.
    return FormResult::Cancel;
}

// A plain QDialog: closing it needs no consent from the model.
FormResult showEditZips(presort::TEditZipsDlog& m, QWidget* parent) {
    QDialog dialog(parent);
    dialog.setWindowTitle(QString::fromStdString(m.caption));
    dialog.setMinimumWidth(560);
    auto* layout = new QVBoxLayout(&dialog);
    auto* label1 = new QLabel(displayText(m.Label1));
    auto* zipList = new QLineEdit(displayText(m.ZipList));
    zipList->setObjectName(QStringLiteral("ZipList"));
    layout->addWidget(label1);
    layout->addWidget(zipList);
    auto* row = new QHBoxLayout;
    auto* finish = new QPushButton(QString::fromStdString(m.OKBtn.caption));
    auto* revert = new QPushButton(QString::fromStdString(m.revertbtn.caption));
    auto* help = new QPushButton(QString::fromStdString(m.HelpBtn.caption));
    finish->setObjectName(QStringLiteral("OKBtn"));
    finish->setDefault(true);
    revert->setAutoDefault(false);
    help->setAutoDefault(false);
    row->addStretch();
    for (QPushButton* b : {finish, revert, help}) row->addWidget(b);
    layout->addLayout(row);

    // Focuses the box and selects its whole text when the model's zipListSelected says so.
    auto select = [&] {
        zipList->setFocus();
        if (m.zipListSelected) zipList->selectAll();
    };
    QObject::connect(revert, &QPushButton::clicked, &dialog, [&] {
        // Revert is the only step during the dialog that rewrites ZipList; the box is then
        // refilled from it.
        m.revertbtnClick();
        zipList->setText(displayText(m.ZipList));
        select();
    });
    QObject::connect(help, &QPushButton::clicked, &dialog, [&] { m.HelpBtnClick(); });
    QObject::connect(finish, &QPushButton::clicked, &dialog, &QDialog::accept);

    select();
    // Finish, Esc and the close box all close with the text saved.
    dialog.exec();
    // Typing reaches the model only here, after exec returns, and the caller always gets Ok.
    m.ZipList = bytesOf(zipList->text());
    return FormResult::Ok;
}

// Each view is keyed by its model's type name. The static_cast relies on the Ui handing over only
// forms of that type.
void registerPostalListViews(QtUi& ui) {
    ui.registerView(std::string(presort::TUpdateDlog::type),
                    [&ui](platform::ui::Form& form, QWidget* parent) {
                        return showUpdateDlog(static_cast<presort::TUpdateDlog&>(form), parent, ui);
                    });
    ui.registerView(std::string(presort::TEditZipsDlog::type),
                    [](platform::ui::Form& form, QWidget* parent) {
                        return showEditZips(static_cast<presort::TEditZipsDlog&>(form), parent);
                    });
}

}  // namespace zalvort::gui
