/*
 * Builds the Qt dialogs for the setup step forms. Each lay function arranges one form's widgets in
 * a StepView: fields and radio groups are bound to form members by name, clicks and changes run
 * the form's own handlers, then finish takes the body and focusFirst picks the starting widget, in
 * that order. makeStepView picks the lay function by the form's dynamic type. registerSetupViews
 * puts one show function on the QtUi under six form type names; it runs the view modally and
 * returns the button pressed, or Cancel when no layout fits the form.
 */
#include "zalvort/gui/setup_views.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "zalvort/setup/setup_mail_categories.h"
#include "zalvort/setup/setup_mailer_info.h"
#include "zalvort/setup/setup_periodicals.h"
#include "zalvort/setup/setup_preferences.h"
#include "zalvort/setup/setup_statement_info.h"
#include "zalvort/setup/setup_tag_fonts.h"

namespace zalvort::gui {

using platform::ui::FormResult;

namespace {

// Rows of caption and field shared by the forms: no outer margin, so they line up with the widgets
// beside them, and 6 pixels between rows.
QGridLayout* fieldRows() {
    auto* rows = new QGridLayout;
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setVerticalSpacing(6);
    return rows;
}

// A fixed text shown after a field, made with both of fixedText's flags off.
QLabel* hint(const std::string& text) {
    return StepView::fixedText(text, false, false);
}

// The widget of the group's grid item at the chosen index; a negative index falls back to item 0,
// so index -1 (nothing chosen) puts focus on the first option.
QWidget* chosenItem(QGroupBox* group, int index) {
    return gridOf(group)->itemAt(std::max(index, 0))->widget();
}

// Two columns weighted 3 to 2, so the left column takes three fifths of any extra width; focus
// starts on the mail class option that is chosen.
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
    // The watcher runs PcWtEnter and then refreshes the view, so the other widgets show any change
    // the form made; it captures the view and form by reference, and both outlive the edit.
    pcWt->installEventFilter(new FocusWatcher(pcWt, [&v, &f] {
        f.PcWtEnter();
        v.refresh();
    }));
    // The weight edit sits in the weight group's own grid at row 0, column 2; the stretch on
    // column 3 takes the spare width so the 80-pixel edit does not grow.
    gridOf(weight)->addWidget(pcWt, 0, 2);
    gridOf(weight)->setColumnStretch(3, 1);
    left->addWidget(weight);
    left->addWidget(v.radio(f.machsort, "machsort", 1, [&f] { f.machsortClick(); }));
    left->addStretch(1);

    right->addWidget(
        StepView::captioned(f.stackCaption, narrow(v.edit(f.stack, "stack"), 80), nullptr, true));
    right->addWidget(v.radio(f.TrayType, "TrayType", 2));
    // Label3 and sackMax are stacked 2 pixels apart in a widget with no margin, so the live
    // caption and its field read as one item in the column.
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
    // Each edit's binding name comes from comparing its address with the three members; only
    // MailerID is narrowed, to 120 pixels.
    for (setup::Edit* e : {&f.MlrCompany, &f.JobID, &f.MailerID}) {
        const char* name = e == &f.MlrCompany ? "MlrCompany" : e == &f.JobID ? "JobID" : "MailerID";
        QLineEdit* field = v.edit(*e, name);
        if (e == &f.MailerID) narrow(field, 120);
        left->addWidget(StepView::captioned(e->caption, field, nullptr, true));
    }
    left->addStretch(1);

    // The memo frame keeps a fixed 250-pixel width beside the left column, which takes all the
    // extra width (stretch 1).
    auto* memo = new QFrame;
    memo->setFrameShape(QFrame::StyledPanel);
    memo->setFixedWidth(250);
    auto* memoLayout = new QVBoxLayout(memo);
    // One paragraph for each kind of post office.
    std::string text = f.Memo1;
    // Each ". " becomes ".\n\n", and the search goes on past the replaced text, so "A. B. C"
    // becomes three paragraphs: "A.", "B." and "C".
    for (std::size_t at = text.find(". "); at != std::string::npos; at = text.find(". ", at + 2))
        text.replace(at, 2, ".\n\n");
    memoLayout->addWidget(StepView::fixedText(text));
    memoLayout->addStretch(1);
    body->addLayout(left, 1);
    body->addWidget(memo);
    v.finish(body);
    // A floor for the window width, which the fixed 250-pixel memo and the captioned fields need
    // side by side.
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
    // The button keeps to the top of its row while the state text beside it takes the extra width
    // and at least 380 pixels.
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
    // One handler serves both the imprint and the moveupdate radio groups: a click in either runs
    // imprintClick.
    auto imprintClick = [&f] { f.imprintClick(); };
    left->addWidget(v.radio(f.imprint, "imprint", 3, imprintClick));
    QGroupBox* affixed = v.radio(f.affixed, "affixed");
    // The stamp edit goes into the affixed group's grid at row 2, column 1; column 2 is stretched
    // so the 60-pixel edit stays narrow.
    gridOf(affixed)->addWidget(narrow(v.edit(f.stamp, "stamp"), 60), 2, 1);
    gridOf(affixed)->setColumnStretch(2, 1);
    left->addWidget(affixed);
    left->addStretch(1);

    right->addWidget(StepView::fixedText(f.cassCaption));
    auto* cassRow = new QHBoxLayout;
    // The date is laid out as month / day /20 year, with three 32-pixel fields; the year field
    // follows a fixed "/20".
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
    // Only the non-empty lines of Memo1 are shown, each as its own fixed text.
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
        // The i-th edit gets the i-th place word, so the tray group's three edits read Left, Right
        // and Bottom and the sack group's two read Left and Right.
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
    // SackTagSize is bound with radio's shortest call, as are several groups above, while others
    // pass a count and a click handler.
    body->addWidget(v.radio(f.SackTagSize, "SackTagSize"));
    body->addWidget(StepView::captioned(
        f.firsttray.caption, narrow(v.edit(f.firsttray, "firsttray"), 100), nullptr, true));
    v.finish(body);
    v.setMinimumWidth(480);
    v.focusFirst(font);
}

}  // namespace

// Each form class is tried in turn with dynamic_cast, and the first match lays out the view; for
// any other form the view that was made is dropped and nullptr comes back.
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

// The same show function serves all six types. It copies `help`, makes a view for the form, runs
// it modally with exec and returns pressed(); a form that is not a step form, or has no layout
// here, gives Cancel without showing anything.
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
