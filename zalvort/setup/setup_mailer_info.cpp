#include "zalvort/setup/setup_mailer_info.h"

#include "platform/text/numbers.h"

namespace zalvort::setup {

using platform::text::TextList;

// Keeps every character outside '0'-'9' in order, so "12 ABC" gives " ABC" and an all-digit or
// empty text gives "".
std::string stripDigits(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c < '0' || c > '9') out += c;
    return out;
}

// Hands the stored mailtype and fonts lists to the settings-level rule, so the answer follows what
// is stored, not what other forms show.
bool mailerIdRequired(const TableLists& tables) {
    return zalvort::mailerIdRequired(tables.list(table::mailtype), tables.list(table::fonts));
}

MailerInfoForm::MailerInfoForm(TableLists& tables, Mode mode) : tables_(tables) {
    caption = "Mailer Information";
    helpPage = "Help/mailer.html";
    setMode(mode);
    MlrCity.caption = "City:";
    MlrCity.upperCase = true;
    MlrState.caption = "State:";
    MlrState.upperCase = true;
    MlrZip.caption = "Zip:";
    MlrZip.maxLength = 5;
    // The three captions start empty; MlrZipChange fills them once a full ZIP is present.
    MlrSend = RadioGroup("Click the type of your post office (see right):", {"", "", ""});
    MlrCompany.caption = "Company Name:";
    JobID.caption = "Your Job ID for This Mailing (optional):";
    MailerID.caption = "Your Official USPS Mailer ID (req'd for IMBs):";
    MailerID.maxLength = 9;
    Memo1 =
        "Local Station: the post office or carrier station that serves your own ZIP code. "
        "SCF: the sectional center facility that serves a 3-digit ZIP code area. "
        "NDC: a network distribution center, which serves many SCFs. "
        "ASF: an auxiliary service facility, which serves some SCFs like an NDC. "
        "ADC: an area distribution center (Periodicals). "
        "AADC: an automated area distribution center (Periodicals barcoded letters).";

    const TextList& mailer = tables.list(table::mailer);
    MlrCity.text = upperAscii(mailer.at(1));
    MlrState.text = upperAscii(mailer.at(2));
    MlrZip.text = mailer.at(3);
    MlrSend.choose(mailer.at(4));
    MlrCompany.text = mailer.at(5);
    JobID.text = mailer.at(6);
    MailerID.text = mailer.at(7);
}

void MailerInfoForm::MlrZipChange() {
    const std::string& zip = MlrZip.text;
    // Anything but exactly five digits returns at once, leaving all three captions as they were.
    if (zip.size() != 5 || !platform::text::isDigits(zip)) return;
    MlrSend.items[0] = "the local carrier station for " + zip;
    // The prefix is the first three digits: "12345" gives 123. A ZIP such as "00045" gives 0,
    // skips the chart and is reported as not existing.
    int prefix = std::stoi(zip) / 100;
    int scf = prefix >= 1 && prefix <= 999 ? tables_.chartValue(table::scfchrt, prefix) : 0;
    std::string third;
    // With no SCF, `third` stays empty, so the third caption is cleared below.
    if (scf == 0) {
        MlrSend.items[1] = zip + " does not exist.";
    } else {
        MlrSend.items[1] = "the " + stripDigits(tables_.value(table::scflist, scf)) + " scf";
        if (tables_.value(table::mailtype, 1) != "2") {
            // The ASF chart is tried first; the NDC chart is read only when the ASF chart gives no
            // positive number.
            int n = tables_.chartValue(table::asfchrt, prefix);
            bool asf = n > 0;
            if (!asf) n = tables_.chartValue(table::ndcchrt, prefix);
            if (n <= 0) {
                third = "No dndc discount for " + zip + ".";
            } else {
                std::string label =
                    stripDigits(tables_.value(asf ? table::asflist : table::ndclist, n));
                // The first four characters of the digit-stripped name are dropped; min keeps
                // substr from throwing when the name is shorter, which yields "".
                third = "the " + label.substr(std::min<std::size_t>(4, label.size())) +
                        (asf ? " asf" : " ndc");
            }
        } else {
            bool barcodedLetters = tables_.value(table::mailtype, 11) == "0" &&
                                   tables_.value(table::mailtype, 3) == "0";
            int n = tables_.chartValue(barcodedLetters ? table::aadschrt : table::adcpchrt, prefix);
            if (n == 0) {
                third = "No adc discount for " + zip + ".";
            } else {
                std::string label = stripDigits(
                    tables_.value(barcodedLetters ? table::aadclist : table::adclist, n));
                if (barcodedLetters) {
                    // rfind with position 0 is a prefix test; five characters are dropped, the
                    // prefix and the character after it.
                    if (label.rfind("AADC", 0) == 0)
                        label = label.substr(std::min<std::size_t>(5, label.size()));
                    third = "the " + label + " aadc";
                } else {
                    if (label.rfind("ADC", 0) == 0)
                        label = label.substr(std::min<std::size_t>(4, label.size()));
                    third = "the " + label + " adc";
                }
            }
        }
    }
    // Set after every branch, so a failed lookup replaces an old name with "" or the no-discount
    // text.
    MlrSend.items[2] = third;
}

// A ZIP with any fault suppresses the mailer-ID check, so at most one ZIP fault is shown before
// the ID is looked at.
void MailerInfoForm::validate(Faults& faults) {
    if (MlrZip.text.size() < 5)
        faults.add(zipTooShort);
    else if (!platform::text::isDigits(MlrZip.text))
        faults.add(zipNotDigits);
    if (mailerIdRequired(tables_) && faults.valid())
        if (const auto refusal = requiredMailerIdRefusal(MailerID.text)) faults.add(*refusal);
}

void MailerInfoForm::store() {
    TextList lines = tables_.list(table::mailer);
    lines.padTo(requiredLineCount(table::mailer));
    lines.set(1, MlrCity.text);
    lines.set(2, MlrState.text);
    lines.set(3, MlrZip.text);
    lines.set(4, MlrSend.stored());
    lines.set(5, MlrCompany.text);
    lines.set(6, JobID.text);
    lines.set(7, MailerID.text);
    commitSettings(tables_, table::mailer, std::move(lines));
}

// Returns whatever runUntilValid returns once the form is stored or cancelled.
int mailerInfoStep(TableLists& tables, platform::ui::Ui& ui, Mode mode) {
    MailerInfoForm form(tables, mode);
    return runUntilValid(ui, form);
}

}  // namespace zalvort::setup
