#include "lumatag/app/tag_dialogs.h"

#include <algorithm>
#include <set>
#include <utility>

#include "lumatag/app/prefs_rules.h"
#include "platform/text/numbers.h"

namespace lumatag::app {

namespace {

// One mail type code with the choices its tags offer, in the order the dialog lists them.
// tagContentTable hands out contents by reference, so row indexes in the dialog index straight
// into this vector.
struct ContentRow {
    int code;
    std::vector<TagContent> contents;
};

// clang-format off
const std::vector<ContentRow> contentRows = {
        {1, {{"3-Digit", "LTR 3D MACH", 255}, {"AADC", "LTR AADC MACH", 258}, {"Mixed AADC", "LTR MACH WKG", 260}}},
        {2, {{"5-Digit", "LTR 5D MANUAL", 267}, {"3-Digit", "LTR 3D MANUAL", 269}, {"ADC", "LTR ADC MANUAL", 270}, {"Mixed ADC", "LTR MANUAL WKG", 268}}},
        {3, {{"5-Digit", "LTR 5D BC", 242}, {"5-Digit Scheme", "LTR BC 5D SCHEME", 241}, {"3-Digit", "LTR 3D BC", 244}, {"3-Digit Scheme", "LTR BC SCHEME", 243}, {"AADC", "LTR AADC BC", 245}, {"Mixed AADC", "LTR BC WKG", 246}}},
        {4, {{"5-Digit", "FLTS 5D NON BC", 278}, {"3-Digit", "FLTS 3D NON BC", 279}, {"ADC", "FLTS ADC NON BC", 280}, {"Mixed ADC", "FLTS NON BC WKG", 282}}},
        {5, {{"5-Digit", "FLTS 5D BC", 272}, {"3-Digit", "FLTS 3D BC", 273}, {"ADC", "FLTS ADC BC", 274}, {"Mixed ADC", "FLTS BC WKG", 275}}},
        {6, {{"5-Digit", "FLTS 5D BC/NBC", 221}, {"3-Digit", "FLTS 3D BC/NBC", 222}, {"ADC", "FLTS ADC BC/NBC", 231}, {"Mixed ADC", "FLTS BC/NBC WKG", 232}}},
        {7, {{"5-Digit", "PARCELS 5D", 289}, {"5-Digit Scheme", "PARCELS 5D SCH", 289}, {"3-Digit", "PARCELS 3D", 290}, {"ADC", "PARCELS ADC", 291}, {"Mixed ADC", "PARCELS WKG", 292}}},
        {101, {{"Carrier Rte - Saturation", "LTR MACH WSS", 569}, {"Carrier Rte - High Density", "LTR MACH WSH", 569}, {"Carrier Rte - Basic", "LTR MACH LOT", 569}, {"CRs to a Single 5-Digit Zip", "LTR 5D CR-RT MACH", 567}, {"CRs to a Single 3-Digit Zip", "LTR 3D CR-RT MACH", 568}, {"3-Digit", "LTR 3D MACH", 555}, {"AADC", "LTR AADC MACH", 558}, {"Mixed AADC", "LTR MACH WKG", 560}}},
        {102, {{"Carrier Rte - Saturation", "LTR MAN WSS", 608}, {"Carrier Rte - High Density", "LTR MAN WSH", 608}, {"Carrier Rte - Basic", "LTR MAN LOT", 608}, {"CRs to a Single 5-Digit Zip", "LTR 5D CR-RT MAN", 609}, {"CRs to a Single 3-Digit Zip", "LTR 3D CR-RT MAN", 611}, {"5-Digit", "LTR 5D MANUAL", 604}, {"3-Digit", "LTR 3D MANUAL", 606}, {"ADC", "LTR ADC MANUAL", 607}, {"Mixed ADC", "LTR MANUAL WKG", 605}}},
        {103, {{"Carrier Rte - Saturation", "LTR BC WSS", 557}, {"Carrier Rte - High Density", "LTR BC WSH", 557}, {"Carrier Rte - Basic", "LTR BC LOT", 557}, {"CRs to a Single 5-Digit Zip", "LTR 5D CR-RT BC", 564}, {"CRs to a Single 3-Digit Zip", "LTR 3D CR-RT BC", 565}, {"5-Digit", "LTR 5D BC", 542}, {"5-Digit Scheme", "LTR BC 5D SCHEME", 541}, {"3-Digit", "LTR 3D BC", 544}, {"3-Digit Scheme", "LTR BC SCHEME", 543}, {"AADC", "LTR AADC BC", 545}, {"Mixed AADC", "LTR BC WKG", 546}}},
        {104, {{"Carrier Rte - Saturation", "FLTS ECRWSS", 587}, {"Carrier Rte - High Density", "FLTS ECRWSH", 588}, {"Carrier Rte - Basic", "FLTS ECRLOT", 589}, {"CRs to a Single 5-Digit Zip", "FLTS CR-RTS", 586}, {"CRs to a 5-Digit Scheme", "FLTS CR-RTS SCH", 529}, {"5-Digit", "FLTS 5D NON BC", 578}, {"5-Digit Scheme", "FLT 5D SCH NON BC", 578}, {"3-Digit", "FLTS 3D NON BC", 579}, {"ADC", "FLTS ADC NON BC", 580}, {"Mixed ADC", "FLTS NON BC WKG", 582}}},
        {105, {{"5-Digit", "FLTS 5D BC", 572}, {"5-Digit Scheme", "FLTS 5D SCH BC", 572}, {"3-Digit", "FLTS 3D BC", 573}, {"ADC", "FLTS ADC BC", 574}, {"Mixed ADC", "FLTS BC WKG", 575}}},
        {106, {{"5-Digit", "FLTS 5D BC/NBC", 521}, {"5-Digit Scheme", "FLT 5D SCH BC/NBC", 521}, {"3-Digit", "FLTS 3D BC/NBC", 522}, {"ADC", "FLTS ADC BC/NBC", 531}, {"Mixed ADC", "FLTS BC/NBC WKG", 532}}},
        {107, {{"5-Digit", "FLTS CR/5D", 539}, {"5-Digit Scheme", "FLTS CR/5D SCH", 549}}},
        {108, {{"5-Digit", "MACH 5D", 670}, {"5-Digit Scheme", "MACH 5D SCH", 670}, {"ASF", "MACH ASF", 672}, {"NDC", "MACH NDC", 673}, {"Mixed NDC", "MACH WKG", 674}}},
        {109, {{"Carrier Rte - Saturation", "IRREG WSS", 599}, {"Carrier Rte - High Density", "IRREG WSH", 600}, {"Carrier Rte - Basic", "IRREG LOT", 601}, {"CRs to a Single 5-Digit Zip", "IRREG CR-RTS", 598}, {"5-Digit", "IRREG 5D", 590}, {"5-Digit Scheme", "IRREG 5D SCH", 590}, {"SCF", "IRREG SCF", 596}, {"ASF", "IRREG ASF", 571}, {"NDC", "IRREG NDC", 570}, {"Mixed NDC", "IRREG WKG", 594}}},
        {110, {{"5-Digit", "MACH-IRREG 5D", 603}, {"5-Digit Scheme", "MACH-IRREG 5D SCH", 603}}},
        {111, {{"Carrier Rte - Saturation", "MKTG WSS", 599}, {"Carrier Rte - High Density", "MKTG WSH", 600}, {"Carrier Rte - Basic", "MKTG LOT", 601}, {"CRs to a Single 5-Digit Zip", "MKTG CR-RTS", 598}, {"5-Digit", "MKTG 5D", 590}, {"5-Digit Scheme", "MKTG 5D SCH", 590}, {"SCF", "MKTG SCF", 596}, {"ASF", "MKTG ASF", 571}, {"NDC", "MKTG NDC", 570}, {"Mixed NDC", "MKTG WKG", 594}}},
        {112, {{"5-Digit", "MKTG 5D", 670}, {"5-Digit Scheme", "MKTG 5D SCH", 670}, {"ASF", "MKTG ASF", 672}, {"NDC", "MKTG NDC", 673}, {"Mixed NDC", "MKTG WKG", 674}}},
        {201, {{"Carrier Rte - Saturation", "LTRS WSS", 369}, {"Carrier Rte - High Density", "LTRS WSH", 370}, {"Carrier Rte - Basic", "LTRS CR", 366}, {"CRs to a Single 5-Digit Zip", "LTR CR-RTS", 367}, {"CRs to a Single 3-Digit Zip", "LTR 3D CR-RTS", 368}, {"5-Digit", "LTRS 5D NON BC", 350}, {"3-Digit", "LTR 3D NON BC", 353}, {"ADC", "LTRS ADC NON BC", 356}, {"Mixed ADC", "LTRS NON BC WKG", 359}}},
        {202, {{"5-Digit", "LTRS 5D BC", 342}, {"5-Digit Scheme", "LTRS BC 5D SCHEME", 341}, {"3-Digit", "LTRS 3D BC", 344}, {"3-Digit Scheme", "LTRS BC SCHEME", 343}, {"AADC", "LTRS AADC BC", 345}, {"Mixed AADC", "LTRS BC WKG", 346}}},
        {203, {{"Carrier Rte - Saturation", "FLTS WSS", 387}, {"Carrier Rte - High Density", "FLTS WSH", 388}, {"Carrier Rte - Basic", "FLTS CR", 385}, {"CRs to a Single 5-Digit Zip", "FLTS 5D CR-RTS", 386}, {"CRs to a 5-Digit Scheme", "FLTS CR-RTS SCH", 371}, {"CRs to a Single 3-Digit Zip", "FLTS 3D CR-RTS", 351}, {"5-Digit", "FLTS 5D NON BC", 378}, {"5-Digit Scheme", "FLT 5D SCH NON BC", 378}, {"3-Digit", "FLTS 3D NON BC", 379}, {"SCF", "FLTS SCF NON BC", 384}, {"ADC", "FLTS ADC NON BC", 380}, {"Origin Mixed ADC", "FLTS WKG W FCM", 381}, {"Mixed ADC", "FLTS NON BC WKG", 382}}},
        {204, {{"5-Digit", "FLTS 5D BC", 372}, {"5-Digit Scheme", "FLTS 5D SCH BC", 372}, {"3-Digit", "FLTS 3D BC", 373}, {"SCF", "FLTS SCF BC", 377}, {"ADC", "FLTS ADC BC", 374}, {"Origin Mixed ADC", "FLTS WKG W FCM", 381}, {"Mixed ADC", "FLTS BC WKG", 375}}},
        {205, {{"5-Digit", "FLTS 5D BC/NBC", 321}, {"5-Digit Scheme", "FLT 5D SCH BC/NBC", 321}, {"3-Digit", "FLTS 3D BC/NBC", 322}, {"SCF", "FLTS SCF BC/NBC", 329}, {"ADC", "FLTS ADC BC/NBC", 331}, {"Origin Mixed ADC", "FLTS WKG W FCM", 381}, {"Mixed ADC", "FLTS BC/NBC WKG", 332}}},
        {206, {{"5-Digit", "FLTS CR/5D", 339}, {"5-Digit Scheme", "FLTS CR/5D SCH", 349}, {"3-Digit", "FLTS CR/5D/3D", 352}}},
        {207, {{"Carrier Rte - Saturation", "IRREG WSS", 397}, {"Carrier Rte - High Density", "IRREG WSH", 398}, {"Carrier Rte - Basic", "IRREG CR", 395}, {"CRs to a Single 5-Digit Zip", "IRREG 5D CR-RTS", 396}, {"CRs to a 5-Digit Scheme", "IRREG CR-RTS SCH", 399}, {"CRs to a Single 3-Digit Zip", "IRREG 3D CR-RTS", 355}, {"5-Digit", "IRREG 5D", 389}, {"3-Digit", "IRREG 3D", 390}, {"SCF", "IRREG SCF", 394}, {"ADC", "IRREG ADC", 391}, {"Origin Mixed ADC", "IRREG WKG W FCM", 363}, {"Mixed ADC", "IRREG WKG", 392}}},
        {208, {{"5-Digit", "IRREG CR/5D", 340}, {"5-Digit Scheme", "IRREG CR/5D SCH", 365}, {"3-Digit", "IRREG CR/5D/3D", 354}}},
        {401, {{"Express", "EXPRESS DROP SHIP", 143, true}}},
        {402, {{"Priority", "PRIORITY DROP SHIP", 165, true}}},
        {501, {{"Single Carrier Route", "FLTS CR", 657}, {"CRs to a Single 5-Digit Zip", "FLTS CR-RTS", 658}, {"CRs to a 5-Digit Scheme", "FLTS CR-RTS SCH", 659}, {"5-Digit", "FLTS 5D NON BC", 649}, {"5-Digit Scheme", "PSV FLTS 5D SCH NON BC", 649, true}, {"3-Digit", "FLTS 3D NON BC", 650}, {"SCF", "FLTS SCF NON BC", 654}, {"ADC", "FLTS ADC NON BC", 651}, {"Mixed ADC", "FLTS NON BC WKG", 653}}},
        {502, {{"5-Digit", "FLTS 5D BC", 635}, {"5-Digit Scheme", "FLTS 5D SCH BC", 635}, {"3-Digit", "FLTS 3D BC", 636}, {"SCF", "FLTS SCF BC", 637}, {"ADC", "FLTS ADC BC", 638}, {"Mixed ADC", "FLTS BC WKG", 639}}},
        {503, {{"5-Digit", "FLTS 5D BC/NBC", 648}, {"5-Digit Scheme", "PSV FLTS 5D SCH BC/NBC", 648, true}, {"3-Digit", "FLTS 3D BC/NBC", 661}, {"SCF", "FLTS SCF BC/NBC", 667}, {"ADC", "FLTS ADC BC/NBC", 668}, {"Mixed ADC", "FLTS BC/NBC WKG", 669}}},
        {504, {{"Single Carrier Route", "MACH CR", 687}, {"5-Digit", "MACH 5D", 680}, {"5-Digit Scheme", "MACH 5D SCH", 680}, {"ASF", "MACH ASF", 682}, {"NDC", "MACH NDC", 683}, {"Mixed NDC", "MACH WKG", 684}}},
        {505, {{"Single Carrier Route", "IRREG CR", 697}, {"CRs to a Single 5-Digit Zip", "IRREG CR-RTS", 698}, {"CRs to a 5-Digit Scheme", "IRREG CR-RTS SCH", 698}, {"5-Digit", "IRREG 5D", 690}, {"5-Digit Scheme", "IRREG 5D SCH", 690}, {"3-Digit", "IRREG 3D", 691}, {"SCF", "IRREG SCF", 696}, {"ADC", "IRREG ADC", 692}, {"Mixed ADC", "IRREG WKG", 694}}},
};
// clang-format on

using platform::text::trimmed;

// Holds for empty text too, since all_of over no characters is true; mailerID is length-checked
// before this, and each tray and zip caller relies on earlier checks for the empty case.
bool allDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A tray/sack number as the serial it prints: leading zeros do not count.
std::string asSerial(std::string_view number) {
    // Example: "00120" gives "120", and "000" gives "0". An empty number also gives "0", since
    // find_first_not_of returns npos there too.
    const auto first = number.find_first_not_of('0');
    return first == std::string_view::npos ? std::string("0") : std::string(number.substr(first));
}

// Codes 301 to 399 have no entries of their own: the lookups subtract 100 and use the 201 to 299
// entries.
bool isNews(int code) {
    return code > 300 && code < 400;
}

// An OK-only warning with no beep; each failed check in validateTagRows shows one through this and
// then returns false.
void warn(platform::ui::Ui& ui, std::string_view text) {
    ui.message(platform::ui::MessageKind::Warning, platform::Beep::None, text,
               platform::ui::Buttons::Ok, platform::ui::Answer::Ok);
}

}  // namespace

// Every mail type the Mail Type dialog can select, keyed by code. runTagsDialog reads the last
// field to replace a stored code whose type lacks it with 101 when the tags are intelligent. No
// entry lies in 301 to 399, so those codes must be reduced by 100 before a lookup.
const std::vector<TagMailType> tagMailTypes = {
    {1, "FLM", "First Class:", "Letters", "Machinable", true},
    {2, "FLN", "First Class:", "Letters", "Nonmachinable", true},
    {3, "FLA", "First Class:", "Letters", "Automation", true},
    {4, "FFN", "First Class:", "Flats", "Presorted", true},
    {5, "FFA", "First Class:", "Flats", "Automation", true},
    {6, "FFC", "First Class:", "Flats", "Co-Trayed", true},
    {7, "FPN", "First Class:", "Parcels", "Package Service", false},
    {101, "SLM", "Standard:", "Letters", "Machinable", true},
    {102, "SLN", "Standard:", "Letters", "Nonmachinable", true},
    {103, "SLA", "Standard:", "Letters", "Automation", true},
    {104, "SFN", "Standard:", "Flats", "Presorted", true},
    {105, "SFA", "Standard:", "Flats", "Automation", true},
    {106, "SFC", "Standard:", "Flats", "Co-Sacked", true},
    {107, "SFM", "Standard:", "Flats", "Merged", true},
    {108, "SPM", "Standard:", "Parcels", "Machinable", false},
    {109, "SPI", "Standard:", "Parcels", "Irregular", false},
    {110, "SPMI", "Standard:", "Parcels", "Mach and Irreg", false},
    {111, "SPMKLT", "Standard:", "Parcels", "Mktg under 6 oz", false},
    {112, "SPMKHV", "Standard:", "Parcels", "Mktg 6 oz or more", false},
    {201, "PLN", "Periodicals:", "Letters", "Nonbarcoded", true},
    {202, "PLA", "Periodicals:", "Letters", "Barcoded", true},
    {203, "PFN", "Periodicals:", "Flats", "Nonbarcoded", true},
    {204, "PFA", "Periodicals:", "Flats", "Barcoded", true},
    {205, "PFC", "Periodicals:", "Flats", "Co-Sacked", true},
    {206, "PFM", "Periodicals:", "Flats", "Merged", true},
    {207, "PPI", "Periodicals:", "Parcels", "Irregular", false},
    {208, "PPM", "Periodicals:", "Parcels", "Merged", false},
    {401, "DSE", "Drop Ship Tags:", "", "Express Mail", false},
    {402, "DSP", "Drop Ship Tags:", "", "Priority Mail", false},
    {501, "BFN", "Bound Printed Matter:", "Flats", "Presorted", true},
    {502, "BFA", "Bound Printed Matter:", "Flats", "Automation", true},
    {503, "bfc", "Bound Printed Matter:", "Flats", "Co-Sacked", true},
    {504, "BPM", "Bound Printed Matter:", "Parcels", "Machinable", false},
    {505, "BPI", "Bound Printed Matter:", "Parcels", "Irregular", false},
};

// Linear search; nullptr for a code the table lacks, which includes every code from 301 to 399.
const TagMailType* findTagMailType(int code) {
    for (const TagMailType& type : tagMailTypes)
        if (type.code == code) return &type;
    return nullptr;
}

// Example: code 305 becomes 205 and returns that row's seven choices. A code without a row, such
// as 0, gets the static empty list, so the dialog then offers no choice and no row can be printed.
const std::vector<TagContent>& tagContentTable(int code) {
    static const std::vector<TagContent> none;
    if (isNews(code)) code -= 100;
    for (const ContentRow& row : contentRows)
        if (row.code == code) return row.contents;
    return none;
}

// A whole-line entry prints its text as given; any other entry gets the prefix of its code's
// class. For example, 103 with "LTR 5D BC" gives "STD LTR 5D BC", and 305 with "FLTS 5D BC/NBC"
// gives "NEWS FLTS 5D BC/NBC", since the code here is not reduced. Codes outside the ranges, such
// as 401 and 402, get no prefix.
std::string tagContentLine(int code, const TagContent& content) {
    if (content.wholeLine) return std::string(content.text);
    std::string prefix;
    if (code >= 1 && code <= 6)
        prefix = "FCM ";
    else if (code == 7)
        prefix = "FC ";
    else if (code >= 101 && code <= 112)
        prefix = "STD ";
    else if (code >= 201 && code <= 208)
        prefix = "PER ";
    else if (code >= 301 && code <= 308)
        prefix = "NEWS ";
    else if (code >= 501 && code <= 505)
        prefix = "PSVC ";
    return prefix + std::string(content.text);
}

// Example: code 305 with the 5-Digit entry of row 205, which holds 321, gives "421"; code 205 with
// the same entry gives "321".
std::string tagContentCin(int code, const TagContent& content) {
    return std::to_string(content.cin + (isNews(code) ? 100 : 0));
}

namespace tagMessage {
// Row numbers here are 1-based, as validateTagRows passes them.
std::string incomplete(int row) {
    return "Tag " + std::to_string(row) +
           " is incomplete. Please fill in the necessary fields before printing.";
}
std::string noZip(int row) {
    return "Tag " + std::to_string(row) +
           " is incomplete. It must have both a destination name and a zip code.";
}
std::string trayDigits(int row) {
    return "Tag " + std::to_string(row) +
           " is incomplete. The tray/sack number must be all digits.";
}
// serialLength is 8 for a 6-digit mailer ID and 5 otherwise, as validateTagRows derives it.
std::string trayTooLong(int row, std::size_t serialLength) {
    return "Tag " + std::to_string(row) + " has a tray/sack number of more than " +
           std::to_string(serialLength) + " digits, which your mailer ID leaves for it.";
}
std::string zipDigits(int row) {
    return "Tag " + std::to_string(row) + " has a zip code that is not all digits.";
}
}  // namespace tagMessage

// The mailer ID field takes at most 9 characters, the longer of the two lengths validate accepts.
TmailclassDlog::TmailclassDlog(Settings& settings) : settings_(settings) {
    caption = "Mail Type";
    header = "Choose the type of mail you are sending:";
    setMode(zalvort::setup::Mode::Menu, false);
    okBtn.caption = "Next";
    HelpBtn.visible = false;
    originCitystate.upperCase = originName.upperCase = mailerID.upperCase = true;
    mailerID.maxLength = 9;
}

// The inverse of select: a periodical code 201 to 299 is stored as 301 to 399 when News is set.
// For example, 205 with News gives 305.
int TmailclassDlog::storedCode() const {
    if (selected > 200 && selected < 300 && News) return selected + 100;
    return selected;
}

// A 201 to 299 code sets Per and clears News, and a 301 to 399 code is reduced by 100 and sets
// News. The selection changes only for a known type whose button is visible; an unknown or hidden
// code keeps the previous selection, though Per and News are set either way.
void TmailclassDlog::select(int code) {
    if (code > 200 && code < 300) {
        Per = true;
        News = false;
    } else if (isNews(code)) {
        code -= 100;
        News = true;
        Per = false;
    }
    if (const TagMailType* type = findTagMailType(code); type && buttonVisible(*type))
        selected = code;
}

// Commas are removed from the city and state in the field itself, so the text store writes lacks
// them. Each check returns at the first one that fails, so one message is added per pass. The
// company and mailer ID checks apply only to intelligent tags.
void TmailclassDlog::validate(zalvort::setup::Faults& faults) {
    std::erase(originCitystate.text, ',');
    if (originCitystate.text.empty()) return faults.add(tagMessage::cityState);
    if (!intelligent) return;
    if (originName.text.empty()) return faults.add(tagMessage::company);
    // A mailer ID must be 6 or 9 characters, all digits, which also fixes the tray length later.
    if (mailerID.text.size() != 6 && mailerID.text.size() != 9)
        return faults.add(tagMessage::mailerIdLength);
    if (!allDigits(mailerID.text)) return faults.add(tagMessage::mailerIdDigits);
}

void TmailclassDlog::store() {
    TextList& prefs = settings_.prefsList;
    prefs.set(6, std::to_string(storedCode()));
    prefs.set(7, originName.text);
    prefs.set(8, originCitystate.text);
    // 10-digit tags take no mailer ID: one left empty or mistyped there would
    // replace the one the barcode setup shares, so only a valid one is kept.
    if (!mailerIdRefusal(mailerID.text)) prefs.set(9, mailerID.text);
    // The memory-only marks are cleared before the save; otherwise savePrefs would keep the file's
    // value for these lines instead of what the person entered.
    for (std::size_t line : {6, 7, 8, 9}) settings_.chosenByUser(line);
    saved_ = settings_.savePrefs(*ui_, {6, 7, 8, 9});
}

// The second field takes at most 4 characters and stays disabled until second() finds a route
// choice. Print stays disabled until printon finds a row that can print. trayMaxLength is applied
// again by runTagsDialog once it is known.
TtagsDlog::TtagsDlog(const TmailclassDlog& mailType) : mailType_(mailType) {
    for (TagRow& row : rows) {
        row.dest.upperCase = row.second.upperCase = row.tray.upperCase = true;
        row.second.maxLength = 4;
        row.second.enabled = false;
        row.tray.maxLength = trayMaxLength;
    }
    Print.enabled = false;
}

// Memo1 must be set before this runs, with "I" for intelligent tags. Every row gets the choices of
// the selected code. When there is exactly one choice it is preselected, since there is nothing to
// pick.
void TtagsDlog::FormActivate() {
    const bool intelligent = !Memo1.empty() && Memo1[0] == "I";
    tagDigitCount = intelligent ? "24" : "10";
    caption = intelligent ? "Tag Information - Intelligent Barcoded Tags"
                          : "Tag Information - Traditional Barcoded Tags";
    const int code = mailType_.selected;
    // labelCR is shown for these codes and for 103, LabelSch for 3 and 202, and LabelOrSch only
    // for 103.
    static const std::set<int> routeTypes = {101, 102, 104, 109, 111, 201, 203, 207, 501, 505, 504};
    labelCR = routeTypes.count(code) > 0 || code == 103;
    LabelSch = code == 3 || code == 202;
    LabelOrSch = code == 103;
    std::vector<std::string> choices;
    for (const TagContent& content : tagContentTable(code)) choices.emplace_back(content.choice);
    for (TagRow& row : rows) {
        row.contents.items = choices;
        row.contents.index = choices.size() == 1 ? 0 : -1;
    }
    printon();
}

// Indexes the selected code's table on each call. An index of -1 or one past the table's end gives
// nullptr, as after ClearClick.
const TagContent* TtagsDlog::chosenContent(const TagRow& row) const {
    const std::vector<TagContent>& contents = tagContentTable(mailType_.selected);
    const int at = row.contents.index;
    return at >= 0 && static_cast<std::size_t>(at) < contents.size()
               ? &contents[static_cast<std::size_t>(at)]
               : nullptr;
}

// Print is enabled when at least one row has a destination and a content, plus a tray number for
// intelligent tags. The finer checks are left to validateTagRows.
void TtagsDlog::printon() {
    const bool intelligent = intelligentStyle();
    Print.enabled = std::any_of(rows.begin(), rows.end(), [&](const TagRow& row) {
        return !row.dest.text.empty() && chosenContent(row) &&
               (!intelligent || !row.tray.text.empty());
    });
}

// row is 1-based, and at() throws std::out_of_range for a number outside rows. The second field
// opens only for a carrier route or 3-Digit Scheme choice. Its text is cleared when it closes, so
// no earlier text stays with a choice that takes none.
void TtagsDlog::second(int row) {
    TagRow& r = rows.at(static_cast<std::size_t>(row - 1));
    static const std::set<std::string_view> routeChoices = {
        "Single Carrier Route", "3-Digit Scheme", "Carrier Rte - Saturation",
        "Carrier Rte - High Density", "Carrier Rte - Basic"};
    const TagContent* content = chosenContent(r);
    r.second.enabled = content && routeChoices.count(content->choice) > 0;
    if (!r.second.enabled) r.second.text.clear();
}

// An index of -1 also drops a single preselected choice; only FormActivate sets that choice again.
void TtagsDlog::ClearClick() {
    for (TagRow& row : rows) {
        row.dest.text.clear();
        row.second.text.clear();
        row.second.enabled = false;
        row.tray.text.clear();
        row.contents.index = -1;
    }
    Print.enabled = false;
}

// Asks only when some row holds input, with No as the default answer. It returns false when the
// person keeps the dialog; otherwise it clears every row and returns true.
bool TtagsDlog::CloseClick(platform::ui::Ui& ui) {
    const bool typed =
        std::any_of(rows.begin(), rows.end(), [this](const TagRow& row) { return !rowEmpty(row); });
    if (typed && ui.message(platform::ui::MessageKind::Confirmation, platform::Beep::None,
                            tagMessage::closeQuestion, platform::ui::Buttons::YesNoDefaultNo,
                            platform::ui::Answer::No) != platform::ui::Answer::Yes)
        return false;
    ClearClick();
    return true;
}

// A row is empty when it has no destination, no content the person picked, and, for intelligent
// tags, no tray number. validateTagRows skips such rows, and CloseClick asks only when some row is
// not empty.
bool TtagsDlog::rowEmpty(const TagRow& row) const {
    // A single choice is chosen by the dialog itself in every row, so it says
    // nothing about whether the user meant to fill the row.
    const bool chosenByUser = chosenContent(row) && row.contents.items.size() > 1;
    return row.dest.text.empty() && !chosenByUser && (!intelligentStyle() || row.tray.text.empty());
}

TLabelFontsDlg::TLabelFontsDlg(Settings& settings, std::vector<std::string> printerFonts)
    : settings_(settings) {
    caption = "Label Fonts";
    header = "Set Tag Size and Fonts";
    note = "These settings determine how the tray and sack tags are printed.";
    setMode(zalvort::setup::Mode::Menu, false);
    HelpBtn.visible = false;
    std::sort(printerFonts.begin(), printerFonts.end());
    FontSelect.items = std::move(printerFonts);
    Memo1 =
        "HELP FOR SETTING TAG FONTS\r\n\r\n"
        "The postal service regulates the size and style of the printing on tray and sack "
        "tags. A sans-serif font is required (Liberation Sans matches the Arial the postal "
        "service names).\r\n\r\n"
        "Intelligent tags use fixed font sizes and are always 2 inches high, whatever is set "
        "here.\r\n\r\n"
        "Traditional sack tags come in the older 1-inch size and the current 2-inch size.\r\n\r\n"
        "Change the font and sizes only when you are told to, and check with your local "
        "postal bulk mail center first.";
    const TextList& fonts = settings.fontsList;
    // A line the file lacks reads as the installed default.
    auto line = [&fonts](std::size_t n, const char* fallback) {
        return n < fonts.count() ? fonts.at(n) : std::string(fallback);
    };
    selectFont(FontSelect, line(1, "Arial"));
    trayleftfont.text = line(2, "14");
    trayrightfont.text = line(3, "14");
    traybtmfont.text = line(4, "10");
    sackleftfont.text = line(5, "10");
    sackrightfont.text = line(6, "10");
    SackTagSize.choose(line(7, "0"));
}

// Stops at the first invalid size, so one message is added however many sizes are wrong.
void TLabelFontsDlg::validate(zalvort::setup::Faults& faults) {
    for (const Edit* size :
         {&trayleftfont, &trayrightfont, &traybtmfont, &sackleftfont, &sackrightfont}) {
        if (!zalvort::setup::validFontSize(*size))
            return faults.add(zalvort::setup::fontSizeInvalid);
    }
}

void TLabelFontsDlg::store() {
    // The list takes the entries only once the file holds them.
    TextList fonts = settings_.fontsList;
    fonts.padTo(8);
    const int at = FontSelect.index;
    if (at >= 0 && static_cast<std::size_t>(at) < FontSelect.items.size())
        fonts.set(1, FontSelect.items[static_cast<std::size_t>(at)]);
    fonts.set(2, trayleftfont.text);
    fonts.set(3, trayrightfont.text);
    fonts.set(4, traybtmfont.text);
    fonts.set(5, sackleftfont.text);
    fonts.set(6, sackrightfont.text);
    // An unchosen tag size (index -1) is stored as 0.
    fonts.set(7, std::to_string(std::max(0, SackTagSize.index)));
    fonts.save(settings_.fontsPath());
    settings_.fontsList = std::move(fonts);
}

// True only when the dialog ended with stepNext, after its validation passed.
bool SetTagFonts1Click(platform::ui::Ui& ui, TLabelFontsDlg& dialog) {
    return zalvort::setup::runUntilValid(ui, dialog) == zalvort::setup::stepNext;
}

// Checks by kind of problem, not row by row: first every row for completeness, then for a missing
// zip, then for letters in the zip, and for intelligent tags the tray checks. Each kind warns
// about its lowest-numbered failing row and returns false.
bool validateTagRows(const TtagsDlog& dialog, std::string_view mailerId, platform::ui::Ui& ui) {
    const bool intelligent = dialog.intelligentStyle();
    // Returns the 1-based number of the first failing row, or 0 when none fails; it reads rows 0
    // to 9, so rows must hold at least ten.
    auto each = [&](auto&& fails) {
        for (int n = 1; n <= 10; ++n)
            if (fails(dialog.rows[static_cast<std::size_t>(n - 1)])) return n;
        return 0;
    };
    // Empty rows are skipped, so untouched rows never block printing.
    const int incomplete = each([&](const TagRow& row) {
        if (dialog.rowEmpty(row)) return false;
        return row.dest.text.empty() || !dialog.chosenContent(row) ||
               (intelligent && row.tray.text.empty());
    });
    if (incomplete) return warn(ui, tagMessage::incomplete(incomplete)), false;
    // A destination needs a name and a zip as separate words: "SPRINGFIELD" fails, "SPRINGFIELD
    // 12345" passes.
    const int noZip = each([](const TagRow& row) {
        return !row.dest.text.empty() && trimmed(row.dest.text).find(' ') == std::string::npos;
    });
    if (noZip) return warn(ui, tagMessage::noZip(noZip)), false;
    // Letters in the zip word would print a tag, and a barcode, for another zip.
    const int badZip = each([](const TagRow& row) {
        // The zip is the last word after trimming: for "SPRINGFIELD 12345" the substring after the
        // last space is "12345". Text without a space was already stopped by the noZip check.
        const std::string top(trimmed(row.dest.text));
        return !top.empty() && !allDigits(top.substr(top.rfind(' ') + 1));
    });
    if (badZip) return warn(ui, tagMessage::zipDigits(badZip)), false;
    if (!intelligent) return true;
    // An empty tray passes, as allDigits holds on empty text; a filled row without one was already
    // stopped as incomplete.
    const int badTray = each([](const TagRow& row) { return !allDigits(row.tray.text); });
    if (badTray) return warn(ui, tagMessage::trayDigits(badTray)), false;
    // The number is padded into a fixed serial: a longer one would be cut, or
    // would make a barcode of the wrong length.
    const std::size_t serialLength = mailerId.size() == 6 ? 8 : 5;
    const int longTray =
        each([&](const TagRow& row) { return row.tray.text.size() > serialLength; });
    if (longTray) return warn(ui, tagMessage::trayTooLong(longTray, serialLength)), false;
    // Trays compare as serials, so "007" and "7" count as the same number and are refused; empty
    // trays are not compared.
    std::set<std::string> serials;
    for (const TagRow& row : dialog.rows) {
        if (row.tray.text.empty()) continue;
        if (!serials.insert(asSerial(row.tray.text)).second)
            return warn(ui, tagMessage::duplicates), false;
    }
    return true;
}

void runTagsDialog(platform::ui::Ui& ui, Settings& settings, TmailclassDlog& mailType,
                   TtagsDlog& tags, std::string_view mode) {
    const bool intelligent = mode != "S";
    mailType.intelligent = intelligent;
    // The stored code is adjusted in the form only: prefs.dat changes when the
    // user accepts the Mail Type dialog.
    const TextList& prefs = settings.prefsList;
    int code = static_cast<int>(platform::text::parseIntOr(prefs.at(6), 0));
    // A 301 to 399 code is checked as its 201 to 299 type. Under intelligent tags, a code whose
    // type is not offered, such as 7 or 108, becomes 101.
    if (const TagMailType* type = findTagMailType(isNews(code) ? code - 100 : code);
        intelligent && type && !type->intelligent)
        code = 101;
    mailType.select(code);
    mailType.originName.text = prefs.at(7);
    mailType.originCitystate.text = prefs.at(8);
    mailType.mailerID.text = prefs.at(9);
    mailType.runsOn(ui);
    if (zalvort::setup::runUntilValid(ui, mailType) != zalvort::setup::stepNext ||
        !mailType.saved())
        return;

    // Memo1 must be set before FormActivate, which reads the style from it.
    tags.Memo1 = {intelligent ? "I" : "S"};
    tags.trayVisible = intelligent;
    // The tray length follows the stored mailer ID: 9 characters leave 5 digits and any other
    // length 8, as validateTagRows counts them. The rows take it here because their constructor
    // ran before it was known.
    tags.trayMaxLength = settings.prefsList.at(9).size() == 9 ? 5 : 8;
    for (TagRow& row : tags.rows) row.tray.maxLength = tags.trayMaxLength;
    tags.FormActivate();
    ui.run(tags);
}

}  // namespace lumatag::app
