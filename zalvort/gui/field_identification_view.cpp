/*
 * Builds the Field Identification dialog over its TVerifyDlog model. The constructor makes one
 * combo box and caption per role, lays them out in two framed groups with the explanation, paging
 * and dialog buttons, and connects each widget to a model handler followed by refresh. refresh
 * copies the model's captions, enabled states, item lists and selections into the widgets.
 * Double-clicks on role captions reach the model through the dialog's event filter, and
 * registerFieldIdentificationView has the Ui run the dialog modally each time the model's form is
 * shown.
 */
#include "zalvort/gui/field_identification_view.h"

#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <system_error>

namespace zalvort::gui {

using input::TVerifyDlog;
using Role = TVerifyDlog::Role;

namespace {

// The explanation's lines break where the dialog's narrow memo broke them; a
// line ending in a blank runs on into the next, so the text is rejoined into
// its two paragraphs and wrapped to the width at hand.
QString explanationText() {
    QString text;
    for (std::string_view line : TVerifyDlog::Memo3Lines) {
        text += QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
        // A line ending in a blank adds no break and runs on; one ending in any other character
        // ends with a newline; an empty line adds nothing.
        if (!line.empty() && line.back() != ' ') text += QStringLiteral("\n");
    }
    // trimmed drops the newline left after the last line.
    return text.trimmed();
}

QString qtext(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A dBase field name fills its ten bytes with NULs; a list box shows the text
// up to the first of them.
QString itemText(const std::string& item) {
    // With no NUL, find gives npos and substr keeps the whole name; "ZIP" followed by seven NULs
    // shows as "ZIP".
    return displayText(std::string_view(item).substr(0, item.find('\0')));
}

QFrame* groupFrame() {
    auto* frame = new QFrame;
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Sunken);
    return frame;
}

}  // namespace

FieldIdentificationView::FieldIdentificationView(TVerifyDlog& model, std::filesystem::path helpFile,
                                                 OpenDocument openDocument, QWidget* parent)
    : QDialog(parent),
      model_(model),
      helpFile_(std::move(helpFile)),
      openDocument_(std::move(openDocument)) {
    setObjectName(QStringLiteral("VerifyDlog"));

    auto* Label2 = new QLabel(qtext(TVerifyDlog::Label2Text));
    QFont bold = Label2->font();
    bold.setBold(true);
    Label2->setFont(bold);
    auto* Label1 = new QLabel(qtext(TVerifyDlog::Label1Text));
    fileTypeLabel = new QLabel;
    fileTypeLabel->setObjectName(QStringLiteral("fileTypeLabel"));
    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(Label1);
    typeRow->addWidget(fileTypeLabel, 1);

    auto* Memo3 = new QPlainTextEdit(explanationText());
    Memo3->setReadOnly(true);
    Memo3->setFocusPolicy(Qt::NoFocus);
    // Six text lines high, plus a fixed 10 pixels.
    Memo3->setFixedHeight(Memo3->fontMetrics().lineSpacing() * 6 + 10);

    for (int r = 0; r < TVerifyDlog::roleCount; ++r) {
        auto role = static_cast<Role>(r);
        auto* box = new QComboBox;
        box->setMaxVisibleItems(20);
        // The boxes keep their width whatever a record holds; the open list
        // is wide enough to read long entries.
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(18);
        box->view()->setMinimumWidth(box->fontMetrics().averageCharWidth() * 40);
        // activated fires only on a pick by the user, so the index changes refresh makes do not
        // call roleChange again.
        connect(box, &QComboBox::activated, this, [this, role](int index) {
            model_.roleChange(role, index);
            refresh();
        });
        boxes_[r] = box;
        auto* caption = new QLabel(qtext(TVerifyDlog::roleCaption(role)));
        // Lets eventFilter catch a double-click on this caption.
        caption->installEventFilter(this);
        captions_[r] = caption;
    }
    // Indexed by role number, so the names must stay in the order of Role.
    const std::array<const char*, TVerifyDlog::roleCount> names = {
        "zip",    "zip5", "zip4", "city", "state", "citystate",
        "county", "sort", "tray", "pkg",  "oel"};
    for (int r = 0; r < TVerifyDlog::roleCount; ++r) boxes_[r]->setObjectName(names[r]);

    // Left: what is read from the list.
    auto* left = groupFrame();
    auto* leftGrid = new QGridLayout(left);
    auto* Label4 = new QLabel(qtext(TVerifyDlog::Label4Text));
    Label4->setWordWrap(true);
    leftGrid->addWidget(Label4, 0, 0, 1, 3);
    int row = 1;
    // row is shared by reference with the enclosing scope, so each call fills the next grid row;
    // it is reset to 1 before the right-hand grid.
    auto addRole = [&](QGridLayout* grid, Role role, bool orBefore) {
        if (orBefore) grid->addWidget(new QLabel(QStringLiteral("OR:")), row, 0);
        grid->addWidget(captions_[role], row, 1);
        grid->addWidget(boxes_[role], row, 2);
        ++row;
    };
    // Laid out as alternatives: zip, OR zip5 with zip4; citystate, OR city with state.
    addRole(leftGrid, TVerifyDlog::zip, false);
    addRole(leftGrid, TVerifyDlog::zip5, true);
    addRole(leftGrid, TVerifyDlog::zip4, false);
    addRole(leftGrid, TVerifyDlog::citystate, false);
    addRole(leftGrid, TVerifyDlog::city, true);
    addRole(leftGrid, TVerifyDlog::state, false);
    addRole(leftGrid, TVerifyDlog::county, false);
    leftGrid->setRowStretch(row, 1);
    leftGrid->setColumnStretch(2, 1);

    // Right: what the program writes into the list, and the paging.
    auto* right = groupFrame();
    auto* rightGrid = new QGridLayout(right);
    auto* Label13 = new QLabel(qtext(TVerifyDlog::Label13Text));
    Label13->setWordWrap(true);
    rightGrid->addWidget(Label13, 0, 0, 1, 3);
    row = 1;
    for (Role r : {TVerifyDlog::sort, TVerifyDlog::tray, TVerifyDlog::pkg, TVerifyDlog::oel})
        addRole(rightGrid, r, false);
    // The stretch takes this row and row moves past it, so the paging and clear rows sit below the
    // stretch.
    rightGrid->setRowStretch(row++, 1);
    rightGrid->setColumnStretch(2, 1);

    auto* Label5 = new QLabel(qtext(TVerifyDlog::Label5Text));
    CurrentRecordLabel = new QLabel;
    CurrentRecordLabel->setObjectName(QStringLiteral("CurrentRecordLabel"));
    QFont recordFont = CurrentRecordLabel->font();
    recordFont.setBold(true);
    CurrentRecordLabel->setFont(recordFont);
    // Wide enough for the last record of the largest list, so paging does not
    // shift the dialog's columns.
    CurrentRecordLabel->setMinimumWidth(
        QFontMetrics(recordFont).horizontalAdvance(QStringLiteral("Record 100000")));
    prevbtn = new QPushButton(QStringLiteral("previous"));
    prevbtn->setObjectName(QStringLiteral("prevbtn"));
    // Not auto-default, so Return in the dialog still goes to Finish, the one default button.
    prevbtn->setAutoDefault(false);
    nextbtn = new QPushButton(QStringLiteral("next"));
    nextbtn->setObjectName(QStringLiteral("nextbtn"));
    nextbtn->setAutoDefault(false);
    auto* ClearBtn = new QPushButton(QStringLiteral("Clear Selections"));
    ClearBtn->setObjectName(QStringLiteral("ClearBtn"));
    ClearBtn->setAutoDefault(false);
    auto* paging = new QHBoxLayout;
    paging->addWidget(Label5);
    paging->addWidget(CurrentRecordLabel, 1);
    paging->addWidget(prevbtn);
    paging->addWidget(nextbtn);
    rightGrid->addLayout(paging, row++, 0, 1, 3);
    auto* clearRow = new QHBoxLayout;
    auto* clearHint = new QLabel(qtext(TVerifyDlog::ClearHintText));
    clearHint->setObjectName(QStringLiteral("clearHint"));
    clearHint->setWordWrap(true);
    clearRow->addWidget(clearHint, 1);
    clearRow->addWidget(ClearBtn);
    rightGrid->addLayout(clearRow, row++, 0, 1, 3);

    auto* groups = new QHBoxLayout;
    groups->addWidget(left, 1);
    groups->addWidget(right, 1);

    auto* OKBtn = new QPushButton(QStringLiteral("Finish"));
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    auto* CancelBtn = new QPushButton(QStringLiteral("Cancel"));
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setAutoDefault(false);
    auto* HelpBtn = new QPushButton(QStringLiteral("Help"));
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    HelpBtn->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpBtn);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label2);
    layout->addLayout(typeRow);
    layout->addWidget(Memo3);
    layout->addLayout(groups, 1);
    layout->addLayout(buttons);
    // A dialog border: the size the contents ask for, not resizable.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(prevbtn, &QPushButton::clicked, this, [this] {
        model_.prevbtnClick();
        refresh();
    });
    connect(nextbtn, &QPushButton::clicked, this, [this] {
        model_.nextbtnClick();
        refresh();
    });
    connect(ClearBtn, &QPushButton::clicked, this, [this] {
        model_.ClearBtnClick();
        refresh();
    });
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        // When the model refuses the OK, the dialog stays open and nothing is accepted.
        if (model_.OKBtnClick()) accept();
    });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, &FieldIdentificationView::showHelp);

    refresh();
}

void FieldIdentificationView::refresh() {
    setWindowTitle(displayText(model_.caption));
    fileTypeLabel->setText(displayText(model_.fileTypeLabel));
    CurrentRecordLabel->setText(displayText(model_.CurrentRecordLabel));
    // The sort role's caption comes from the model on every refresh, so it can change while the
    // dialog is open.
    captions_[TVerifyDlog::sort]->setText(displayText(model_.Label10));
    prevbtn->setEnabled(model_.prevbtnEnabled);
    nextbtn->setEnabled(model_.nextbtnEnabled);
    for (int r = 0; r < TVerifyDlog::roleCount; ++r) {
        const TVerifyDlog::RoleBox& state = model_.boxes[r];
        QComboBox* box = boxes_[r];
        // Blocks the box's signals while it is cleared, refilled and reselected, so none of those
        // changes reaches the model.
        QSignalBlocker quiet(box);
        QStringList items;
        items.reserve(static_cast<qsizetype>(state.items.size()));
        for (const std::string& item : state.items) items << itemText(item);
        // The box is cleared and refilled only when its texts differ from the model's, in count or
        // in any entry.
        bool same = box->count() == items.size();
        for (int i = 0; same && i < box->count(); ++i) same = box->itemText(i) == items[i];
        if (!same) {
            box->clear();
            box->addItems(items);
        }
        // A selection at or past the end of the list shows the box empty.
        box->setCurrentIndex(state.selected < box->count() ? state.selected : -1);
        box->setEnabled(state.enabled);
    }
}

bool FieldIdentificationView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (int r = 0; r < TVerifyDlog::roleCount; ++r) {
            if (watched != captions_[r]) continue;
            // The double-click is consumed here; other events on the captions go on to QDialog.
            model_.captionDblClick(static_cast<Role>(r));
            refresh();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FieldIdentificationView::showHelp() {
    model_.HelpBtnClick(helpFile_, openDocument_);
}

void registerFieldIdentificationView(QtUi& ui, std::filesystem::path helpFile,
                                     OpenDocument openDocument) {
    ui.registerView(std::string(TVerifyDlog::formTypeName),
                    [helpFile = std::move(helpFile), openDocument = std::move(openDocument)](
                        platform::ui::Form& form, QWidget* parent) {
                        // The form is assumed to be the TVerifyDlog registered under its type
                        // name; the view lives only for this modal run.
                        FieldIdentificationView view(static_cast<TVerifyDlog&>(form), helpFile,
                                                     openDocument, parent);
                        // Finish accepted gives Ok; Cancel, closing the window or Escape give
                        // Cancel.
                        return view.exec() == QDialog::Accepted ? platform::ui::FormResult::Ok
                                                                : platform::ui::FormResult::Cancel;
                    });
}

}  // namespace zalvort::gui
