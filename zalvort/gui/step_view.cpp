/*
 * Binds the widgets of one setup step window to the controls of its form model. Each binder makes
 * a widget and connects its user signal so the new value goes into the control, the form's handler
 * runs, and `refresh` follows. It also appends a reader to `readers_` that copies the caption,
 * value and enabled state back from that control. The step's layout code calls the binders and
 * then `finish`, which adds the heading and the button row and runs the first refresh. Controls
 * are captured by reference, so the form must outlive the window. `typedText` turns what the user
 * typed into the one-byte text the model stores.
 */
#include "zalvort/gui/step_view.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/print/qt_printer.h"

namespace zalvort::gui {

using platform::ui::FormResult;

namespace {

// What the user typed, as the bytes the settings files keep: Windows-1252,
// which the printed pages decode; a character it lacks becomes "?".
std::string typedText(const QString& text) {
    // Built once: the Unicode characters that bytes 0x80 to 0x9F decode to, so a character's index
    // here gives its byte, e.g. index 3 becomes byte 0x83.
    static const QString high = [] {
        std::string bytes;
        for (int b = 0x80; b <= 0x9F; ++b) bytes += static_cast<char>(b);
        return platform::print::fromWindows1252(bytes);
    }();
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (QChar c : text) {
        char16_t u = c.unicode();
        // Code points 0x80 to 0x9F are kept out of the lookup, so they fall to the last branch and
        // become "?".
        qsizetype at = u >= 0x80 && u <= 0x9F ? -1 : high.indexOf(c);
        // Below 0x80 and 0xA0 to 0xFF the code point and the byte are the same, so the value is
        // stored as it is.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
            out += static_cast<char>(u);
        else if (at >= 0)
            out += static_cast<char>(0x80 + at);
        else
            out += '?';
    }
    return out;
}

}  // namespace

// Returning false lets the focus event still reach the watched widget after the handler has run.
bool FocusWatcher::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::FocusIn) entered_();
    return false;
}

QVBoxLayout* column() {
    auto* layout = new QVBoxLayout;
    layout->setSpacing(6);
    return layout;
}

QGridLayout* gridOf(QGroupBox* box) {
    // Assumes the box came from `radio`, which gives it a QGridLayout; any other layout makes this
    // cast invalid.
    return static_cast<QGridLayout*>(box->layout());
}

QHBoxLayout* gapOf(QGroupBox* box, int item) {
    // The name matches the one `radio` gives a gap row ("name:i:gap"). findChild returns null for
    // an item whose caption has no gap, since no such row exists.
    return box->findChild<QHBoxLayout*>(box->objectName() + QStringLiteral(":%1:gap").arg(item));
}

QLineEdit* narrow(QLineEdit* edit, int width) {
    edit->setMaximumWidth(width);
    return edit;
}

StepView::StepView(setup::StepForm& form, HelpOpener help, QWidget* parent)
    : QDialog(parent), form_(form), help_(std::move(help)) {
    // The title is set once here; the readers do not update it.
    setWindowTitle(displayText(form.caption));
}

void StepView::refresh() {
    // Readers run in binding order, each one copying one control's state into its widget.
    for (const auto& read : readers_) read();
}

void StepView::changedByUser(const std::function<void()>& handler) {
    // The form's handler runs first so the refresh shows what its rules changed, not only the
    // user's own change.
    if (handler) handler();
    refresh();
}

void StepView::press(FormResult result) {
    // Recorded before `accept` closes the window. `reject` or the close box leave the default
    // Cancel.
    pressed_ = result;
    accept();
}

void StepView::focusFirst(QWidget* widget) {
    widget->setFocus(Qt::OtherFocusReason);
}

namespace {

// An item caption with a run of blanks ("No serials. Use          for all
// records.") leaves that gap for an entry field: the text before it and the
// text after it, or the whole caption and "" when it has none.
std::pair<QString, QString> splitAtGap(const std::string& caption) {
    // The gap is the first run of three blanks. For "Use   for all" the gap is at 3 and the tail
    // at 6, giving {"Use", "for all"}.
    const std::size_t gap = caption.find("   ");
    if (gap == std::string::npos) return {displayText(caption), QString()};
    // A caption that ends in its blanks has no tail, so the second text is empty and `radio` lays
    // that item out with no gap row.
    const std::size_t tail = caption.find_first_not_of(' ', gap);
    return {displayText(caption.substr(0, gap)),
            tail == std::string::npos ? QString() : displayText(caption.substr(tail))};
}

}  // namespace

QGroupBox* StepView::radio(setup::RadioGroup& group, const char* name, int columns,
                           std::function<void()> changed) {
    auto* box = new QGroupBox(displayText(group.caption));
    box->setObjectName(QString::fromLatin1(name));
    auto* grid = new QGridLayout(box);
    grid->setVerticalSpacing(2);
    auto* buttons = new QButtonGroup(box);
    std::vector<QRadioButton*> items;
    std::vector<QLabel*> tails;
    for (std::size_t i = 0; i < group.items.size(); ++i) {
        auto* button = new QRadioButton;
        // Button names are the group's name, a colon and the item's index (e.g. "mailType:2").
        // gapOf and the step layouts find items by these names.
        button->setObjectName(QString::fromLatin1(name) + QStringLiteral(":%1").arg(i));
        buttons->addButton(button, static_cast<int>(i));
        int n = static_cast<int>(i);
        QLabel* tail = nullptr;
        if (!splitAtGap(group.items[i]).second.isEmpty()) {
            // The field goes between the button and the rest of its text (gapOf).
            auto* row = new QHBoxLayout;
            row->setObjectName(button->objectName() + QStringLiteral(":gap"));
            tail = new QLabel;
            row->addWidget(button);
            row->addWidget(tail);
            row->addStretch();
            // In a one-column group the row spans two grid columns, which leaves room for the
            // field that gapOf's caller inserts.
            grid->addLayout(row, n / columns, n % columns, 1, columns == 1 ? 2 : 1);
        } else {
            grid->addWidget(button, n / columns, n % columns);
        }
        tails.push_back(tail);
        items.push_back(button);
        // `n` is copied into the lambda. The click writes the item's index straight into the model
        // before the form's handler runs.
        connect(button, &QRadioButton::clicked, this, [this, &group, n, changed] {
            group.index = n;
            changedByUser(changed);
        });
    }
    // Buttons are made only for the items present at binding time; the reader caps at both counts
    // if the model's list later changes length.
    readers_.push_back([&group, box, buttons, items, tails] {
        box->setTitle(displayText(group.caption));
        box->setEnabled(group.enabled);
        for (std::size_t i = 0; i < items.size() && i < group.items.size(); ++i) {
            if (tails[i]) {
                auto [head, tail] = splitAtGap(group.items[i]);
                items[i]->setText(head);
                tails[i]->setText(tail);
                tails[i]->setEnabled(group.itemOn(static_cast<int>(i)));
            } else {
                items[i]->setText(displayText(group.items[i]));
            }
            items[i]->setEnabled(group.itemOn(static_cast<int>(i)));
        }
        // An index of -1, or one past the buttons, clears every button instead of leaving the old
        // one checked.
        if (group.index >= 0 && static_cast<std::size_t>(group.index) < items.size()) {
            items[static_cast<std::size_t>(group.index)]->setChecked(true);
        } else {
            // An exclusive group cannot show "nothing chosen" otherwise.
            buttons->setExclusive(false);
            for (QRadioButton* item : items) item->setChecked(false);
            buttons->setExclusive(true);
        }
    });
    return box;
}

QLineEdit* StepView::edit(setup::Edit& edit, const char* name, std::function<void()> changed) {
    auto* field = new QLineEdit;
    field->setObjectName(QString::fromLatin1(name));
    // A maxLength of 0 or less leaves Qt's default limit.
    if (edit.maxLength > 0) field->setMaxLength(static_cast<int>(edit.maxLength));
    // A disabled edit is painted silver.
    QPalette palette = field->palette();
    palette.setColor(QPalette::Disabled, QPalette::Base, QColor(192, 192, 192));
    field->setPalette(palette);
    // textEdited fires only on the user's typing, not on setText in the reader, so reading back
    // does not loop into the model again.
    connect(field, &QLineEdit::textEdited, this, [this, &edit, changed](const QString& text) {
        edit.assign(typedText(text));
        changedByUser(changed);
    });
    readers_.push_back([&edit, field] {
        QString text = displayText(edit.text);
        // The text is replaced only when it differs, so typing keeps its cursor. When the model
        // shortens the text the cursor is clamped: cursor 8 on a new 5-character text goes to 5.
        if (field->text() != text) {
            int cursor = field->cursorPosition();
            field->setText(text);
            field->setCursorPosition(std::min<int>(cursor, static_cast<int>(text.size())));
        }
        field->setEnabled(edit.enabled);
    });
    return field;
}

QWidget* StepView::check(setup::CheckBox& box, const char* name, std::function<void()> changed) {
    auto* widget = new QCheckBox(displayText(box.caption));
    widget->setObjectName(QString::fromLatin1(name));
    connect(widget, &QCheckBox::clicked, this, [this, &box, changed](bool on) {
        box.checked = on;
        changedByUser(changed);
    });
    readers_.push_back([&box, widget] {
        widget->setText(displayText(box.caption));
        widget->setChecked(box.checked);
        widget->setEnabled(box.enabled);
    });
    return widget;
}

QWidget* StepView::pushButton(setup::Button& button, const char* name,
                              std::function<void()> clicked) {
    auto* widget = new QPushButton(displayText(button.caption));
    widget->setObjectName(QString::fromLatin1(name));
    // Without this a focused push button would take Enter; only the button that `finish` marks as
    // default answers it.
    widget->setAutoDefault(false);
    connect(widget, &QPushButton::clicked, this, [this, clicked] { changedByUser(clicked); });
    readers_.push_back([&button, widget] {
        widget->setText(displayText(button.caption));
        widget->setVisible(button.visible);
        widget->setEnabled(button.enabled);
    });
    return widget;
}

QWidget* StepView::combo(setup::ComboBox& box, const char* name) {
    auto* widget = new QComboBox;
    widget->setObjectName(QString::fromLatin1(name));
    for (const std::string& item : box.items) widget->addItem(displayText(item));
    // `activated` is user-only. The combo has no form handler: the index goes into the model and
    // everything is read back.
    connect(widget, &QComboBox::activated, this, [this, &box](int index) {
        box.index = index;
        refresh();
    });
    // Only the index is read back; the items listed at binding time stay as they are.
    readers_.push_back([&box, widget] { widget->setCurrentIndex(box.index); });
    return widget;
}

QLabel* StepView::liveText(const std::string& text, const char* name) {
    auto* label = new QLabel;
    if (name) label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    // The reader holds a reference to the string, so the label follows whatever the rules later
    // write into it; the string must outlive the window.
    readers_.push_back([&text, label] { label->setText(displayText(text)); });
    return label;
}

QLabel* StepView::fixedText(const std::string& text, bool bold, bool wrap) {
    auto* label = new QLabel(displayText(text));
    label->setWordWrap(wrap);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

namespace {

// A field beside its hint; a field narrowed to its content keeps its width.
QWidget* fieldWithHint(QWidget* field, QWidget* hint) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // A field given a maximum width by `narrow` gets no stretch, and a trailing stretch takes the
    // spare room so it keeps that width.
    bool narrowed = field->maximumWidth() < QWIDGETSIZE_MAX;
    layout->addWidget(field, narrowed ? 0 : 1);
    if (hint) layout->addWidget(hint);
    if (narrowed) layout->addStretch(1);
    return row;
}

}  // namespace

QWidget* StepView::captioned(const std::string& caption, QWidget* field, QWidget* hint,
                             bool above) {
    auto* row = new QWidget;
    auto* label = new QLabel(displayText(caption));
    label->setBuddy(field);
    // A caption above wraps and sits 2 pixels from its field; a caption beside the field stays on
    // one line, 6 pixels away.
    QBoxLayout* layout = above ? static_cast<QBoxLayout*>(new QVBoxLayout(row))
                               : static_cast<QBoxLayout*>(new QHBoxLayout(row));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(above ? 2 : 6);
    label->setWordWrap(above);
    layout->addWidget(label);
    layout->addWidget(fieldWithHint(field, hint), 1);
    return row;
}

void StepView::addField(QGridLayout* rows, const std::string& caption, QWidget* field,
                        QWidget* hint) {
    // An empty QGridLayout still reports one row, so the first field would otherwise land in row
    // 1.
    int row = rows->count() == 0 ? 0 : rows->rowCount();
    auto* label = new QLabel(displayText(caption));
    label->setBuddy(field);
    rows->addWidget(label, row, 0);
    rows->addWidget(fieldWithHint(field, hint), row, 1);
    rows->setColumnStretch(1, 1);
}

// Call once, after the body has been bound. The button row binds the form's five buttons like any
// control, and the closing refresh sets every widget from the model.
void StepView::finish(QLayout* body) {
    auto* layout = new QVBoxLayout(this);
    if (!form_.header.empty()) {
        QLabel* header = fixedText(form_.header, true);
        QFont font = header->font();
        font.setPointSizeF(font.pointSizeF() * 1.4);
        header->setFont(font);
        layout->addWidget(header);
    }
    if (!form_.note.empty()) layout->addWidget(fixedText(form_.note));
    layout->addLayout(body);

    auto* row = new QHBoxLayout;
    row->addWidget(pushButton(form_.HelpBtn, "HelpBtn", [this] {
        // With no help opener the Help button does nothing.
        if (help_) help_(form_.helpPage);
    }));
    row->addStretch(1);
    row->addWidget(pushButton(form_.backBtn, "backBtn", [this] { press(FormResult::Back); }));
    QWidget* next = pushButton(form_.nextBtn, "nextBtn", [this] { press(FormResult::Next); });
    QWidget* ok = pushButton(form_.okBtn, "okBtn", [this] { press(FormResult::Ok); });
    row->addWidget(next);
    row->addWidget(ok);
    row->addWidget(pushButton(form_.CancelBtn, "CancelBtn", [this] { reject(); }));
    layout->addLayout(row);
    // Enter presses the button that moves on.
    static_cast<QPushButton*>(form_.nextBtn.visible ? next : ok)->setDefault(true);
    refresh();
}
}  // namespace zalvort::gui
