#include "zalvort/setup/setup_statement_info.h"

#include "platform/text/numbers.h"
#include "zalvort/settings/start_up.h"

namespace zalvort::setup {

using platform::text::TextList;

namespace {

// An Edit with only its caption set; everything else keeps its default.
Edit captioned(std::string caption) {
    Edit e;
    e.caption = std::move(caption);
    return e;
}

// A part the statement can print is shown as it prints it; any other is left
// as typed for the person to correct.
bool padCass(Edit& e) {
    // Returns false and leaves the text untouched when cassDatePart gives nothing.
    const std::optional<std::string> part = cassDatePart(e.text);
    if (part) e.text = *part;
    return part.has_value();
}

}  // namespace

StatementInfoForm::StatementInfoForm(TableLists& tables, Mode mode, CalendarDate today)
    : tables_(tables) {
    caption = "Postage Statement Information";
    header = "Information for the completed postage statement";
    helpPage = "Help/stateinfo.html";
    holderp = captioned("Permit holders's phone:");
    office = captioned("Name of post office:");
    imprint = RadioGroup("Postage will be put on pieces using:",
                         {"permit imprint box (indicia)   ", "meter", "stamps"});
    permit = captioned("Postal permit #:");
    affixed = RadioGroup("Postage amount on each piece (if not using imprint):",
                         {"correct postage on each pc", "lowest price used in the mailing",
                          "neither of the above - enter in cents:"});
    // Month, day and year each take at most two characters.
    for (Edit* e : {&cassmonth, &cassday, &cassyr}) e->maxLength = 2;
    mailname = captioned("Name of person signing the form:");
    mailphone = captioned("Phone number of signer:");
    maildate = captioned("Mailing date to be printed on the form:");
    nonprofit = captioned("Nonprofit #:");
    moveupdate = RadioGroup(
        "Move update method (first or standard class). If using 'Or Current Occupant', click n/a:",
        {"ancillary", "fastFwd", "ncoa", "acs", "altern.", "multiple", "1Code", "n/a"});
    holderemail = captioned("E-mail of permit holder:");
    Memo1[0] = "The information on this screen will be used to fill in your postage statement.";
    Memo1[1] = demoWarning;

    const TextList& s = tables.list(table::statement);
    // Once the demo name is replaced, the demo warning has done its work.
    if (s.at(1) != examplePermitHolder) Memo1[1].clear();
    setMode(mode);
    holder1.text = s.at(1);
    holder2.text = s.at(2);
    holder3.text = s.at(3);
    holderp.text = s.at(4);
    office.text = s.at(5);
    imprint.choose(s.at(6));
    permit.text = s.at(7);
    affixed.choose(s.at(8));
    cassmonth.text = s.at(9);
    cassday.text = s.at(10);
    cassyr.text = s.at(11);
    mailname.text = s.at(12);
    mailphone.text = s.at(13);
    // The stored date is kept only if it parses and is not before today; a past date or unreadable
    // text is replaced by today's date in short form.
    auto stored = parseShortDate(s.at(14));
    maildate.text = stored && *stored >= today ? s.at(14) : shortDateText(today);
    stamp.text = s.at(15);
    nonprofit.text = s.at(16);
    moveupdate.choose(s.at(17));
    holderemail.text = s.at(18);
}

void StatementInfoForm::updateStatementInfo() {
    // Index 1 is the meter and index 2 stamps; the permit imprint (index 0) disables both.
    bool affixedPostage = imprint.index == 1 || imprint.index == 2;
    affixed.enabled = affixedPostage;
    stamp.enabled = affixedPostage;
    bool barcodedMail = tables_.value(table::mailtype, 11) != "1";
    for (Edit* e : {&cassmonth, &cassday, &cassyr}) e->enabled = barcodedMail;
}

void StatementInfoForm::validate(Faults& faults) {
    // The cents amount is checked only when postage is affixed and "neither" (index 2) is chosen.
    if (imprint.index != 0 && affixed.index == 2) {
        if (stamp.text.empty())
            faults.add(postageAmountMissing);
        else if (!centsPerPieceAmount(stamp.text))
            faults.add(postageAmountNotCents);
    }
    bool cassInDigits = true;
    // padCass is called before the &&, so all three parts are rewritten even after one fails.
    for (Edit* e : {&cassmonth, &cassday, &cassyr}) cassInDigits = padCass(*e) && cassInDigits;
    // The CASS fault is given only with no earlier fault and only when the stored mailtype says
    // the date is read.
    if (faults.valid() && !cassInDigits && cassDateIsRead(tables_.list(table::mailtype)))
        faults.add(cassDateNotDigits);
}

void StatementInfoForm::store() {
    TextList lines = tables_.list(table::statement);
    lines.padTo(requiredLineCount(table::statement));
    const std::string values[] = {
        holder1.text,     holder2.text,        holder3.text,     holderp.text,   office.text,
        imprint.stored(), permit.text,         affixed.stored(), cassmonth.text, cassday.text,
        cassyr.text,      mailname.text,       mailphone.text,   maildate.text,  stamp.text,
        nonprofit.text,   moveupdate.stored(), holderemail.text};
    for (std::size_t i = 0; i < 18; ++i) lines.set(i + 1, values[i]);
    commitSettings(tables_, table::statement, std::move(lines));
}

int statementInfoStep(TableLists& tables, platform::ui::Ui& ui, Mode mode) {
    StatementInfoForm form(tables, mode, localToday());
    return runUntilValid(ui, form);
}

}  // namespace zalvort::setup
