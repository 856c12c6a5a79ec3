/*
 * Builds the Qt views for the Mail Type, Tag Information and Label Fonts forms and registers each
 * under its form's class name. Mail Type and Label Fonts are built on StepView, which binds their
 * controls by field name. Tag Information is a hand-built dialog of ten tag rows. In that dialog
 * each control writes into its row of the model and calls the model's handler with the row number.
 * refresh then runs one reader per control to copy the model back, so a handler may change any
 * row.
 */
#include "lumatag/gui/tag_views.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <vector>

#include "zalvort/gui/step_view.h"

namespace lumatag::gui {

using app::TagMailType;
using platform::ui::FormResult;
using zalvort::gui::displayText;
using zalvort::gui::StepView;

namespace {

// Lays out one radio button per visible mail type in a grid: a row for each distinct classRow in
// the order first met, and the Letters, Flats and Parcels columns after a label column.
FormResult showMailType(app::TmailclassDlog& f, QWidget* parent) {
    StepView v(f, {}, parent);
    auto* body = new QVBoxLayout;
    auto* types = new QGridLayout;
    auto* group = new QButtonGroup(&v);
    const std::vector<std::string_view> columns = {"Letters", "Flats", "Parcels"};
    // A class per grid row; each cell holds its column's buttons under each
    // other (the drop-ship buttons fill the cells from the left).
    std::vector<std::string_view> rows;
    std::vector<std::array<QVBoxLayout*, 3>> cells;
    for (const TagMailType& type : app::tagMailTypes) {
        if (!f.buttonVisible(type)) continue;
        auto at = std::find(rows.begin(), rows.end(), type.classRow);
        if (at == rows.end()) {
            rows.push_back(type.classRow);
            // Grid row 0 is left for the column headings, so the first class row goes to row 1.
            const int r = static_cast<int>(rows.size());
            types->addWidget(new QLabel(displayText(type.classRow)), r, 0, Qt::AlignTop);
            std::array<QVBoxLayout*, 3> row{};
            for (int c = 0; c < 3; ++c) {
                row[static_cast<std::size_t>(c)] = new QVBoxLayout;
                types->addLayout(row[static_cast<std::size_t>(c)], r, c + 1, Qt::AlignTop);
            }
            cells.push_back(row);
            at = rows.end() - 1;
        }
        auto& row = cells[static_cast<std::size_t>(at - rows.begin())];
        const auto column = std::find(columns.begin(), columns.end(), type.column);
        std::size_t c = static_cast<std::size_t>(column - columns.begin());
        // A type whose column is none of the three goes into the first empty one of the first two
        // cells, else into the third: with the first cell already filled it goes to the second.
        if (column == columns.end()) {
            c = 0;
            while (c < 2 && row[c]->count() > 0) ++c;
        }
        auto* button = new QRadioButton(displayText(type.caption));
        button->setChecked(f.selected == type.code);
        // The group is exclusive, so the buttons of all class rows form one choice. Each button is
        // keyed by its mail-type code, which idClicked hands back to store in f.selected.
        group->addButton(button, type.code);
        row[c]->addWidget(button);
    }
    // A column heading stands only over buttons: intelligent tags offer no
    // parcels.
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const bool used = std::any_of(cells.begin(), cells.end(),
                                      [c](const auto& row) { return row[c]->count() > 0; });
        if (used) types->addWidget(new QLabel(displayText(columns[c])), 0, static_cast<int>(c) + 1);
    }
    QObject::connect(group, &QButtonGroup::idClicked, &v, [&f](int code) { f.selected = code; });
    body->addLayout(types);
    auto* qualifier = new QHBoxLayout;
    auto* per = new QRadioButton(QStringLiteral("Per"));
    auto* news = new QRadioButton(QStringLiteral("News"));
    per->setChecked(f.Per);
    news->setChecked(f.News);
    // Each of Per and News sets its own flag and clears the other: assigning false to the other
    // flag yields false, negated to true for this one.
    QObject::connect(per, &QRadioButton::clicked, &v, [&f] { f.Per = !(f.News = false); });
    QObject::connect(news, &QRadioButton::clicked, &v, [&f] { f.News = !(f.Per = false); });
    qualifier->addWidget(new QLabel(QStringLiteral("Periodicals:")));
    qualifier->addWidget(per);
    qualifier->addWidget(news);
    qualifier->addStretch();
    body->addLayout(qualifier);
    auto* fields = new QGridLayout;
    StepView::addField(fields, f.originCitystate.caption,
                       v.edit(f.originCitystate, "originCitystate"));
    // The origin name and mailer ID fields are only offered for intelligent tags.
    if (f.intelligent) {
        StepView::addField(fields, f.originName.caption, v.edit(f.originName, "originName"));
        StepView::addField(fields, f.mailerID.caption, v.edit(f.mailerID, "mailerID"));
    }
    body->addLayout(fields);
    v.finish(body);
    v.exec();
    return v.pressed();
}

// Builds the Tag Information dialog of ten rows, each with a destination line, a contents list, a
// second-line code and, when the model shows trays, a tray number. Print Tags calls print with the
// model, and Close ends the dialog only if the model's CloseClick returns true.
FormResult showTags(app::TtagsDlog& f, const std::function<void(app::TtagsDlog&)>& print,
                    platform::ui::Ui& ui, QWidget* parent) {
    zalvort::gui::AskingDialog dialog(parent);
    dialog.mayClose = [&f] { return f.FormCloseQuery(); };
    dialog.setWindowTitle(displayText(f.caption));
    auto* body = new QVBoxLayout(&dialog);
    body->addWidget(StepView::fixedText(f.heading, true));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Top Line of Tag\n(including destination and zip)")),
                    0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Contents\n(will determine 2nd line of tag)")), 0, 2);
    // A scheme letter caption replaces the carrier route one when both flags are set, and
    // LabelOrSch appends a second line to either. With only labelCR and LabelOrSch set, the
    // caption reads "Carrier Rte. Code" over "or Scheme Ltr.".
    QString secondCaption;
    if (f.labelCR) secondCaption = QStringLiteral("Carrier Rte. Code");
    if (f.LabelSch) secondCaption = QStringLiteral("Scheme Letter");
    if (f.LabelOrSch) secondCaption += QStringLiteral("\nor Scheme Ltr.");
    auto* secondLabel = new QLabel(secondCaption);
    secondLabel->setToolTip(QStringLiteral(
        "For carrier route, show route type and number as C043. For scheme letter, show letter, "
        "as A."));
    grid->addWidget(secondLabel, 0, 3);
    if (f.trayVisible) grid->addWidget(new QLabel(QStringLiteral("Tray or\n Sack #")), 0, 4);

    auto* print_ = new QPushButton(displayText(f.Print.caption));
    // One reader per bound control, added while the rows are built. refresh runs them all in that
    // order and then takes Print's enabled state from the model.
    std::vector<std::function<void()>> readers;
    auto refresh = [&] {
        for (auto& read : readers) read();
        print_->setEnabled(f.Print.enabled);
    };
    // Row n uses model row n - 1 and grid row n, with grid row 0 holding the headings. The
    // handlers are given n itself, counting from 1.
    for (int n = 1; n <= 10; ++n) {
        app::TagRow& row = f.rows[static_cast<std::size_t>(n - 1)];
        grid->addWidget(new QLabel(QStringLiteral("Tag %1").arg(n)), n, 0);
        // Binds one model Edit to a line edit in this row; a maxLength or width of 0 leaves Qt's
        // default in place. The edit's handler and its reader capture the model field by
        // reference, so that field must stay in place while the dialog is open.
        auto bindEdit = [&](app::Edit& edit, int column, int width, std::function<void()> changed) {
            auto* line = new QLineEdit;
            if (edit.maxLength) line->setMaxLength(static_cast<int>(edit.maxLength));
            if (width) line->setFixedWidth(width);
            // textEdited fires only on the user's typing, so a reader's setText does not call the
            // handler back.
            QObject::connect(line, &QLineEdit::textEdited, &dialog,
                             [&, changed](const QString& text) {
                                 edit.assign(text.toLatin1().toStdString());
                                 changed();
                                 refresh();
                             });
            readers.push_back([&edit, line] {
                if (line->text() != displayText(edit.text)) line->setText(displayText(edit.text));
                line->setEnabled(edit.enabled);
            });
            grid->addWidget(line, n, column);
            return line;
        };
        bindEdit(row.dest, 1, 0, [&f, n] { f.destChange(n); })->setMinimumWidth(220);
        auto* contents = new QComboBox;
        for (const std::string& item : row.contents.items) contents->addItem(displayText(item));
        // The popup shows every item without scrolling, and an empty list still gets a minimum of
        // 1.
        contents->setMaxVisibleItems(std::max(1, static_cast<int>(row.contents.items.size())));
        // activated fires only on a user's choice, so the reader's setCurrentIndex does not loop
        // back here.
        QObject::connect(contents, &QComboBox::activated, &dialog, [&, n](int index) {
            row.contents.index = index;
            f.contentsChange(n);
            refresh();
        });
        readers.push_back([&row, contents] { contents->setCurrentIndex(row.contents.index); });
        grid->addWidget(contents, n, 2);
        bindEdit(row.second, 3, 60, [] {});
        // The tray column exists only when the model shows trays; without it the row has no tray
        // control and no reader for it.
        if (f.trayVisible) bindEdit(row.tray, 4, 90, [&f, n] { f.trayChange(n); });
    }
    body->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    auto* clear = new QPushButton(displayText(f.Clear.caption));
    auto* close = new QPushButton(displayText(f.Close.caption));
    buttons->addWidget(clear);
    buttons->addWidget(print_);
    buttons->addWidget(close);
    body->addLayout(buttons);
    QObject::connect(clear, &QPushButton::clicked, &dialog, [&] {
        f.ClearClick();
        refresh();
    });
    // Printing is done by the caller's callback, and no refresh follows it.
    QObject::connect(print_, &QPushButton::clicked, &dialog, [&] { print(f); });
    QObject::connect(close, &QPushButton::clicked, &dialog, [&] {
        if (f.CloseClick(ui)) dialog.accept();
    });
    refresh();
    dialog.exec();
    return FormResult::Ok;
}

// Builds the Label Fonts step: a font list, two groups of narrow font fields for the tray and sack
// tags, the sack tag size choice and a read-only memo. The controls sit on the left and the memo
// on the right, sharing the width 3 to 2.
FormResult showLabelFonts(app::TLabelFontsDlg& f, QWidget* parent) {
    StepView v(f, {}, parent);
    auto* body = new QHBoxLayout;
    QVBoxLayout* left = zalvort::gui::column();
    left->addWidget(StepView::captioned("Select a font:", v.combo(f.FontSelect, "FontSelect")));
    auto* tray = new QGroupBox(QStringLiteral("2\" Traditional Tray/Sack Tag"));
    auto* trayRows = new QGridLayout(tray);
    StepView::addField(trayRows, "Above the barcode:",
                       zalvort::gui::narrow(v.edit(f.trayleftfont, "trayleftfont"), 40));
    StepView::addField(trayRows, "Upper right corner:",
                       zalvort::gui::narrow(v.edit(f.trayrightfont, "trayrightfont"), 40));
    StepView::addField(trayRows, "Below the barcode:",
                       zalvort::gui::narrow(v.edit(f.traybtmfont, "traybtmfont"), 40));
    left->addWidget(tray);
    auto* sack = new QGroupBox(QStringLiteral("1\" Traditional Sack Tag"));
    auto* sackRows = new QGridLayout(sack);
    StepView::addField(sackRows, "Right of the barcode:",
                       zalvort::gui::narrow(v.edit(f.sackleftfont, "sackleftfont"), 40));
    StepView::addField(sackRows, "Right-justified text:",
                       zalvort::gui::narrow(v.edit(f.sackrightfont, "sackrightfont"), 40));
    left->addWidget(sack);
    left->addWidget(v.radio(f.SackTagSize, "SackTagSize"));
    body->addLayout(left, 3);
    auto* memo = new QPlainTextEdit(displayText(f.Memo1));
    memo->setReadOnly(true);
    body->addWidget(memo, 2);
    v.finish(body);
    v.exec();
    return v.pressed();
}

}  // namespace

// Each view casts the form to the class named in its registration. The Tag Information view
// captures print by value and ui by reference, so ui must outlive the registration.
void registerTagViews(zalvort::gui::QtUi& ui, std::function<void(app::TtagsDlog&)> print) {
    ui.registerView("TmailclassDlog", [](platform::ui::Form& form, QWidget* parent) {
        return showMailType(static_cast<app::TmailclassDlog&>(form), parent);
    });
    ui.registerView("TtagsDlog", [print, &ui](platform::ui::Form& form, QWidget* parent) {
        return showTags(static_cast<app::TtagsDlog&>(form), print, ui, parent);
    });
    ui.registerView("TLabelFontsDlg", [](platform::ui::Form& form, QWidget* parent) {
        return showLabelFonts(static_cast<app::TLabelFontsDlg&>(form), parent);
    });
}

}  // namespace lumatag::gui
