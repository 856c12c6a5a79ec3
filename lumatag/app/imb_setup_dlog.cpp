#include "lumatag/app/imb_setup_dlog.h"

namespace lumatag::app {

namespace msg = imbSetupMessage;

namespace {

bool allDigits(std::string_view text) {
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

bool isZero(std::string_view digits) {
    return digits.find_first_not_of('0') == std::string_view::npos;
}

}  // namespace

TIMBSetUpDlog::TIMBSetUpDlog(Settings& settings) : settings_(settings) {
    caption = "Intelligent Barcode Setup";
    header = "This information must be accurate to get correct Intelligent Barcodes:";
    setMode(zalvort::setup::Mode::Wizard, false);
    HelpBtn.visible = false;
    nextBtn.caption = "Next";
    MailerID.maxLength = SerialNo.maxLength = fixedSerial.maxLength = 9;
    Memo1 =
        "MAILER ID: Your USPS mailer ID is a 6-digit or 9-digit number assigned to you by USPS. "
        "It is not your permit number.\r\n\r\n"
        "CLASS OF MAIL: The class of mail is encoded into every barcode.\r\n\r\n"
        "SERVICE OPTION: Full Service gives you tracking of your mail; Basic Service gives no "
        "tracking. Nonautomation pieces may still use Intelligent barcodes for address services "
        "and Confirm.\r\n\r\n"
        "ADDRESS CORRECTIONS: The address correction option you chose for this mail must be "
        "encoded into the barcode. With No Address Corrections you keep only the services that "
        "come with the class of mail (undeliverable First Class mail still comes back to you). "
        "The printed markings for forwarding and address notification are still required.\r\n"
        "\r\n"
        "TRACING OR CONFIRM: If you use IMB Tracing or Confirm, it must be encoded into the "
        "barcode.\r\n\r\n"
        "OELs: If you mail flats with optional endorsement lines (OELs), each piece's barcode "
        "must encode its OEL. Lumatag reads the OEL from an endorsement field of your list; the "
        "presort program Zalvort adds that field when it sorts the list.\r\n\r\n"
        "SERIAL NUMBERS: Full-service serial numbers must not be used again by the same mailer "
        "for the same class of mail within 45 days. With a 9-digit mailer ID a serial number has "
        "up to 6 digits; with a 6-digit mailer ID, up to 9 digits. You may let Lumatag number "
        "the pieces in sequence, continuing from your last mailing; use serial numbers already "
        "in your file; or use one fixed number for all pieces, which Full Service does not "
        "allow.";
}

void TIMBSetUpDlog::fill() {
    const TextList& prefs = settings_.prefsList;
    MailerID.text = prefs.at(9);
    // Another run may have advanced the next serial number since this one
    // loaded prefs.dat: the dialog shows the number the file holds now.
    SerialNo.text = shownSerial_ = settings_.storedPrefsLine(10);
    MailClass.choose(prefs.at(11));
    service.choose(prefs.at(12));
    ACS.choose(prefs.at(13));
    confirm.checked = prefs.at(14) == "t";
    confirm.enabled = true;
    OELs.checked = prefs.at(15) == "t";
    serialtype.choose(prefs.at(19));
    fixedSerial.text = prefs.at(20);
}

void TIMBSetUpDlog::FormActivate() {
    lastClass_ = 0;
    lastAcs_ = 0;
    lastConfirm_ = false;
    updateIMBSetupChoices();
}

void TIMBSetUpDlog::updateIMBSetupChoices() {
    const int mailClass = MailClass.index;
    if (mailClass == boundPrinted) {
        confirm.checked = false;
        confirm.enabled = false;
    } else if (lastClass_ == boundPrinted) {
        confirm.enabled = true;
        confirm.checked = lastConfirm_;
    }
    if (mailClass == periodicals) {
        ACS.items[0] = "";
        ACS.items[2] = "ACS without printed ACS endorsement";
        ACS.items[3] = "ACS with printed ACS endorsement";
        if (ACS.index == 0) ACS.index = 1;
    } else {
        ACS.items[0] = "No Address Corrections";
        ACS.items[2] = "ACS Address Svc (1-Code or Traditional)";
        ACS.items[3] = "ACS Change Svc (1-Code or Traditional)";
    }
    lastClass_ = mailClass;
    lastAcs_ = ACS.index;
    if (mailClass != boundPrinted) lastConfirm_ = confirm.checked;

    const bool full = service.index == fullService;
    serialtype.enableItem(fixedNumber, !full);
    if (full && serialtype.index == fixedNumber) serialtype.index = autoSequence;
    fixedSerial.enabled = !full;
}

void TIMBSetUpDlog::ACSClick() {
    if (MailClass.index == periodicals && ACS.index == 0) ACS.index = lastAcs_;
    lastAcs_ = ACS.index;
}

void TIMBSetUpDlog::validate(zalvort::setup::Faults& faults) {
    const std::string& id = MailerID.text;
    if (id.size() != 6 && id.size() != 9) return faults.add(msg::mailerIdLength);
    if (!allDigits(id)) return faults.add(msg::mailerIdDigits);
    const bool nineDigitId = id.size() == 9;
    if (serialtype.index == autoSequence) {
        const std::string& start = SerialNo.text;
        if (start.empty()) return faults.add(msg::startEmpty);
        if (!allDigits(start)) return faults.add(msg::startDigits);
        if (isZero(start)) return faults.add(msg::startZero);
        if (nineDigitId && start.size() > 6) return faults.add(msg::startTooLong);
    }
    if (serialtype.index == fixedNumber) {
        const std::string& fixed = fixedSerial.text;
        if (!fixed.empty() && !allDigits(fixed)) return faults.add(msg::fixedDigits);
        // The fixed number takes the serial's place in the tracking code, so it
        // is held to the same length as a starting number.
        if (nineDigitId && fixed.size() > 6) return faults.add(msg::fixedTooLong);
        if (fixed.empty()) return faults.add(msg::fixedEmpty);
    }
}

void TIMBSetUpDlog::store() {
    TextList& prefs = settings_.prefsList;
    prefs.set(9, MailerID.text);
    prefs.set(10, SerialNo.text);
    prefs.set(11, MailClass.stored());
    prefs.set(12, service.stored());
    prefs.set(13, ACS.stored());
    prefs.set(14, confirm.checked ? "t" : "f");
    prefs.set(15, OELs.checked ? "t" : "f");
    prefs.set(19, serialtype.stored());
    prefs.set(20, fixedSerial.text);
    std::vector<std::size_t> lines = {9, 11, 12, 13, 14, 15, 19, 20};
    // The next serial number is written only when the person typed another:
    // the one shown is what another run may be advancing right now.
    if (SerialNo.text != shownSerial_) lines.push_back(10);
    saved_ = settings_.savePrefs(*ui_, lines);
}

std::string TIMBSetUpDlog::summary() const {
    auto chosen = [](const RadioGroup& group) {
        const auto at = static_cast<std::size_t>(group.index);
        return group.index >= 0 && at < group.items.size() ? group.items[at] : "(none)";
    };
    std::string serial = chosen(serialtype);
    if (serialtype.index == autoSequence) serial += " " + SerialNo.text;
    if (serialtype.index == fixedNumber)
        serial = "One serial number for all records: " + fixedSerial.text;
    return "  mailer ID " + MailerID.text + ", " + chosen(MailClass) + ", " + chosen(service) +
           ", " + chosen(ACS) + "\n  tracing or Confirm: " + (confirm.checked ? "yes" : "no") +
           ", flats with OELs: " + (OELs.checked ? "yes" : "no") + "\n  " + serial + "\n";
}

bool IMBSetup(platform::ui::Ui& ui, TIMBSetUpDlog& dialog) {
    dialog.fill();
    dialog.runsOn(ui);
    if (zalvort::setup::runUntilValid(ui, dialog) != zalvort::setup::stepNext) return false;
    if (!dialog.saved())
        ui.stopped("waiting for another Lumatag run to finish numbering mailpieces was given up");
    return dialog.saved();
}

}  // namespace lumatag::app
