/*
 * The Qt side of printing: the print dialog view for TPrintSelectDlog, its registration, and
 * TCancelPrint, the modeless printing window. showPrintSelect builds the dialog from the model and
 * passes page-setup, range-radio and page-box events to model handlers, redisplaying after each.
 * After exec it copies every control back into the model whether the user printed or cancelled,
 * and returns Ok only for Print. TCancelPrint shows the page number, and processMessages runs
 * pending events and reports a Cancel click once.
 */
#include "zalvort/gui/print_views.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

namespace zalvort::gui {

using platform::ui::FormResult;

FormResult showPrintSelect(TPrintSelectDlog& model, QWidget* parent) {
    QDialog dialog(parent);
    dialog.setWindowTitle(QString::fromStdString(model.caption));
    auto* layout = new QVBoxLayout(&dialog);

    auto* printerGroup = new QGroupBox(QStringLiteral("Printer"));
    auto* printerRow = new QHBoxLayout(printerGroup);
    auto* printerName = new QLabel;
    // A PDF file named in Page Setup comes with how the printouts beside it
    // are named: such a long name is wrapped rather than widening the dialog.
    auto showPrinter = [&] {
        printerName->setText(displayText(model.printerName));
        // Wrapping starts only past 80 characters, so ordinary printer names stay on one line.
        printerName->setWordWrap(model.printerName.size() > 80);
    };
    showPrinter();
    auto* setup = new QPushButton(QStringLiteral("Page Setup"));
    // Page Setup can be pressed only when the model holds a setup action.
    setup->setEnabled(bool(model.setup));
    printerRow->addWidget(printerName, 1);
    printerRow->addWidget(setup);
    layout->addWidget(printerGroup);

    auto* rangeGroup = new QGroupBox(QStringLiteral("Print Range"));
    auto* range = new QGridLayout(rangeGroup);
    range->setColumnStretch(4, 1);
    auto* allPages = new QRadioButton(QStringLiteral("All pages"));
    auto* somePages = new QRadioButton(QStringLiteral("Pages from:"));
    auto* fromPage = new QLineEdit(QString::fromStdString(model.FromPage));
    auto* toPage = new QLineEdit(QString::fromStdString(model.ToPage));
    fromPage->setMaximumWidth(60);
    toPage->setMaximumWidth(60);
    range->addWidget(allPages, 0, 0, 1, 4);
    range->addWidget(somePages, 1, 0);
    range->addWidget(fromPage, 1, 1);
    range->addWidget(new QLabel(QStringLiteral("to:")), 1, 2);
    range->addWidget(toPage, 1, 3);
    layout->addWidget(rangeGroup);

    auto* copiesGroup = new QGroupBox(QStringLiteral("Copies"));
    auto* copiesRow = new QHBoxLayout(copiesGroup);
    auto* copies = new QComboBox;
    // The items are 1 to 10, so model.Copies is an index, one less than the count: Copies 2 shows
    // "3".
    for (int i = 1; i <= 10; ++i) copies->addItem(QString::number(i));
    copies->setCurrentIndex(model.Copies);
    copiesRow->addWidget(new QLabel(QStringLiteral("Number of copies:")));
    copiesRow->addWidget(copies);
    copiesRow->addStretch();
    layout->addWidget(copiesGroup);

    auto* reportGroup = new QGroupBox(QStringLiteral("Select the Reports to Print"));
    auto* reports = new QVBoxLayout(reportGroup);
    auto* statement = new QCheckBox(QStringLiteral("Postage Statement"));
    auto* sortReport = new QCheckBox(QStringLiteral("Mail Preparation Instructions"));
    auto* qualReport = new QCheckBox(QStringLiteral("Price Qualification Report"));
    auto* tagReport = new QCheckBox(QStringLiteral("Tray/Sack Tags"));
    for (QCheckBox* box : {statement, sortReport, qualReport, tagReport}) reports->addWidget(box);
    statement->setChecked(model.statement);
    sortReport->setChecked(model.SortReport);
    qualReport->setChecked(model.QualReport);
    tagReport->setChecked(model.TagReport);
    // The three reports other than the statement are hidden together by reportBoxesVisible, while
    // ReportSelect hides the whole group.
    for (QCheckBox* box : {sortReport, qualReport, tagReport})
        box->setVisible(model.reportBoxesVisible);
    reportGroup->setVisible(model.ReportSelect);
    layout->addWidget(reportGroup);

    auto* buttons = new QDialogButtonBox;
    QPushButton* ok = buttons->addButton(QStringLiteral("Print"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QString::fromStdString(model.CancelBtn), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    ok->setDefault(true);
    ok->setFocus();

    // Both radios are set from the model, which decides which range is chosen.
    auto showRange = [&] {
        allPages->setChecked(model.AllPages);
        somePages->setChecked(model.SomePages);
    };
    showRange();
    QObject::connect(setup, &QPushButton::clicked, &dialog, [&] {
        model.setupClick();
        showPrinter();
    });
    QObject::connect(allPages, &QRadioButton::clicked, &dialog, [&] {
        model.AllPagesClick();
        showRange();
    });
    QObject::connect(somePages, &QRadioButton::clicked, &dialog, [&] {
        model.SomePagesClick();
        showRange();
    });
    // Editing either page box calls ToPageChange and redisplays the radios. The box text is not
    // passed on: FromPage and ToPage reach the model only after the dialog closes.
    for (QLineEdit* box : {fromPage, toPage}) {
        QObject::connect(box, &QLineEdit::textEdited, &dialog, [&] {
            model.ToPageChange();
            showRange();
        });
    }
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

    // The callers' captions are long ("Ready to print tags. Be sure tag stock
    // is in printer."): the dialog is made wide enough to show them whole.
    dialog.setMinimumWidth(
        std::max(dialog.minimumSizeHint().width(), titleBarWidth(dialog, dialog.windowTitle())));
    bool accepted = dialog.exec() == QDialog::Accepted;
    // The values are copied back on either outcome, with the page boxes trimmed of spaces.
    model.FromPage = fromPage->text().trimmed().toStdString();
    model.ToPage = toPage->text().trimmed().toStdString();
    model.Copies = copies->currentIndex();
    model.statement = statement->isChecked();
    model.SortReport = sortReport->isChecked();
    model.QualReport = qualReport->isChecked();
    model.TagReport = tagReport->isChecked();
    return accepted ? FormResult::Ok : FormResult::Cancel;
}

void registerPrintViews(QtUi& ui) {
    ui.registerView(std::string(TPrintSelectDlog::type),
                    [](platform::ui::Form& form, QWidget* parent) {
                        return showPrintSelect(static_cast<TPrintSelectDlog&>(form), parent);
                    });
}

// Modeless, so the printing code keeps running while it shows. Cancel only records the click and
// hides the window.
TCancelPrint::TCancelPrint(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Printing"));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Printing Page:")));
    Page = new QLabel;
    row->addWidget(Page);
    row->addStretch();
    layout->addLayout(row);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    layout->addWidget(cancel, 0, Qt::AlignHCenter);
    connect(cancel, &QPushButton::clicked, this, [this] {
        clicked_ = true;
        hide();
    });
}

// Each page shows the window again, even after Cancel has hidden it.
void TCancelPrint::showPage(int page) {
    Page->setText(QString::number(page));
    show();
}

// Pending events are run so that a Cancel click can arrive. The flag is then cleared, so each
// click is reported once.
bool TCancelPrint::processMessages() {
    QCoreApplication::processEvents();
    bool clicked = clicked_;
    clicked_ = false;
    return clicked;
}

}  // namespace zalvort::gui
