#include "zalvort/gui/setup_views.h"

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

#include "zalvort/setup/setup_mail_categories.h"
#include "zalvort/setup/setup_mailer_info.h"
#include "zalvort/setup/setup_periodicals.h"
#include "zalvort/setup/setup_preferences.h"
#include "zalvort/setup/setup_statement_info.h"
#include "zalvort/setup/setup_tag_fonts.h"

namespace zalvort::gui {

using platform::ui::FormResult;

namespace {

// What the user typed, as the bytes the settings files keep: Windows-1252,
// which the printed pages decode; a character it lacks becomes "?".
std::string typedText(const QString& text) {
    static const QString high = [] {
        std::string bytes;
        for (int b = 0x80; b <= 0x9F; ++b) bytes += static_cast<char>(b);
        return platform::print::fromWindows1252(bytes);
    }();
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (QChar c : text) {
        char16_t u = c.unicode();
        qsizetype at = u >= 0x80 && u <= 0x9F ? -1 : high.indexOf(c);
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
            out += static_cast<char>(u);
        else if (at >= 0)
            out += static_cast<char>(0x80 + at);
        else
            out += '?';
    }
    return out;
}

// Runs a handler when the focus enters a widget (the weight edit picks its own
// radio item that way).
class FocusWatcher : public QObject {
  public:
    FocusWatcher(QObject* parent, std::function<void()> entered)
        : QObject(parent), entered_(std::move(entered)) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) entered_();
        return false;
    }

  private:
    std::function<void()> entered_;
};

QVBoxLayout* column() {
    auto* layout = new QVBoxLayout;
    layout->setSpacing(6);
    return layout;
}

// The buttons of a group as the binder laid them out.
QGridLayout* gridOf(QGroupBox* box) {
    return static_cast<QGridLayout*>(box->layout());
}

QLineEdit* narrow(QLineEdit* edit, int width) {
    edit->setMaximumWidth(width);
    return edit;
}

}  // namespace

StepView::StepView(setup::StepForm& form, HelpOpener help, QWidget* parent)
    : QDialog(parent), form_(form), help_(std::move(help)) {
    setWindowTitle(displayText(form.caption));
}

void StepView::refresh() {
    for (const auto& read : readers_) read();
}

void StepView::changedByUser(const std::function<void()>& handler) {
    if (handler) handler();
    refresh();
}

void StepView::press(FormResult result) {
    pressed_ = result;
    accept();
}

void StepView::focusFirst(QWidget* widget) {
    widget->setFocus(Qt::OtherFocusReason);
}

QGroupBox* StepView::radio(setup::RadioGroup& group, const char* name, int columns,
                           std::function<void()> changed) {
    auto* box = new QGroupBox(displayText(group.caption));
    box->setObjectName(QString::fromLatin1(name));
    auto* grid = new QGridLayout(box);
    grid->setVerticalSpacing(2);
    auto* buttons = new QButtonGroup(box);
    std::vector<QRadioButton*> items;
    for (std::size_t i = 0; i < group.items.size(); ++i) {
        auto* button = new QRadioButton;
        button->setObjectName(QString::fromLatin1(name) + QStringLiteral(":%1").arg(i));
        buttons->addButton(button, static_cast<int>(i));
        int n = static_cast<int>(i);
        grid->addWidget(button, n / columns, n % columns);
        items.push_back(button);
        connect(button, &QRadioButton::clicked, this, [this, &group, n, changed] {
            group.index = n;
            changedByUser(changed);
        });
    }
    readers_.push_back([&group, box, buttons, items] {
        box->setTitle(displayText(group.caption));
        box->setEnabled(group.enabled);
        for (std::size_t i = 0; i < items.size() && i < group.items.size(); ++i) {
            items[i]->setText(displayText(group.items[i]));
            items[i]->setEnabled(group.itemOn(static_cast<int>(i)));
        }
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
    if (edit.maxLength > 0) field->setMaxLength(static_cast<int>(edit.maxLength));
    // A disabled edit is painted silver.
    QPalette palette = field->palette();
    palette.setColor(QPalette::Disabled, QPalette::Base, QColor(192, 192, 192));
    field->setPalette(palette);
    connect(field, &QLineEdit::textEdited, this, [this, &edit, changed](const QString& text) {
        edit.assign(typedText(text));
        changedByUser(changed);
    });
    readers_.push_back([&edit, field] {
        QString text = displayText(edit.text);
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
    connect(widget, &QComboBox::activated, this, [this, &box](int index) {
        box.index = index;
        refresh();
    });
    readers_.push_back([&box, widget] { widget->setCurrentIndex(box.index); });
    return widget;
}

QLabel* StepView::liveText(const std::string& text, const char* name) {
    auto* label = new QLabel;
    if (name) label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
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
    int row = rows->count() == 0 ? 0 : rows->rowCount();
    auto* label = new QLabel(displayText(caption));
    label->setBuddy(field);
    rows->addWidget(label, row, 0);
    rows->addWidget(fieldWithHint(field, hint), row, 1);
    rows->setColumnStretch(1, 1);
}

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

namespace {

QGridLayout* fieldRows() {
    auto* rows = new QGridLayout;
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setVerticalSpacing(6);
    return rows;
}

QLabel* hint(const std::string& text) {
    return StepView::fixedText(text, false, false);
}

QWidget* chosenItem(QGroupBox* group, int index) {
    return gridOf(group)->itemAt(std::max(index, 0))->widget();
}

void layMailType(StepView& v, setup::MailTypeForm& f) {
    auto* body = new QHBoxLayout;
    QVBoxLayout* left = column();
    QVBoxLayout* right = column();
    QGroupBox* mailClass = v.radio(f.Mailclass, "Mailclass", 1, [&f] { f.MailClassClick(); });
    left->addWidget(mailClass);
    left->addWidget(v.radio(f.pricecat, "pricecat", 4, [&f] { f.pricecatClick(); }));
    left->addWidget(v.radio(f.Sizecat, "Sizecat", 1, [&f] { f.SizecatClick(); }));
    QGroupBox* weight = v.radio(f.WtMin, "WtMin", 3);
    QLineEdit* pcWt = narrow(v.edit(f.PcWt, "PcWt"), 80);
    pcWt->installEventFilter(new FocusWatcher(pcWt, [&v, &f] {
        f.PcWtEnter();
        v.refresh();
    }));
    gridOf(weight)->addWidget(pcWt, 0, 2);
    gridOf(weight)->setColumnStretch(3, 1);
    left->addWidget(weight);
    left->addWidget(v.radio(f.machsort, "machsort", 1, [&f] { f.machsortClick(); }));
    left->addStretch(1);

    right->addWidget(
        StepView::captioned(f.stackCaption, narrow(v.edit(f.stack, "stack"), 80), nullptr, true));
    right->addWidget(v.radio(f.TrayType, "TrayType", 2));
    auto* sack = new QWidget;
    auto* sackLayout = new QVBoxLayout(sack);
    sackLayout->setContentsMargins(0, 0, 0, 0);
    sackLayout->setSpacing(2);
    sackLayout->addWidget(v.liveText(f.Label3, "Label3"));
    sackLayout->addWidget(narrow(v.edit(f.sackMax, "sackMax"), 80));
    right->addWidget(sack);
    right->addWidget(v.radio(f.Barcoding, "Barcoding", 1, [&f] { f.BarcodingClick(); }));
    right->addWidget(v.radio(f.BarcodeType, "BarcodeType"));
    right->addStretch(1);
    body->addLayout(left, 3);
    body->addLayout(right, 2);
    v.finish(body);
    v.focusFirst(chosenItem(mailClass, f.Mailclass.index));
}

void layMailerInfo(StepView& v, setup::MailerInfoForm& f) {
    auto* body = new QHBoxLayout;
    QVBoxLayout* left = column();
    QGridLayout* place = fieldRows();
    QLineEdit* city = v.edit(f.MlrCity, "MlrCity");
    StepView::addField(place, f.MlrCity.caption, city);
    StepView::addField(place, f.MlrState.caption, narrow(v.edit(f.MlrState, "MlrState"), 50),
                       hint(f.stateHint));
    StepView::addField(place, f.MlrZip.caption,
                       narrow(v.edit(f.MlrZip, "MlrZip", [&f] { f.MlrZipChange(); }), 80),
                       hint(f.zipHint));
    left->addLayout(place);
    left->addWidget(v.radio(f.MlrSend, "MlrSend"));
    for (setup::Edit* e : {&f.MlrCompany, &f.JobID, &f.MailerID}) {
        const char* name = e == &f.MlrCompany ? "MlrCompany" : e == &f.JobID ? "JobID" : "MailerID";
        QLineEdit* field = v.edit(*e, name);
        if (e == &f.MailerID) narrow(field, 120);
        left->addWidget(StepView::captioned(e->caption, field, nullptr, true));
    }
    left->addStretch(1);

    auto* memo = new QFrame;
    memo->setFrameShape(QFrame::StyledPanel);
    memo->setFixedWidth(250);
    auto* memoLayout = new QVBoxLayout(memo);
    // One paragraph for each kind of post office.
    std::string text = f.Memo1;
    for (std::size_t at = text.find(". "); at != std::string::npos; at = text.find(". ", at + 2))
        text.replace(at, 2, ".\n\n");
    memoLayout->addWidget(StepView::fixedText(text));
    memoLayout->addStretch(1);
    body->addLayout(left, 1);
    body->addWidget(memo);
    v.finish(body);
    v.setMinimumWidth(640);
    v.focusFirst(city);
}

void layPeriodicals(StepView& v, setup::PeriodicalForm& f) {
    QVBoxLayout* body = column();
    QGroupBox* news = v.radio(f.NewsPer, "NewsPer");
    body->addWidget(news);
    QGridLayout* rows = fieldRows();
    StepView::addField(rows, f.AdPer.caption, narrow(v.edit(f.AdPer, "AdPer"), 80),
                       hint(f.adPerHint));
    StepView::addField(rows, f.PubName.caption, v.edit(f.PubName, "PubName"));
    body->addLayout(rows);
    body->addWidget(v.check(f.InCounty, "InCounty"));
    body->addWidget(StepView::captioned(f.county.caption, narrow(v.edit(f.county, "county"), 160)));
    body->addWidget(v.radio(f.Subscriber, "Subscriber"));
    auto* zone = new QHBoxLayout;
    zone->addWidget(
        v.pushButton(f.InstallZoneBtn, "InstallZoneBtn", [&f] { f.InstallZoneClick(); }), 0,
        Qt::AlignTop);
    QLabel* state = v.liveText(f.Label4, "Label4");
    state->setMinimumWidth(380);
    zone->addWidget(state, 1);
    body->addLayout(zone);
    v.finish(body);
    v.focusFirst(chosenItem(news, f.NewsPer.index));
}

void layPreferences(StepView& v, setup::PrefForm& f) {
    QVBoxLayout* body = column();
    QGroupBox* reject = v.radio(f.rejectRpt, "rejectRpt", 2);
    body->addWidget(reject);
    body->addWidget(v.radio(f.PrefOutput, "PrefOutput", 1, [&f] { f.PrefOutputClick(); }));
    body->addWidget(v.radio(f.prefStandard, "prefStandard", 2));
    body->addWidget(v.radio(f.OutFormat, "OutFormat", 2));
    body->addWidget(v.radio(f.zip9only, "zip9only", 2));
    v.finish(body);
    v.focusFirst(chosenItem(reject, f.rejectRpt.index));
}

void layStatementInfo(StepView& v, setup::StatementInfoForm& f) {
    auto* body = new QHBoxLayout;
    QVBoxLayout* left = column();
    QVBoxLayout* right = column();
    left->addWidget(StepView::fixedText(f.holderCaption));
    QLineEdit* first = v.edit(f.holder1, "holder1");
    left->addWidget(first);
    left->addWidget(v.edit(f.holder2, "holder2"));
    left->addWidget(v.edit(f.holder3, "holder3"));
    QGridLayout* holder = fieldRows();
    StepView::addField(holder, f.holderp.caption, v.edit(f.holderp, "holderp"));
    StepView::addField(holder, f.holderemail.caption, v.edit(f.holderemail, "holderemail"));
    StepView::addField(holder, f.office.caption, v.edit(f.office, "office"));
    StepView::addField(holder, f.permit.caption, narrow(v.edit(f.permit, "permit"), 120));
    StepView::addField(holder, f.nonprofit.caption, narrow(v.edit(f.nonprofit, "nonprofit"), 120));
    left->addLayout(holder);
    auto imprintClick = [&f] { f.imprintClick(); };
    left->addWidget(v.radio(f.imprint, "imprint", 3, imprintClick));
    QGroupBox* affixed = v.radio(f.affixed, "affixed");
    gridOf(affixed)->addWidget(narrow(v.edit(f.stamp, "stamp"), 60), 2, 1);
    gridOf(affixed)->setColumnStretch(2, 1);
    left->addWidget(affixed);
    left->addStretch(1);

    right->addWidget(StepView::fixedText(f.cassCaption));
    auto* cassRow = new QHBoxLayout;
    cassRow->addWidget(narrow(v.edit(f.cassmonth, "cassmonth"), 32));
    cassRow->addWidget(new QLabel(QStringLiteral("/")));
    cassRow->addWidget(narrow(v.edit(f.cassday, "cassday"), 32));
    cassRow->addWidget(new QLabel(QStringLiteral("/20")));
    cassRow->addWidget(narrow(v.edit(f.cassyr, "cassyr"), 32));
    cassRow->addStretch(1);
    right->addLayout(cassRow);
    QGridLayout* signer = fieldRows();
    StepView::addField(signer, f.mailname.caption, v.edit(f.mailname, "mailname"));
    StepView::addField(signer, f.mailphone.caption, v.edit(f.mailphone, "mailphone"));
    StepView::addField(signer, f.maildate.caption, narrow(v.edit(f.maildate, "maildate"), 110));
    right->addLayout(signer);
    right->addWidget(v.radio(f.moveupdate, "moveupdate", 4, imprintClick));
    for (const std::string& line : f.Memo1)
        if (!line.empty()) right->addWidget(StepView::fixedText(line, true));
    right->addStretch(1);
    body->addLayout(left, 1);
    body->addLayout(right, 1);
    v.finish(body);
    v.focusFirst(first);
}

void layLabelFonts(StepView& v, setup::LabelFontsForm& f) {
    QVBoxLayout* body = column();
    QWidget* font = v.combo(f.FontSelect, "FontSelect");
    body->addWidget(StepView::captioned(f.FontSelect.caption, font));
    // The sizes of the tag's left, right and bottom texts.
    auto sizes = [&v](const std::string& caption,
                      std::vector<std::pair<const char*, setup::Edit*>> edits) {
        static const char* const places[] = {"Left:", "Right:", "Bottom:"};
        auto* box = new QGroupBox(displayText(caption));
        auto* row = new QHBoxLayout(box);
        for (std::size_t i = 0; i < edits.size(); ++i) {
            row->addWidget(new QLabel(QString::fromLatin1(places[i])));
            row->addWidget(narrow(v.edit(*edits[i].second, edits[i].first), 50));
        }
        row->addStretch(1);
        return box;
    };
    body->addWidget(sizes(f.trayGroup, {{"trayleftfont", &f.trayleftfont},
                                        {"trayrightfont", &f.trayrightfont},
                                        {"traybtmfont", &f.traybtmfont}}));
    body->addWidget(sizes(
        f.sackGroup, {{"sackleftfont", &f.sackleftfont}, {"sackrightfont", &f.sackrightfont}}));
    body->addWidget(v.radio(f.SackTagSize, "SackTagSize"));
    body->addWidget(StepView::captioned(
        f.firsttray.caption, narrow(v.edit(f.firsttray, "firsttray"), 100), nullptr, true));
    v.finish(body);
    v.setMinimumWidth(480);
    v.focusFirst(font);
}

}  // namespace

std::unique_ptr<StepView> makeStepView(setup::StepForm& form, const HelpOpener& help,
                                       QWidget* parent) {
    auto view = std::make_unique<StepView>(form, help, parent);
    if (auto* f = dynamic_cast<setup::MailTypeForm*>(&form))
        layMailType(*view, *f);
    else if (auto* f = dynamic_cast<setup::MailerInfoForm*>(&form))
        layMailerInfo(*view, *f);
    else if (auto* f = dynamic_cast<setup::PeriodicalForm*>(&form))
        layPeriodicals(*view, *f);
    else if (auto* f = dynamic_cast<setup::PrefForm*>(&form))
        layPreferences(*view, *f);
    else if (auto* f = dynamic_cast<setup::StatementInfoForm*>(&form))
        layStatementInfo(*view, *f);
    else if (auto* f = dynamic_cast<setup::LabelFontsForm*>(&form))
        layLabelFonts(*view, *f);
    else
        return nullptr;
    return view;
}

void registerSetupViews(QtUi& ui, HelpOpener help) {
    auto show = [help](platform::ui::Form& form, QWidget* parent) {
        auto* step = dynamic_cast<setup::StepForm*>(&form);
        std::unique_ptr<StepView> view = step ? makeStepView(*step, help, parent) : nullptr;
        if (!view) return FormResult::Cancel;
        view->exec();
        return view->pressed();
    };
    for (const char* type : {"TMailTypeDlog", "TMlrInfoDlog", "TPeriodicalDlog", "TPrefDlog",
                             "Tformdata", "TLabelFontsDlg"})
        ui.registerView(type, show);
}

}  // namespace zalvort::gui
