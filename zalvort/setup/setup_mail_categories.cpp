#include "zalvort/setup/setup_mail_categories.h"

#include <cmath>

#include "platform/text/numbers.h"
#include "platform/ui/setting_lines.h"
#include "zalvort/settings/piece_weight.h"
#include "zalvort/settings/table_registry.h"

namespace zalvort::setup {

using platform::text::TextList;

namespace {

enum MailClass { standard = 0, firstClass = 1, periodicals = 2 };
enum Size { letters = 0, postcards = 1, flats = 2, marketingParcels = 3, nonprofitParcels = 4 };
enum Barcodes { barcoded = 0, notBarcoded = 1, coSacked = 2 };

// Replaces only the first two captions; every group passed here is built with at least two items.
void setCaptions(RadioGroup& group, std::string_view first, std::string_view second) {
    group.items[0] = std::string(first);
    group.items[1] = std::string(second);
}

constexpr std::string_view machinable = "Machinable (normal sizes/shapes)";
constexpr std::string_view nonmachinable = "Nonmachinable";
constexpr std::string_view allFlatsSorters = "Machinable on all USPS flats sorters per 301.3.0";

// The stack count as a whole number above 0, or nothing.
std::optional<std::int64_t> positiveWhole(const std::string& text) {
    // Signs, spaces and decimal points fail the digit test; "0" passes it and is refused by the
    // check below.
    if (!platform::text::isDigits(text)) return std::nullopt;
    auto n = platform::text::parseInt(text);
    if (!n || *n <= 0) return std::nullopt;
    return n;
}

// Digits are prepended from the least significant one; for a negative value n % 10 is zero or
// negative, so its absolute value is used and the sign added once.
std::string wholeText(__int128 n) {
    if (n == 0) return "0";
    bool negative = n < 0;
    std::string out;
    while (n != 0) {
        int digit = static_cast<int>(n % 10);
        out.insert(out.begin(), static_cast<char>('0' + (digit < 0 ? -digit : digit)));
        n /= 10;
    }
    return negative ? "-" + out : out;
}

// stack × factor / divisor, cut to a whole number, in exact decimals.
std::string scaledStack(const std::string& stack, int factor, int divisor, int add) {
    // The multiply is done in __int128 and integer division truncates, so 10 × 435 / 100 gives 43,
    // not 43.5; unparsable text gives an empty string.
    auto n = platform::text::parseInt(stack);
    if (!n) return "";
    __int128 v = static_cast<__int128>(*n) * factor / divisor + add;
    return wholeText(v);
}

}  // namespace

std::string stackFromCapacity(const std::string& line7, const std::string& line8) {
    auto capacity = platform::text::parseDecimal(line7);
    if (!capacity) return "";
    double perStack = line8 == "1" ? 4.35 : 4.2;
    return platform::text::formatFixed(std::trunc(*capacity / perStack - 0.0001) + 1, 0);
}

// A stack of 10 gives 42 on MM trays and 43 on EMM trays (10 × 4.35 = 43.5, cut to 43).
std::string trayCapacity(const std::string& stack, bool emm) {
    // Trunc(stack × 4.2 + 0.0001): the product has at most two decimals, so the
    // cut of the exact product is the same number.
    return emm ? scaledStack(stack, 435, 100, 0) : scaledStack(stack, 42, 10, 0);
}

// Stack × 3.57 or, on EMM, × 3.7, cut, plus 2: a stack of 10 gives 35 + 2 = 37, or 37 + 2 = 39.
std::string fullTrayMinimum(const std::string& stack, bool emm) {
    return emm ? scaledStack(stack, 37, 10, 2) : scaledStack(stack, 357, 100, 2);
}

MailTypeForm::MailTypeForm(TableLists& tables, Mode mode) : tables_(tables) {
    caption = "Mailing Categories";
    header = "Categories For Your Mailing";
    note =
        "Correct categories must be selected for proper sorting and pricing. Click Help for "
        "details on each option.";
    helpPage = "Help/mailtype.html";
    // Back stays hidden in either mode.
    setMode(mode, false);

    Mailclass = RadioGroup(
        "USPS Mail Class:",
        {"Standard Class - \"Bulk mail\". Minimum 200 pieces or 50 pounds per mailing.",
         "First Class Presort - Invoices, statements, other nonidentical pieces. Minimum 500 "
         "pcs/mailing.",
         "Periodical Class - Special rates for newspapers and magazines, with USPS approval."});
    pricecat =
        RadioGroup("Price Category:", {"Commercial", "Nonprofit", "Classroom", "Sci. of Ag."});
    Sizecat = RadioGroup(
        "USPS Size Category:",
        {"Letters - All mail up to 6 1/8\" h, 11 1/2\" w, 1/4\" thick (except First Class "
         "postcards).",
         "Postcards - For 1st Class only, for cards up to 4 1/4\" x 6\". Other classes choose "
         "letters or flats.",
         "Flats - Any mail larger than a letter in any dimension. Maximum size: 12\" h, 15\" w, "
         "3/4\" thick.",
         "Marketing Parcels - Maximum size: 12\" h, 9\" w, 2\" thick. Standard Class only.",
         "Other Nonprofit Parcels - Machinable or irregular shapes. Nonprofit Standard Class "
         "only."});
    WtMin = RadioGroup("Weight of each piece in ounces: ", {"", ""});
    stackCaption =
        "Count the number of pieces in a stack 5\" high (necessary to determine thickness):";
    TrayType =
        RadioGroup("Type of USPS Mail Trays (Ltrs/Cards):", {"MM (standard)", "EMM (oversize)"});
    Label3 = "Maximum pounds to place in any sack (35 - 70):";
    machsort = RadioGroup("Can the mail piece be processed by USPS machines?",
                          {std::string(machinable), std::string(nonmachinable)});
    Barcoding = RadioGroup(
        "Will you be adding barcodes?",
        {"Barcoded (automation mail - requires certified zip+4)",
         "Not Barcoded (nonautomation mail)", "Some of Each (co-sacked mail - flats only)"});
    BarcodeType = RadioGroup("What kind of barcodes will you be using?",
                             {"IMBs - Basic Service (most mailers)",
                              "IMBs - Full Service (requires electronic submission)",
                              "Postnet (soon to be discontinued)"});

    Mailclass.choose(line(1));
    pricecat.choose(line(2));
    Sizecat.choose(line(3));
    WtMin.choose(line(4));
    PcWt.text = line(5);
    stack.text = stackFromCapacity(line(7), line(8));
    TrayType.choose(line(8));
    sackMax.text = line(9);
    machsort.choose(line(10));
    Barcoding.choose(line(11));
    BarcodeType.choose(line(12));
}

// Standard allows letters, flats and both parcel sizes with the first two price categories; First
// Class allows letters and postcards at price 0 only; Periodicals allow letters and flats at every
// price. A disabled choice is moved to letters, flats or price 0. With no class chosen nothing
// changes here, but the cascade still runs.
void MailTypeForm::updateClassChoice() {
    switch (Mailclass.index) {
        case standard:
            Sizecat.enableItem(postcards, false);
            for (int i : {flats, marketingParcels, nonprofitParcels}) Sizecat.enableItem(i, true);
            if (Sizecat.index == postcards) Sizecat.index = letters;
            pricecat.enableItem(0, true);
            pricecat.enableItem(1, true);
            pricecat.enableItem(2, false);
            pricecat.enableItem(3, false);
            if (pricecat.index == 2 || pricecat.index == 3) pricecat.index = 0;
            break;
        case firstClass:
            Sizecat.enableItem(postcards, true);
            for (int i : {flats, marketingParcels, nonprofitParcels}) Sizecat.enableItem(i, false);
            if (Sizecat.index > postcards) Sizecat.index = letters;
            for (int i : {1, 2, 3}) pricecat.enableItem(i, false);
            if (pricecat.index > 0) pricecat.index = 0;
            break;
        case periodicals:
            Sizecat.enableItem(postcards, false);
            Sizecat.enableItem(flats, true);
            Sizecat.enableItem(marketingParcels, false);
            Sizecat.enableItem(nonprofitParcels, false);
            if (Sizecat.index == postcards) Sizecat.index = letters;
            if (Sizecat.index == marketingParcels || Sizecat.index == nonprofitParcels)
                Sizecat.index = flats;
            for (int i : {0, 1, 2, 3}) pricecat.enableItem(i, true);
            break;
        default:
            break;
    }
    updatePriceChoice();
}

void MailTypeForm::updatePriceChoice() {
    // Nonprofit parcels exist only for Standard at price index 1; any other Standard price
    // disables them and moves that choice to marketing parcels.
    if (Mailclass.index == standard) {
        if (pricecat.index != 1) {
            Sizecat.enableItem(nonprofitParcels, false);
            if (Sizecat.index == nonprofitParcels) Sizecat.index = marketingParcels;
        } else {
            Sizecat.enableItem(nonprofitParcels, true);
        }
    }
    updateSizeChoice();
}

void MailTypeForm::updateSizeChoice() {
    // Each size sets the barcoding items, the machinable captions, the container mode and whether
    // the stack is asked. First Class letters and every postcard are forced to barcoded; co-sacked
    // remains only for flats, and parcels ask no stack count.
    switch (Sizecat.index) {
        case letters:
            if (Mailclass.index == firstClass) {
                Barcoding.index = barcoded;
                Barcoding.enableItem(barcoded, true);
                Barcoding.enableItem(notBarcoded, false);
            } else {
                Barcoding.enableItem(barcoded, true);
                Barcoding.enableItem(notBarcoded, true);
            }
            Barcoding.enableItem(coSacked, false);
            if (Barcoding.index == coSacked) Barcoding.index = notBarcoded;
            setCaptions(machsort, machinable, nonmachinable);
            setContainerChoice("tray");
            enableStackCount(true);
            break;
        case postcards:
            Barcoding.index = barcoded;
            Barcoding.enableItem(barcoded, true);
            Barcoding.enableItem(notBarcoded, false);
            Barcoding.enableItem(coSacked, false);
            setCaptions(machsort, machinable, nonmachinable);
            setContainerChoice("mm");
            enableStackCount(true);
            break;
        case flats:
            for (int i : {barcoded, notBarcoded, coSacked}) Barcoding.enableItem(i, true);
            if (Mailclass.index == standard || Mailclass.index == firstClass)
                setCaptions(machsort, "Automation-Compatible", "Not Automation-Compatible");
            Label3 = "Maximum pounds to place in any sack (35 - 70):";
            setContainerChoice("sack");
            enableStackCount(true);
            break;
        case marketingParcels:
        case nonprofitParcels:
            Barcoding.enableItem(barcoded, true);
            Barcoding.enableItem(notBarcoded, true);
            Barcoding.enableItem(coSacked, false);
            if (Barcoding.index == coSacked) Barcoding.index = barcoded;
            if (Sizecat.index == nonprofitParcels)
                setCaptions(machsort, "Machinable (rectangular, weighs 3.5 oz. or more)",
                            "Irregular (odd shape, or any parcel under 3.5 oz.)");
            else
                setCaptions(machsort, "", "Either Machinable or Irregular");
            Label3 = "Maximum pounds to place in any sack (25 - 70):";
            setContainerChoice("sack");
            enableStackCount(false);
            break;
        default:
            break;
    }
    updateBarcodingChoice();
}

// Tray mode offers both tray types, mm forces the first, sack disables both trays and enables the
// sack box; any other string changes nothing.
void MailTypeForm::setContainerChoice(std::string_view mode) {
    if (mode == "tray") {
        TrayType.enableItem(0, true);
        TrayType.enableItem(1, true);
        sackMax.enabled = false;
    } else if (mode == "mm") {
        TrayType.index = 0;
        TrayType.enableItem(0, true);
        TrayType.enableItem(1, false);
        sackMax.enabled = false;
    } else if (mode == "sack") {
        TrayType.enableItem(0, false);
        TrayType.enableItem(1, false);
        sackMax.enabled = true;
    }
}

// Barcoded or co-sacked letters, postcards and flats enable every barcode type; Standard, First
// Class and Periodical letters force machinable. Marketing parcels are forced to the second
// machinable item. Parcels offer no barcode type, and barcoded ones move Full Service back to
// Basic. With no barcoding chosen only the weight update runs.
void MailTypeForm::updateBarcodingChoice() {
    int size = Sizecat.index;
    int mailClass = Mailclass.index;
    auto allBarcodeTypes = [this](bool on) {
        for (int i : {0, 1, 2}) BarcodeType.enableItem(i, on);
    };
    if (Barcoding.index == barcoded || Barcoding.index == coSacked) {
        if (size >= letters && size <= flats) {
            if (mailClass == standard || mailClass == firstClass) {
                machsort.index = 0;
                machsort.enableItem(1, false);
            } else if (mailClass == periodicals && size != letters) {
                setCaptions(machsort, allFlatsSorters, "Machinable only on old sorters per 26.0");
                machsort.enableItem(1, true);
            } else if (mailClass == periodicals) {
                setCaptions(machsort, machinable, nonmachinable);
                machsort.index = 0;
                machsort.enableItem(1, false);
            }
            machsort.enableItem(0, true);
            allBarcodeTypes(true);
        } else if (size == marketingParcels) {
            machsort.index = 1;
            machsort.enableItem(0, false);
            machsort.enableItem(1, true);
            if (BarcodeType.index == 1) BarcodeType.index = 0;
            allBarcodeTypes(false);
        } else if (size == nonprofitParcels) {
            machsort.enableItem(0, true);
            machsort.enableItem(1, true);
            if (BarcodeType.index == 1) BarcodeType.index = 0;
            allBarcodeTypes(false);
        }
    } else if (Barcoding.index == notBarcoded) {
        if (size == marketingParcels) {
            machsort.index = 1;
            machsort.enableItem(0, false);
            machsort.enableItem(1, true);
        } else {
            if (mailClass == periodicals) {
                if (size == letters)
                    setCaptions(machsort, machinable, nonmachinable);
                else
                    setCaptions(machsort, allFlatsSorters,
                                "Nonmachine, or machinable on old sorters per 26.0");
            }
            machsort.enableItem(0, true);
            machsort.enableItem(1, true);
        }
        allBarcodeTypes(false);
    }
    updateWeightChoice();
}

// Standard letters get threshold 3.3, with minimum only when machinable and not barcoded; Standard
// flats get 1.92 with both choices; Standard parcels and Periodicals must enter a weight;
// machinable First Class gets 1.0, both for letters and minimum for postcards. Example: Standard
// machinable unbarcoded letters give mode min, forcing the threshold and disabling the weight box.
void MailTypeForm::updateWeightChoice() {
    int size = Sizecat.index;
    int mailClass = Mailclass.index;
    bool parcels = size == marketingParcels || size == nonprofitParcels;
    std::string_view threshold;
    std::string_view mode;  // empty: keep everything as it is
    if (machsort.index == 0 || machsort.index == 1) {
        bool machinableMail = machsort.index == 0;
        if (mailClass == standard) {
            if (size == letters) {
                threshold = "3.3 or less";
                mode = machinableMail && Barcoding.index == notBarcoded ? "min" : "both";
            } else if (size == flats) {
                threshold = "1.92 or less";
                mode = "both";
            } else if (parcels) {
                mode = "enter";
            }
        } else if (mailClass == firstClass && machinableMail && size >= letters) {
            threshold = "1.0 or less";
            mode = size == letters ? "both" : "min";
        } else if (mailClass == periodicals) {
            mode = "enter";
        }
    }
    // Nonmachinable First Class, or no machinable choice, leaves the weight controls untouched;
    // enter mode writes an empty threshold caption.
    if (mode.empty()) return;
    WtMin.items[0] = std::string(threshold);
    setWeightChoice(mode);
}

void MailTypeForm::setWeightChoice(std::string_view mode) {
    if (mode == "both") {
        WtMin.enableItem(0, true);
        WtMin.enableItem(1, true);
        PcWt.enabled = true;
    } else if (mode == "min") {
        // The threshold is the only choice left, so it is offered as chosen and
        // usable, whatever an earlier "enter" did to it.
        WtMin.index = 0;
        WtMin.enableItem(0, true);
        WtMin.enableItem(1, false);
        PcWt.enabled = false;
    } else if (mode == "enter") {
        WtMin.index = 1;
        WtMin.enableItem(0, false);
        WtMin.enableItem(1, true);
        PcWt.enabled = true;
    }
}

void MailTypeForm::validate(Faults& faults) {
    // changed marks an edit of class, size, weight or machinable choice against the stored lines.
    // Nothing here clears it, and it gates the parcel notices.
    if (Mailclass.stored() != line(1) || Sizecat.stored() != line(3) || PcWt.text != line(5) ||
        machsort.stored() != line(10))
        changed = true;

    if (stack.enabled && !positiveWhole(stack.text)) faults.add(stackMissing);

    // The sack check runs only after the stack passed, so one fault at most is told per pass. Over
    // 70 is refused. Flats need 35 pounds, other sizes 25: 30 passes for parcels but warns for
    // flats. 20 gives the flats message on flats and the parcel message otherwise.
    if (sackMax.enabled && faults.valid()) {
        auto pounds = positiveWhole(sackMax.text);
        if (!pounds)
            faults.add(sackMissing);
        else if (*pounds > 70)
            faults.add(sackOver70);
        else if (*pounds < 25 || (*pounds < 35 && Sizecat.index == flats))
            faults.add(Sizecat.index == flats ? flatsSackUnder35 : parcelsSackUnder25);
    }

    if (!faults.valid()) return;
    if (WtMin.index != 1) {
        // The box is stored under the threshold button too, and every start
        // checks what it holds.
        if (!settingLineAllows(table::mailtype, 5, PcWt.text)) faults.add(weightNotKept);
        return;
    }
    // One rule for the weight here and at every start: a weight stored here
    // never stops the next run.
    const WeighedMailing mailing{Mailclass.index, Sizecat.index, machsort.index, Barcoding.index};
    if (const auto refusal = pieceWeightRefusal(mailing, PcWt.text)) {
        std::string message(*refusal);
        // Only a missing or bad weight is extended: it names the threshold button when that item
        // is enabled, and ends with a full stop otherwise.
        if (*refusal == weightMissing || *refusal == weightBad) {
            if (WtMin.itemOn(0))
                message += ", or the \"" + WtMin.items[0] + "\" button must be selected.";
            else
                message += ".";
        }
        faults.add(message);
        return;
    }
    // Notices a person may pass over, about a machinable parcel the weight
    // alone does not refuse.
    const double w = *platform::ui::typedDecimal(PcWt.text);
    // Only an edited nonprofit machinable parcel is noticed: under 5 ounces one notice, 5 to under
    // 6 another. Cancel invalidates the entries through confirm, so the form shows again.
    if (Sizecat.index == nonprofitParcels && machsort.index == 0 && changed) {
        if (w < 5)
            faults.confirm(parcelUnder5Notice);
        else if (w < 6)
            faults.confirm(parcelUnder6Notice);
    }
}

TextList MailTypeForm::entries() const {
    TextList lines = tables_.list(table::mailtype);
    lines.padTo(requiredLineCount(table::mailtype));
    lines.set(1, Mailclass.stored());
    lines.set(2, pricecat.stored());
    lines.set(3, Sizecat.stored());
    lines.set(4, WtMin.stored());
    lines.set(5, PcWt.text);
    bool emm = TrayType.index == 1;
    if (platform::text::isDigits(stack.text)) {
        std::string capacity = trayCapacity(stack.text, emm);
        if (!capacity.empty()) lines.set(7, capacity);
    }
    if (stack.enabled && positiveWhole(stack.text)) lines.set(6, fullTrayMinimum(stack.text, emm));
    lines.set(8, TrayType.stored());
    lines.set(9, sackMax.text);
    lines.set(10, machsort.stored());
    lines.set(11, Barcoding.stored());
    lines.set(12, BarcodeType.stored());
    return lines;
}

void MailTypeForm::store() {
    commitSettings(tables_, table::mailtype, entries());
}

// Only after Next or OK, and only when the stored class line reads "2", a further check runs
// against the site; the step's result is returned unchanged.
int mailCategoriesStep(TableLists& tables, platform::ui::Ui& ui, Mode mode,
                       const OnlineSite& site) {
    MailTypeForm form(tables, mode);
    int result = runUntilValid(ui, form);
    if (result == stepNext && tables.value(table::mailtype, 1) == "2") check(tables, ui, site, 0);
    return result;
}

}  // namespace zalvort::setup
