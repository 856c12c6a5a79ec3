/*
 * Builds the Qt dialogs for a single reply barcode model and for its print step, and registers
 * each under its form's type name. In the main dialog every control writes its value into the
 * model and calls the model's matching handler, and then refresh copies the whole model back into
 * every control, so the model alone decides texts, checks, enabled states and the barcode. refresh
 * is a std::function declared before the handlers that call it and given its body afterwards, so
 * that body must be in place before the first signal, which is why refresh runs once just before
 * exec.
 */
#include "lumatag/gui/single_reply_view.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <functional>
#include <vector>

namespace lumatag::gui {

using imb::TsingleDlog;
using platform::ui::FormResult;
using zalvort::gui::displayText;

namespace {

// The band the form draws the barcode in: form pixels (65, 237) to (400, 250).
class BarBand : public QWidget {
  public:
    // Holds a reference to the model, which lives for the whole of showSingleReply and so outlasts
    // this widget inside the dialog.
    explicit BarBand(const TsingleDlog& model) : model_(model) { setFixedSize(340, 16); }

  protected:
    // Each bar is a 1-pixel vertical line shifted from form coordinates into the widget: a bar at
    // form x 65 with top 237 lands at column 0, row 1.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().button());
        painter.setPen(QPen(Qt::black, 1));
        for (const imb::FormBar& bar : model_.formBars())
            painter.drawLine(bar.x - 65, bar.top - 236, bar.x - 65, bar.bottom - 236);
    }

  private:
    const TsingleDlog& model_;
};

// Lays the group's items out two to a row, item i at row i / 2 and column i % 2, so item 3 sits at
// row 1, column 1. The buttons are appended in item order, which lets refresh check button i
// exactly when the group's index is i. The click handler captures the group by reference, so the
// group must outlive the buttons.
QGroupBox* radioGroup(zalvort::setup::RadioGroup& group, std::vector<QRadioButton*>& buttons,
                      const std::function<void()>& clicked) {
    auto* box = new QGroupBox(displayText(group.caption));
    auto* grid = new QGridLayout(box);
    for (std::size_t i = 0; i < group.items.size(); ++i) {
        auto* button = new QRadioButton(displayText(group.items[i]));
        grid->addWidget(button, static_cast<int>(i / 2), static_cast<int>(i % 2));
        buttons.push_back(button);
        QObject::connect(button, &QRadioButton::clicked, box, [&group, i, clicked] {
            // The index is stored before the callback so that the model's handler already sees the
            // new choice.
            group.index = static_cast<int>(i);
            clicked();
        });
    }
    return box;
}

FormResult showSingleReply(TsingleDlog& f, platform::ui::Ui& ui, platform::print::Printer& printer,
                           QWidget* parent) {
    QDialog dialog(parent);
    dialog.setWindowTitle(displayText(f.caption));
    auto* rows = new QVBoxLayout(&dialog);
    std::vector<QRadioButton*> typeButtons, replyButtons;
    std::function<void()> refresh;
    rows->addWidget(radioGroup(f.BarcodeType, typeButtons, [&] {
        f.BarcodeTypeClick();
        refresh();
    }));
    rows->addWidget(radioGroup(f.ReplyType, replyButtons, [&] {
        f.ReplyTypeClick();
        refresh();
    }));

    auto* form = new QFormLayout;
    // Makes a line edit bound to one model field. It reacts to textEdited, which Qt emits only for
    // user edits and not for setText, so refresh writing the model's text back does not call the
    // handler again. The text reaches the model as Latin-1 bytes.
    auto edit = [&](zalvort::setup::Edit& model, void (TsingleDlog::*changed)()) {
        auto* line = new QLineEdit;
        line->setMaxLength(static_cast<int>(model.maxLength));
        QObject::connect(line, &QLineEdit::textEdited, &dialog,
                         [&, line, changed](const QString& text) {
                             model.assign(text.toLatin1().toStdString());
                             (f.*changed)();
                             refresh();
                             (void)line;
                         });
        return line;
    };
    QLineEdit* mailerID = edit(f.mailerID, &TsingleDlog::mailerIDChange);
    form->addRow(displayText(f.mailerID.caption), mailerID);
    auto* confirm = new QCheckBox(displayText(f.confirm.caption));
    // The check box stores its state in the model before the model's handler runs, and refresh
    // then restores whatever state the handler left.
    QObject::connect(confirm, &QCheckBox::clicked, &dialog, [&](bool on) {
        f.confirm.checked = on;
        f.confirmClick();
        refresh();
    });
    form->addRow(confirm);
    QLineEdit* zip = edit(f.Zip, &TsingleDlog::ZipChange);
    QLineEdit* zip4 = edit(f.Zip4, &TsingleDlog::Zip4Change);
    auto* zipRow = new QHBoxLayout;
    zipRow->addWidget(zip);
    zipRow->addWidget(new QLabel(QStringLiteral("-")));
    zipRow->addWidget(zip4);
    form->addRow(displayText(f.Zip.caption), zipRow);
    QLineEdit* dp = edit(f.dp, &TsingleDlog::dpChange);
    form->addRow(displayText(f.dp.caption), dp);
    auto* band = new BarBand(f);
    form->addRow(QStringLiteral("Barcode:"), band);
    auto* barcode = new QLineEdit;
    barcode->setReadOnly(true);
    form->addRow(displayText(f.Barcode.caption), barcode);
    rows->addLayout(form);
    auto* copyinfo = new QLabel;
    copyinfo->setWordWrap(true);
    copyinfo->setFixedWidth(f.copyinfoWidth);
    rows->addWidget(copyinfo);

    auto* buttons = new QHBoxLayout;
    auto* print = new QPushButton(displayText(f.Print.caption));
    auto* clear = new QPushButton(displayText(f.Clear.caption));
    auto* close = new QPushButton(displayText(f.Close.caption));
    buttons->addWidget(print);
    buttons->addWidget(clear);
    buttons->addWidget(close);
    rows->addLayout(buttons);
    QObject::connect(print, &QPushButton::clicked, &dialog, [&] { f.printCode(ui, printer); });
    QObject::connect(clear, &QPushButton::clicked, &dialog, [&] {
        f.ClearClick();
        refresh();
    });
    QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);

    refresh = [&] {
        auto setEdit = [](QLineEdit* line, const zalvort::setup::Edit& model) {
            // Text is replaced only when it differs from the model, since setText moves the cursor
            // to the end and would disturb a line being typed into.
            if (line->text() != displayText(model.text)) line->setText(displayText(model.text));
            line->setEnabled(model.enabled);
        };
        // Button i is checked only when the model's index is i, so an index outside the buttons
        // leaves them all unchecked.
        for (std::size_t i = 0; i < typeButtons.size(); ++i)
            typeButtons[i]->setChecked(f.BarcodeType.index == static_cast<int>(i));
        for (std::size_t i = 0; i < replyButtons.size(); ++i)
            replyButtons[i]->setChecked(f.ReplyType.index == static_cast<int>(i));
        setEdit(mailerID, f.mailerID);
        setEdit(zip, f.Zip);
        setEdit(zip4, f.Zip4);
        setEdit(dp, f.dp);
        confirm->setChecked(f.confirm.checked);
        confirm->setEnabled(f.confirm.enabled);
        barcode->setText(displayText(f.Barcode.text));
        barcode->setFont(QFont(displayText(f.barcodeFont)));
        copyinfo->setText(displayText(f.copyinfo));
        print->setEnabled(f.Print.enabled);
        // The model's focus is a one-shot request: it is cleared on every refresh, so focus moves
        // to Zip only on the refresh right after the model asked for it.
        if (f.focus == "Zip") zip->setFocus();
        f.focus.clear();
        // update schedules a repaint of the band, which reads the model's bars afresh in
        // paintEvent.
        band->update();
    };

    refresh();
    dialog.exec();
    // Ok is returned however the dialog was closed, by Close or by the window's own close.
    return FormResult::Ok;
}

// Shows the page range as text and lets the copy count be chosen from 1 to 999, starting at the
// model's copies, which the spin box clamps into that range. The count goes back to the model only
// when Print accepts; Cancel leaves f.copies as it was.
FormResult showSinglePrintDialog(app::TPrintDialog& f, QWidget* parent) {
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Print"));
    auto* form = new QFormLayout(&dialog);
    form->addRow(QStringLiteral("Pages:"),
                 new QLabel(QStringLiteral("%1 to %2").arg(f.fromPage).arg(f.toPage)));
    auto* copies = new QSpinBox;
    copies->setRange(1, 999);
    copies->setValue(f.copies);
    form->addRow(QStringLiteral("Number of copies:"), copies);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    box->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Print"));
    QObject::connect(box, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(box);
    // Laid out and sized to its contents and its whole title before it is
    // shown, so the window comes up at the size it is drawn at.
    form->setSizeConstraint(QLayout::SetMinimumSize);
    dialog.setMinimumWidth(zalvort::gui::titleBarWidth(dialog, dialog.windowTitle()));
    dialog.adjustSize();
    if (dialog.exec() != QDialog::Accepted) return FormResult::Cancel;
    f.copies = copies->value();
    return FormResult::Ok;
}

}  // namespace

// Both views cast the form to the class whose type name they were registered under. The first view
// captures ui and printer by reference, so both must outlive the registration.
void registerSingleReplyViews(zalvort::gui::QtUi& ui, platform::print::Printer& printer) {
    ui.registerView(
        std::string(TsingleDlog::type), [&ui, &printer](platform::ui::Form& form, QWidget* parent) {
            return showSingleReply(static_cast<TsingleDlog&>(form), ui, printer, parent);
        });
    ui.registerView(std::string(app::TPrintDialog::type),
                    [](platform::ui::Form& form, QWidget* parent) {
                        return showSinglePrintDialog(static_cast<app::TPrintDialog&>(form), parent);
                    });
}

}  // namespace lumatag::gui
