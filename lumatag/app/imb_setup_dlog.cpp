#include "lumatag/app/imb_setup_dlog.h"

namespace lumatag::app {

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
    // A stored "t" checks the box; any other text, an empty line included, leaves it clear.
    confirm.checked = prefs.at(14) == "t";
    confirm.enabled = true;
    OELs.checked = prefs.at(15) == "t";
    serialtype.choose(prefs.at(19));
    fixedSerial.text = prefs.at(20);
}

void TIMBSetUpDlog::FormActivate() {
    // Zeroing the memory makes the first update treat the previous class as First Class (index 0).
    // A form opened on Bound Printed then only locks Confirm, and one opened on any other class
    // keeps the Confirm state that fill loaded.
    lastClass_ = 0;
    lastAcs_ = 0;
    lastConfirm_ = false;
    updateIMBSetupChoices();
}

void TIMBSetUpDlog::updateIMBSetupChoices() {
    const int mailClass = MailClass.index;
    // On Bound Printed the Confirm box is cleared and locked. Moving from Bound Printed to another
    // class unlocks it and checks it again exactly as it was before.
    if (mailClass == boundPrinted) {
        confirm.checked = false;
        confirm.enabled = false;
    } else if (lastClass_ == boundPrinted) {
        confirm.enabled = true;
        confirm.checked = lastConfirm_;
    }
    // For Periodicals, item 0 is blanked and items 2 and 3 are renamed, and a selection on the
    // blank item moves to 1 (Manual Corrections). Any other class puts the three captions back.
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
    // Skipped on Bound Printed, so the remembered state stays the one the person set before
    // choosing that class.
    if (mailClass != boundPrinted) lastConfirm_ = confirm.checked;

    // Full Service greys out the fixed-number option and its field. The selected option is
    // replaced by whatever shownSerialOption returns for the service and the current option.
    const bool full = service.index == fullService;
    serialtype.enableItem(fixedNumber, !full);
    serialtype.index = shownSerialOption(service.index, serialtype.index);
    fixedSerial.enabled = !full;
}

void TIMBSetUpDlog::ACSClick() {
    // The blank Periodicals item cannot stay chosen: a click on it puts back the option selected
    // before.
    if (MailClass.index == periodicals && ACS.index == 0) ACS.index = lastAcs_;
    lastAcs_ = ACS.index;
}

void TIMBSetUpDlog::validate(zalvort::setup::Faults& faults) {
    if (const auto refusal = mailerIdRefusal(MailerID.text)) return faults.add(*refusal);
    // The serial checks are told whether the ID has nine digits. Only the field of the chosen
    // serial option is checked; serials already in the file have nothing to check here.
    const bool nineDigitId = MailerID.text.size() == 9;
    if (serialtype.index == autoSequence)
        if (const auto refusal = serialStartRefusal(SerialNo.text, nineDigitId))
            return faults.add(*refusal);
    if (serialtype.index == fixedNumber)
        if (const auto refusal = fixedSerialRefusal(fixedSerial.text, nineDigitId))
            return faults.add(*refusal);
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
    // store dereferences ui_, so runsOn must come first, as IMBSetup does. saved_ keeps
    // savePrefs's answer for IMBSetup to read after the loop.
    saved_ = settings_.savePrefs(*ui_, lines);
}

std::string TIMBSetUpDlog::summary() const {
    auto chosen = [](const RadioGroup& group) {
        const auto at = static_cast<std::size_t>(group.index);
        // An index of -1 or one past the list gives "(none)" instead of reading outside items.
        return group.index >= 0 && at < group.items.size() ? group.items[at] : "(none)";
    };
    std::string serial = chosen(serialtype);
    // For auto sequence, the start number follows the option caption. A fixed number replaces the
    // caption, whose own text has a gap where the field sits.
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
    // Any other result returns false before saved() is looked at.
    if (zalvort::setup::runUntilValid(ui, dialog) != zalvort::setup::stepNext) return false;
    // Reached only after the entries passed and store ran; a false saved() is reported through
    // ui.stopped.
    if (!dialog.saved())
        ui.stopped("waiting for another Lumatag run to finish numbering mailpieces was given up");
    return dialog.saved();
}

}  // namespace lumatag::app
