/*
 * Qt views for the road's dialogs, registered by form type name in registerRoadViews. Preferences
 * and the IMB setup are laid out over a shared StepView from their models' fields, with clicks
 * routed to the models' handlers. Field identification is a QDialog over a FieldIdentification
 * model. It forwards each user action (a combo choice, a label double-click, previous/next, clear,
 * finish) to the model, then calls refresh to copy the model's visible state back into every
 * widget. The widgets hold no choices of their own between refreshes; the model does.
 */
#include "lumatag/gui/road_views.h"

#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <map>

#include "lumatag/app/imb_setup_dlog.h"
#include "lumatag/app/pref_dlog.h"
#include "zalvort/gui/table_picker_view.h"

namespace lumatag::gui {

using app::FieldIdentification;
using app::Role;
using platform::ui::FormResult;
using zalvort::gui::displayText;
using zalvort::gui::StepView;

namespace {

// Read-only help text for the right-hand side of a step window, at least 240 pixels wide.
QPlainTextEdit* helpMemo(const std::string& text) {
    auto* memo = new QPlainTextEdit(displayText(text));
    memo->setReadOnly(true);
    memo->setMinimumWidth(240);
    return memo;
}

// Lays out Preferences with the choices on the left and the help memo on the right, stretched 3 to
// 2. Returns the button the step window recorded once it closes.
FormResult showPreferences(app::TPrefDlog& f, const zalvort::gui::HelpOpener& help,
                           QWidget* parent) {
    StepView v(f, help, parent);
    auto* body = new QHBoxLayout;
    QVBoxLayout* left = zalvort::gui::column();
    left->addWidget(v.radio(f.BarcodeType, "BarcodeType", 1, [&f] { f.BarcodeTypeClick(); }));
    left->addWidget(v.radio(f.selectFile, "selectFile", 1, [&f] { f.selectFileClick(); }));
    left->addWidget(v.radio(f.FileName, "FileName"));
    auto* postnet = new QGroupBox(displayText(f.postnetHeading));
    auto* postnetRows = new QVBoxLayout(postnet);
    postnetRows->addWidget(StepView::fixedText(f.leftBarQuestion));
    postnetRows->addWidget(zalvort::gui::narrow(v.edit(f.leftBar, "leftBar"), 40));
    postnetRows->addWidget(StepView::fixedText(f.leftBarHint));
    left->addWidget(postnet);
    body->addLayout(left, 3);
    body->addWidget(helpMemo(f.helpText), 2);
    v.finish(body);
    v.exec();
    return v.pressed();
}

// Lays out the Intelligent Mail setup over the step window, with the Mailer ID field captioned at
// the top and the help memo on the right.
FormResult showIMBSetup(app::TIMBSetUpDlog& f, const zalvort::gui::HelpOpener& help,
                        QWidget* parent) {
    StepView v(f, help, parent);
    auto* body = new QHBoxLayout;
    QVBoxLayout* left = zalvort::gui::column();
    QLineEdit* mailerId = zalvort::gui::narrow(v.edit(f.MailerID, "MailerID"), 110);
    left->addWidget(StepView::captioned(f.mailerIdLabel, mailerId));
    left->addWidget(v.radio(f.MailClass, "MailClass", 2, [&f] { f.MailClassClick(); }));
    left->addWidget(v.radio(f.service, "service", 2, [&f] { f.serviceClick(); }));
    left->addWidget(v.radio(f.ACS, "ACS", 1, [&f] { f.ACSClick(); }));
    left->addWidget(v.check(f.confirm, "confirm"));
    left->addWidget(v.check(f.OELs, "OELs"));
    QGroupBox* serials = v.radio(f.serialtype, "serialtype", 1, [&f] { f.MailClassClick(); });
    // The starting number stands beside the first item, the fixed number in
    // the gap of the third.
    QLineEdit* serialNo = zalvort::gui::narrow(v.edit(f.SerialNo, "SerialNo"), 100);
    serialNo->setMinimumWidth(100);
    zalvort::gui::gridOf(serials)->addWidget(serialNo, 0, 1);
    zalvort::gui::gapOf(serials, 2)
        ->insertWidget(1, zalvort::gui::narrow(v.edit(f.fixedSerial, "fixedSerial"), 100));
    left->addWidget(serials);
    body->addLayout(left, 3);
    body->addWidget(helpMemo(f.Memo1), 2);
    v.finish(body);
    // Keyboard focus starts in the Mailer ID field rather than on the first radio group.
    v.focusFirst(mailerId);
    v.exec();
    return v.pressed();
}

// A label that clears its role when double-clicked.
class RoleLabel : public QLabel {
  public:
    // A role's caption that word-wraps and calls `cleared` on a double-click.
    RoleLabel(const QString& text, std::function<void()> cleared)
        : QLabel(text), cleared_(std::move(cleared)) {
        setWordWrap(true);
    }

  protected:
    void mouseDoubleClickEvent(QMouseEvent*) override { cleared_(); }

  private:
    std::function<void()> cleared_;
};

// The field identification dialog, shared by both barcode types, over a model it does not own; the
// model must outlive the view.
class FieldIdentificationView : public QDialog {
  public:
    FieldIdentificationView(FieldIdentification& model, zalvort::gui::HelpOpener help,
                            QWidget* parent)
        : QDialog(parent), model_(model), help_(std::move(help)) {
        setWindowTitle(displayText(model.caption));
        auto* layout = new QVBoxLayout(this);
        auto* heading = new QLabel(displayText(FieldIdentification::Label7));
        QFont bold = heading->font();
        bold.setBold(true);
        bold.setPointSizeF(bold.pointSizeF() * 1.3);
        heading->setFont(bold);
        layout->addWidget(heading);
        auto* typeRow = new QHBoxLayout;
        typeRow->addWidget(new QLabel(displayText(FieldIdentification::Label1)));
        fileType_ = new QLabel;
        fileType_->setObjectName(QStringLiteral("fileTypeLabel"));
        typeRow->addWidget(fileType_, 1);
        layout->addLayout(typeRow);
        // Joins the fixed text lines. A line ending in a space runs on into the next, so "…If it "
        // and "has guessed…" form one sentence. A line ending otherwise, as "…data base." does,
        // gets a line break. trimmed drops the last break.
        QString memo;
        for (std::string_view line : FieldIdentification::Memo2) {
            memo += QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
            if (!line.empty() && line.back() != ' ') memo += QStringLiteral("\n");
        }
        auto* explanation = new QLabel(memo.trimmed());
        explanation->setWordWrap(true);
        layout->addWidget(explanation);

        auto* boxes = new QHBoxLayout;
        auto* read = new QGroupBox;
        auto* readRows = new QGridLayout(read);
        readRows->addWidget(wrapped(model.readHeading), 0, 0, 1, 2);
        // The row counter is shared by addRole through the capture, and is reset to 1 for the
        // second grid.
        int row = 1;
        // Adds a label and a combo for `role` at the next row, or nothing if the model lacks the
        // role. Serial is added twice, once per grid, under one Role; `serialRead` tells the two
        // apart in refresh.
        auto addRole = [&](QGridLayout* grid, Role role, const char* name, bool serialRead) {
            if (!model.hasRole(role)) return;
            auto* label =
                new RoleLabel(displayText(FieldIdentification::roleCaption(role)), [this, role] {
                    model_.labelDblClick(role);
                    refresh();
                });
            auto* combo = new QComboBox;
            combo->setObjectName(QString::fromLatin1(name));
            combo->setMaxVisibleItems(20);
            combo->setMinimumWidth(220);
            // activated fires only on a user's choice, so the setCurrentIndex calls in refresh do
            // not loop back into roleChange.
            connect(combo, &QComboBox::activated, this, [this, role](int index) {
                model_.roleChange(role, index);
                refresh();
            });
            grid->addWidget(label, row, 0);
            grid->addWidget(combo, row, 1);
            ++row;
            combos_.push_back({role, combo, label, serialRead});
        };
        addRole(readRows, Role::zip9, "zip9", false);
        // The "OR:" rows are placed even when a role around them is absent.
        readRows->addWidget(new QLabel(QStringLiteral("OR:")), row++, 0);
        addRole(readRows, Role::zip5, "zip5", false);
        addRole(readRows, Role::zip4, "zip4", false);
        addRole(readRows, Role::dp, "dp", false);
        readRows->addWidget(new QLabel(QStringLiteral("OR:")), row++, 0);
        addRole(readRows, Role::address, "address", false);
        readRows->addWidget(wrapped(std::string(FieldIdentification::Label12)), row++, 1);
        // OEL and the read-side serial exist only in the Intelligent Mail dialog.
        if (model.intelligent()) {
            addRole(readRows, Role::OEL, "OEL", false);
            addRole(readRows, Role::serial, "serialread", true);
        }
        boxes->addWidget(read, 3);

        auto* right = new QVBoxLayout;
        auto* filled = new QGroupBox;
        auto* filledRows = new QGridLayout(filled);
        outfields_ = wrapped(model.filledHeading);
        filledRows->addWidget(outfields_, 0, 0, 1, 2);
        row = 1;
        addRole(filledRows, Role::barcode, "barcode", false);
        // The barcode note sits under the barcode combo; refresh sets its text and visibility.
        barcodeBlank_ = new QLabel;
        barcodeBlank_->setWordWrap(true);
        filledRows->addWidget(barcodeBlank_, row++, 1);
        if (model.intelligent()) addRole(filledRows, Role::serial, "serialwrite", false);
        right->addWidget(filled);

        auto* browse = new QGroupBox;
        auto* browseRows = new QHBoxLayout(browse);
        browseRows->addWidget(new QLabel(displayText(FieldIdentification::Label5)));
        record_ = new QLabel;
        record_->setObjectName(QStringLiteral("CurrentRecordLabel"));
        browseRows->addWidget(record_, 1);
        prev_ = new QPushButton(displayText(model.prevCaption));
        prev_->setObjectName(QStringLiteral("prevbtn"));
        next_ = new QPushButton(displayText(model.nextCaption));
        next_->setObjectName(QStringLiteral("nextbtn"));
        browseRows->addWidget(prev_);
        browseRows->addWidget(next_);
        connect(prev_, &QPushButton::clicked, this, [this] {
            model_.prevbtnClick();
            refresh();
        });
        connect(next_, &QPushButton::clicked, this, [this] {
            model_.nextbtnClick();
            refresh();
        });
        right->addWidget(browse);
        auto* clearHint = wrapped(std::string(FieldIdentification::clearHint));
        clearHint->setObjectName(QStringLiteral("clearHint"));
        right->addWidget(clearHint);
        right->addStretch(1);
        boxes->addLayout(right, 2);
        layout->addLayout(boxes);

        auto* buttons = new QHBoxLayout;
        auto* helpBtn = new QPushButton(QStringLiteral("Help"));
        auto* clear = new QPushButton(QStringLiteral("Clear Selections"));
        auto* cancel = new QPushButton(QStringLiteral("Cancel"));
        auto* finish = new QPushButton(QStringLiteral("Finish"));
        finish->setObjectName(QStringLiteral("OKBtn"));
        // Finish is the default button, so Enter presses it.
        finish->setDefault(true);
        buttons->addWidget(helpBtn);
        buttons->addWidget(clear);
        buttons->addStretch(1);
        buttons->addWidget(finish);
        buttons->addWidget(cancel);
        layout->addLayout(buttons);
        connect(helpBtn, &QPushButton::clicked, this, [this] {
            // Without a help opener the button does nothing.
            if (help_) help_(std::string(FieldIdentification::helpPage));
        });
        connect(clear, &QPushButton::clicked, this, [this] {
            model_.ClearBtnClick();
            refresh();
        });
        connect(finish, &QPushButton::clicked, this, [this] {
            // The dialog closes only when the model agrees; otherwise it stays open with the
            // choices as they were.
            if (model_.OKBtnClick()) accept();
        });
        // Cancel closes without calling the model.
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        // Fills the combos from the model before the dialog is first shown.
        refresh();
    }

    // Rebuilds every widget from the model on each call. Both serial combos share one RoleBox, so
    // their visibility comes from serialreadVisible or serialwriteVisible instead of the box. A
    // selected value of -1 leaves a combo with no current item.
    void refresh() {
        setWindowTitle(displayText(model_.caption));
        fileType_->setText(displayText(model_.fileTypeLabel));
        record_->setText(displayText(model_.CurrentRecordLabel));
        prev_->setEnabled(model_.prevbtnEnabled);
        next_->setEnabled(model_.nextbtnEnabled);
        barcodeBlank_->setText(displayText(model_.barcodeBlank));
        barcodeBlank_->setVisible(model_.barcodeBlankVisible);
        outfields_->setVisible(model_.OutfieldsLabelVisible);
        for (const Combo& c : combos_) {
            const auto& box = model_.box(c.role);
            bool visible = box.visible;
            if (c.role == Role::serial)
                visible = c.serialRead ? model_.serialreadVisible : model_.serialwriteVisible;
            c.combo->setVisible(visible);
            c.label->setVisible(visible);
            c.combo->clear();
            for (const std::string& item : box.items)
                c.combo->addItem(displayText(std::string_view(item).substr(0, item.find('\0'))));
            c.combo->setCurrentIndex(box.selected);
            c.combo->setEnabled(box.enabled);
        }
    }

  private:
    struct Combo {
        Role role;
        QComboBox* combo;
        QLabel* label;
        bool serialRead;
    };
    static QLabel* wrapped(const std::string& text) {
        auto* label = new QLabel(displayText(text));
        label->setWordWrap(true);
        return label;
    }

    FieldIdentification& model_;
    zalvort::gui::HelpOpener help_;
    std::vector<Combo> combos_;
    QLabel* fileType_;
    QLabel* record_;
    QLabel* barcodeBlank_;
    QLabel* outfields_;
    QPushButton* prev_;
    QPushButton* next_;
};

}  // namespace

// Runs the dialog modally at 820 by 520. Only Finish accepted by the model gives Ok; Cancel or
// closing the window gives Cancel.
FormResult showFieldIdentification(FieldIdentification& model, const zalvort::gui::HelpOpener& help,
                                   QWidget* parent) {
    FieldIdentificationView view(model, help, parent);
    view.resize(820, 520);
    return view.exec() == QDialog::Accepted ? FormResult::Ok : FormResult::Cancel;
}

// The names match the forms' formType values. The static_casts rely on that match, and both field
// identification dialogs use the one view.
void registerRoadViews(zalvort::gui::QtUi& ui, zalvort::gui::HelpOpener help) {
    ui.registerView("TPrefDlog", [help](platform::ui::Form& form, QWidget* parent) {
        return showPreferences(static_cast<app::TPrefDlog&>(form), help, parent);
    });
    ui.registerView("TIMBSetUpDlog", [help](platform::ui::Form& form, QWidget* parent) {
        return showIMBSetup(static_cast<app::TIMBSetUpDlog&>(form), help, parent);
    });
    for (const char* type : {"TVerifyIMBDlog", "TVerifyDlog"})
        ui.registerView(type, [help](platform::ui::Form& form, QWidget* parent) {
            return showFieldIdentification(static_cast<FieldIdentification&>(form), help, parent);
        });
    zalvort::gui::registerTablePickerView(ui);
}

}  // namespace lumatag::gui
