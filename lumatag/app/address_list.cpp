#include "lumatag/app/address_list.h"

#include <algorithm>
#include <array>
#include <exception>
#include <map>
#include <new>
#include <set>

#include "lumatag/app/barcode_writer.h"
#include "lumatag/app/postnet.h"
#include "lumatag/app/verify_dlog.h"
#include "platform/tables/access_database.h"
#include "platform/tables/dbase_record_source.h"
#include "platform/tables/split_record.h"
#include "platform/tables/text_record_source.h"
#include "platform/text/errors.h"
#include "platform/text/numbers.h"
#include "platform/ui/list_hold.h"
#include "zalvort/input/ascii_format.h"
#include "zalvort/input/list_types.h"
#include "zalvort/input/majority_of_three.h"
#include "zalvort/input/workbook_source.h"

namespace lumatag::app {

namespace fs = std::filesystem;
namespace listType = zalvort::input::listType;
using platform::Beep;
using platform::ui::FormResult;
using platform::ui::MessageKind;

namespace {

std::string upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

bool digitsOnly(std::string_view text) {
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

std::string_view trimRightKeepOne(std::string_view s) {
    while (s.size() > 1 && s.back() == ' ') s.remove_suffix(1);
    return s;
}

bool intelligentMail(const TextList& prefs) {
    return prefs.at(1) == "0";
}

// The records the street guess reads, at most.
constexpr std::size_t streetSamples = 100;

}  // namespace

std::string addressListMessage::barcodeFieldTooShort(int width) {
    return "The field you chose for barcodes is too short. It must be able to hold at least " +
           std::to_string(width) + " characters.";
}

std::string addressListMessage::serialFieldTooShort(int width) {
    return "The field you chose for serial numbers is too short. It must be able to hold at "
           "least " +
           std::to_string(width) + " characters.";
}

std::string addressListMessage::memoField(const std::string& name) {
    return "The field " + name +
           " is a memo field: Lumatag cannot read its text, which dBase keeps in the memo file "
           "beside the list, so it would barcode the place of each text instead. Copy the field "
           "into a character field of the list and choose that one.";
}

std::string addressListMessage::couldNotRead(const std::string& path) {
    if (std::string missing = zalvort::input::missingListMessage(path); !missing.empty())
        return missing;
    return "Lumatag could not read " + fs::path(path).filename().string() +
           ". The file may be in use by another application.";
}

std::string detectListFormat(const fs::path& path, platform::ui::Ui& ui) {
    return zalvort::input::detectAsciiFormat(path, ui, "Lumatag");
}

int checkFieldCount(const fs::path& path, std::string_view type, platform::ui::Ui& ui) {
    auto lines = platform::tables::readFirstLines(path, 2);
    if (lines.empty()) lines.emplace_back();
    // A list without a header line whose only line is an address is a list
    // of one address: no second line can disagree with its fields.
    if (lines.size() == 1 && !lines[0].empty() && !zalvort::input::hasHeaderLine(type))
        return zalvort::input::fieldsInLine(type, lines[0]);
    return zalvort::input::countFields(
        type, lines[0], lines.size() > 1 ? std::optional<std::string_view>(lines[1]) : std::nullopt,
        path, ui, "Lumatag");
}

std::string listTypeByExtension(const fs::path& path) {
    const std::string ext = upper(path.extension().string());
    if (ext == ".DBF" || ext == ".DBT") return std::string(listType::dbase);
    if (ext == ".MDB") return std::string(listType::access);
    if (ext == ".XLS" || ext == ".XLSX") return std::string(listType::excel);
    if (ext == ".ACCDB") return std::string(listType::access2007);
    return "";
}

void guessFromNames(const std::vector<std::string>& rawNames, FieldRoles& roles) {
    std::vector<std::string> names;
    names.reserve(rawNames.size());
    for (const auto& n : rawNames) names.push_back(upper(n));
    auto apply = [&](std::initializer_list<std::string_view> list, Role role) {
        for (std::size_t i = 0; i < names.size(); ++i)
            for (auto name : list)
                if (names[i] == name) roles[role] = static_cast<int>(i);
    };
    apply({"ZIP4"}, Role::zip4);
    // The +4 in the other spellings lists give it ("ZIP_4", "Zip-4", "PLUS
    // 4", "+4"); "ZIP+4" names the whole ZIP code.
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::string letters, written;  // letters and digits; everything but blanks
        for (char c : names[i]) {
            if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) letters += c;
            if (c != ' ') written += c;
        }
        if (written != "ZIP+4" && (letters == "ZIP4" || letters == "PLUS4" || written == "+4"))
            roles[Role::zip4] = static_cast<int>(i);
    }
    apply({"ZIP+4"}, Role::zip9);
    apply({"ZIP5"}, Role::zip5);
    apply({"OWNERZIP", "TAXPAYERZIP"}, Role::zip9);
    apply({"ZIP", "ZIPCODE", "ZIP CODE", "ZIP_CODE"},
          roles[Role::zip4] >= 0 ? Role::zip5 : Role::zip9);
    apply({"ADDR1", "ADDRESS", "ADDRESS1", "TAXPAYERADDR1", "STREETNO"}, Role::address);
    apply({"USER5", "BARCODE"}, Role::barcode);
    apply({"DELIVERY POINT", "DELIVERY PT", "DELIVERY PT.", "DELVPOINT", "DELVPT", "DEL POINT",
           "DEL PT", "DEL. POINT", "DEL. PT.", "DP", "OWNERDELIVERYPT"},
          Role::dp);
    apply({"OEL", "ENDORSEMENT", "USER9"}, Role::OEL);
    apply({"SERIAL"}, Role::serial);
}

bool zipAnswered(const FieldRoles& r) {
    return (r[Role::zip5] >= 0 && r[Role::zip4] >= 0) || r[Role::zip9] >= 0;
}

bool placeAnswered(const FieldRoles& r) {
    return r[Role::address] >= 0 || r[Role::dp] >= 0;
}

bool namesSuffice(const FieldRoles& r, const TextList& prefs) {
    const bool barcode = r[Role::barcode] >= 0 || prefs.at(2) != "0";
    const bool serial = r[Role::serial] >= 0 || prefs.at(1) != "0" || prefs.at(19) == "2";
    return zipAnswered(r) && placeAnswered(r) && barcode && serial;
}

FieldRoles sampleCandidates(const std::vector<std::string>& sample, const TextList& prefs) {
    const bool imb = intelligentMail(prefs);
    const bool nineDigitId = prefs.at(9).size() == 9;
    FieldRoles c;
    auto take = [&](Role role, int field, bool passes) {
        c[role] = field;
        if (!passes) c[role] = -1;
    };
    for (std::size_t f = 0; f < sample.size(); ++f) {
        const int field = static_cast<int>(f);
        const std::string_view v = trimRightKeepOne(sample[f]);
        switch (v.size()) {
            case 2:
            case 3:
                if (c[Role::dp] < 0) take(Role::dp, field, digitsOnly(v));
                break;
            case 4:
                if (c[Role::zip4] < 0 && c[Role::zip9] < 0) take(Role::zip4, field, digitsOnly(v));
                break;
            case 5:
                if (c[Role::zip5] < 0 && c[Role::zip9] < 0) take(Role::zip5, field, digitsOnly(v));
                break;
            case 6:
                if (imb && nineDigitId && c[Role::serial] < 0)
                    take(Role::serial, field, digitsOnly(v));
                break;
            case 9:
                if (c[Role::zip9] < 0) take(Role::zip9, field, digitsOnly(v));
                break;
            case 10:
                if (c[Role::zip9] < 0)
                    take(Role::zip9, field,
                         digitsOnly(v.substr(0, 5)) && v[5] == '-' && digitsOnly(v.substr(6)));
                break;
            case 14:
                if (!imb && c[Role::barcode] < 0)
                    take(Role::barcode, field, digitsOnly(v.substr(1, 12)));
                break;
            case 65:
                if (imb && c[Role::barcode] < 0)
                    take(Role::barcode, field,
                         v.find_first_not_of("ADTFadtf") == std::string_view::npos);
                break;
            default:
                break;
        }
        if ((v.size() == 9 || v.size() == 10) && c[Role::zip9] >= 0)
            c[Role::zip5] = c[Role::zip4] = -1;
        if (imb && c[Role::OEL] < 0 && v.starts_with("**")) c[Role::OEL] = field;
    }
    return c;
}

namespace {

std::string_view firstWordOf(std::string_view line) {
    return line.substr(0, line.find(' '));
}

// The value as the street rules read it: upper case, without blanks around,
// tabs as blanks.
std::string addressLineOf(std::string_view value) {
    std::string line = upper(std::string(platform::text::trimmed(value)));
    for (char& c : line)
        if (c == '\t') c = ' ';
    return line;
}

// The same, kept on the stack at the lengths addresses have: the rules read
// every line of every record.
class RuleLine {
  public:
    explicit RuleLine(std::string_view value) {
        value = platform::text::trimmed(value);
        char* out = small_.data();
        if (value.size() > small_.size()) {
            large_.resize(value.size());
            out = large_.data();
        }
        for (std::size_t i = 0; i < value.size(); ++i) {
            char c = value[i];
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            out[i] = c == '\t' ? ' ' : c;
        }
        line_ = std::string_view(out, value.size());
    }
    RuleLine(const RuleLine&) = delete;
    RuleLine& operator=(const RuleLine&) = delete;
    std::string_view view() const { return line_; }

  private:
    std::array<char, 112> small_;
    std::string large_;
    std::string_view line_;
};

bool isDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}

// Where the first digit of a text stands (a plain loop: a search for any of
// a set of characters looks the set up for every character).
std::size_t firstDigit(std::string_view text) {
    const auto at = std::find_if(text.begin(), text.end(), isDecimalDigit);
    return at == text.end() ? std::string_view::npos : static_cast<std::size_t>(at - text.begin());
}

bool isUpperLetter(char c) {
    return c >= 'A' && c <= 'Z';
}

// The designators a unit may stand by without its number ("REAR", "PH").
constexpr std::string_view designatorsAlone[] = {
    "BASEMENT", "BSMT", "FRONT", "FRNT",      "LOBBY", "LBBY", "LOWER", "LOWR",
    "OFFICE",   "OFC",  "PH",    "PENTHOUSE", "REAR",  "SIDE", "UPPER", "UPPR",
};

// Whether a word is a unit's number or letter: letters, digits and hyphens,
// a digit among them or a single letter ("200", "12B", "B-2", "A"), as a
// word after a designator of a firm's or office's name hardly is ("BANK",
// "DESK", "&").
bool isUnitNumber(std::string_view word) {
    if (word.empty()) return false;
    bool digit = false;
    for (char c : word) {
        if (c >= '0' && c <= '9')
            digit = true;
        else if (!isUpperLetter(c) && c != '-')
            return false;
    }
    return digit || (word.size() == 1 && isUpperLetter(word[0]));
}

// The next blank-separated word of `rest`, taken off it.
std::string_view nextWord(std::string_view& rest) {
    const std::size_t start = std::min(rest.find_first_not_of(' '), rest.size());
    rest.remove_prefix(start);
    const std::size_t end = std::min(rest.find(' '), rest.size());
    const std::string_view word = rest.substr(0, end);
    rest.remove_prefix(end);
    return word;
}

// A word of a unit line without the comma or point that may end it ("BLDG
// 2, STE 300", "SUITE 100.").
std::string_view withoutEndMark(std::string_view word) {
    if (word.size() > 1 && (word.back() == ',' || word.back() == '.')) word.remove_suffix(1);
    return word;
}

// The designator a word of a unit line is or begins with ("APT", "STE" of
// "STE.", "#" of "#12", "APT" of "APT#12"), with the number after its "#";
// no designator where the word is none.
struct DesignatorWord {
    std::string_view designator;
    std::string_view unit;
};

DesignatorWord designatorWord(std::string_view word) {
    DesignatorWord d{word, {}};
    // "#12", "APT#12": the number may follow a "#" without a blank.
    if (const std::size_t hash = word.find('#'); hash != std::string_view::npos) {
        d.designator = hash == 0 ? word.substr(0, 1) : word.substr(0, hash);
        d.unit = word.substr(hash + 1);
    }
    d.designator = withoutEndMark(d.designator);
    if (std::find(unitDesignators.begin(), unitDesignators.end(), d.designator) ==
        unitDesignators.end())
        return {};
    return d;
}

// Takes one unit off the front of an upper-case line: a designator and its
// number ("APT 4", "STE. 200", "SUITE #200", "# 12", "APT NO. 5"), or a
// designator that needs none ("REAR") at the end of the line. False where
// the words there are no unit.
bool takeUnit(std::string_view& rest) {
    const DesignatorWord d = designatorWord(nextWord(rest));
    if (d.designator.empty()) return false;
    if (!d.unit.empty()) return isUnitNumber(withoutEndMark(d.unit));
    std::string_view after = rest;
    std::string_view unit = nextWord(after);
    // "APT NO. 5", "STE # 200": the number comes after.
    if (unit == "NO" || unit == "NO." || unit == "#") unit = nextWord(after);
    if (unit.size() > 1 && unit.front() == '#') unit.remove_prefix(1);
    if (isUnitNumber(withoutEndMark(unit))) {
        rest = after;
        return true;
    }
    // A designator that needs no number ends the line ("BLDG A REAR"): one
    // before other words names a firm or an addressee ("FRONT OFFICE").
    return rest.find_first_not_of(' ') == std::string_view::npos &&
           std::find(std::begin(designatorsAlone), std::end(designatorsAlone), d.designator) !=
               std::end(designatorsAlone);
}

// Whether an upper-case line, blanks around it aside, holds units alone: one
// ("APT 4", "REAR") or several ("BLDG 2 STE 300", "BLDG 2, STE 300"). A
// word that is no unit makes it a firm's or addressee's line ("KEY BANK",
// "PIER 1 IMPORTS", "FRONT DESK").
bool isUpperUnitLine(std::string_view line) {
    std::string_view rest = line;
    do {
        if (!takeUnit(rest)) return false;
    } while (rest.find_first_not_of(' ') != std::string_view::npos);
    return true;
}

}  // namespace

bool isUnitLine(std::string_view value) {
    return isUpperUnitLine(RuleLine(value).view());
}

namespace {

// Whether the first word of an (upper-case) address line is a house number:
// it holds a digit, and is neither an ordinal ("1ST NATIONAL BANK", "21ST
// CENTURY") nor a name written with one ("7-ELEVEN"), which has a run of
// three letters no house number has ("N1234", "123A" and "12-B" have one).
bool beginsWithHouseNumber(std::string_view line) {
    std::string_view word = firstWordOf(line);
    while (!word.empty() && (word.back() == ',' || word.back() == '.')) word.remove_suffix(1);
    if (firstDigit(word) == std::string_view::npos) return false;
    if (word.size() >= 3 && word[word.size() - 3] >= '0' && word[word.size() - 3] <= '9')
        for (std::string_view ordinal : {"ST", "ND", "RD", "TH"})
            if (word.ends_with(ordinal)) return false;
    std::size_t letters = 0;
    for (char c : word) {
        letters = isUpperLetter(c) ? letters + 1 : 0;
        if (letters >= 3) return false;
    }
    return true;
}

}  // namespace

bool isCareOfLine(std::string_view value) {
    const RuleLine rule(value);
    const std::string_view line = rule.view();
    for (std::string_view start : {"C/O", "%", "CARE OF ", "ATTN", "ATTENTION "})
        if (line.starts_with(start)) return true;
    return line == "CARE OF" || line == "ATTENTION";
}

namespace {

// The names a box goes by, written without their points and blanks
// ("P.O.B. 12" is POB 12), and those of the routes that hold one.
constexpr std::string_view boxNames[] = {
    "POBOX",   "POSTOFFICEBOX", "POB",    "BOX",        "BX",       "DRAWER",
    "LOCKBOX", "CALLERBOX",     "CALLER", "FIRMCALLER", "APARTADO", "BIN",
};
constexpr std::string_view routeNames[] = {
    "RR", "RT", "RTE", "ROUTE", "RFD", "STARROUTE", "STARRT", "STARRTE", "HC", "HCR",
};

bool isNamed(std::string_view letters, std::span<const std::string_view> names) {
    return std::find(names.begin(), names.end(), letters) != names.end();
}

// Whether an (upper-case) address line is a box or route line: a box in the
// spellings offices use, before its number ("PO BOX 12", "P.O.BOX 81",
// "POB 7", "DRAWER 9", "CALLER BOX 3"), or a route with its box ("RT 1 BOX
// 5", "STAR ROUTE BOX 5").
bool isBoxLine(std::string_view line) {
    if (isBoxOrRouteLine(line)) return true;
    const std::size_t number = firstDigit(line);
    // The letters before the number, points, blanks and "#" aside.
    std::array<char, 16> buffer{};
    std::size_t count = 0;
    for (char c : line.substr(0, number))
        if (isUpperLetter(c)) {
            if (count == buffer.size()) return false;
            buffer[count++] = c;
        } else if (c != '.' && c != ' ' && c != '#') {
            return false;
        }
    const std::string_view letters(buffer.data(), count);
    if (letters == "POBOX" || letters == "POSTOFFICEBOX") return true;
    if (number == std::string_view::npos) return false;
    if (isNamed(letters, boxNames)) return true;
    if (letters.ends_with("BOX") && isNamed(letters.substr(0, count - 3), routeNames)) return true;
    if (!isNamed(letters, routeNames)) return false;
    // The route's number, then its box: "RT 1 BOX 5".
    const std::size_t box = line.find(" BOX", number);
    if (box == std::string_view::npos) return false;
    const std::size_t boxNumber = line.find_first_not_of(" .#", box + 4);
    return boxNumber != std::string_view::npos && boxNumber > box + 4 && line[boxNumber] >= '0' &&
           line[boxNumber] <= '9';
}

}  // namespace

namespace {

// isStreetLine of an upper-case line without blanks around.
bool isUpperStreetLine(std::string_view line) {
    // A number alone (a customer number, a telephone number) is no street:
    // the street has a name after its house number.
    if (line.find(' ') == std::string_view::npos ||
        std::none_of(line.begin(), line.end(), isUpperLetter))
        return false;
    // A unit line of more than one word begins with its designator, which
    // holds no digit: no unit line begins with a house number.
    if (beginsWithHouseNumber(line)) return true;
    return !isUpperUnitLine(line) && isBoxLine(line) && firstDigit(line) != std::string_view::npos;
}

}  // namespace

bool isStreetLine(std::string_view value) {
    return isUpperStreetLine(RuleLine(value).view());
}

namespace {

bool playsARole(const FieldRoles& roles, std::size_t field) {
    return std::find(roles.columns.begin(), roles.columns.end(), static_cast<int>(field)) !=
           roles.columns.end();
}

// Where the ZIP code begins: the address lines and the city come before it.
std::size_t zipStart(std::size_t fields, const FieldRoles& roles, int after = -1) {
    std::size_t end = fields;
    for (Role zip : {Role::zip9, Role::zip5, Role::zip4})
        if (roles[zip] > after) end = std::min(end, static_cast<std::size_t>(roles[zip]));
    return end;
}

}  // namespace

int streetAddressField(const std::vector<std::vector<std::string>>& records,
                       const FieldRoles& roles) {
    // The street comes before the ZIP code; a city or note after it may hold
    // anything.
    std::size_t end = 0;
    for (const auto& record : records) end = std::max(end, record.size());
    end = zipStart(end, roles);
    // Streets are counted once each: a town's name that begins with a number
    // ("29 PALMS") looks like a street, but the city field of a list of one
    // town holds it on every record.
    std::vector<std::set<std::string>> streetLines(end);
    std::vector<std::size_t> longer(end);
    for (const auto& record : records)
        for (std::size_t f = 0; f < end && f < record.size(); ++f) {
            if (isStreetLine(record[f]))
                streetLines[f].insert(addressLineOf(record[f]));
            else if (platform::text::trimmed(record[f]).size() > 2 && !isUnitLine(record[f]))
                ++longer[f];
        }
    std::vector<std::size_t> streets(end);
    for (std::size_t f = 0; f < end; ++f) streets[f] = streetLines[f].size();
    // The field with the most streets; of two with as many, the first, as a
    // second line holding a box comes after the street line.
    int best = -1;
    for (std::size_t f = 0; f < end; ++f)
        if (!playsARole(roles, f) && streets[f] > 0 &&
            (best < 0 || streets[f] > streets[static_cast<std::size_t>(best)]))
            best = static_cast<int>(f);
    if (best >= 0) return best;
    // Without a house number, box or route anywhere, only a list of a single
    // field of text before its ZIP code tells where the address is.
    int only = -1;
    for (std::size_t f = 0; f < end; ++f) {
        if (playsARole(roles, f) || longer[f] == 0) continue;
        if (only >= 0) return -1;
        only = static_cast<int>(f);
    }
    return only;
}

namespace {

// A field name as the address lines are told by: its letters and digits in
// upper case, the number at its end apart ("Address Line 2" is ADDRESSLINE
// and 2; "ADDRESS" is ADDRESS and 0).
struct LineName {
    std::string stem;
    int number = 0;
};

LineName lineNameOf(std::string_view name) {
    std::string text;
    for (char c : name) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (isUpperLetter(c) || (c >= '0' && c <= '9')) text += c;
    }
    std::size_t digits = text.size();
    while (digits > 0 && text[digits - 1] >= '0' && text[digits - 1] <= '9') --digits;
    LineName line{text.substr(0, digits), 0};
    // A number too long for a line number is none.
    if (text.size() - digits <= 2)
        line.number = static_cast<int>(platform::text::parseIntOr(text.substr(digits), 0));
    return line;
}

// The names a further address line goes by, its number aside.
constexpr std::string_view addressLineStems[] = {
    "ADDRESS",         "ADDR",           "ADD",         "ADR",
    "STREET",          "ADDRESSLINE",    "ADDRLINE",    "STREETADDRESS",
    "STREETLINE",      "MAILINGADDRESS", "MAILADDRESS", "MAILADDR",
    "DELIVERYADDRESS", "TAXPAYERADDR",   "OWNERADDR",   "OWNERADDRESS",
};

}  // namespace

std::vector<int> addressLinesByNames(const std::vector<std::string>& names,
                                     const FieldRoles& roles) {
    const int address = roles[Role::address];
    if (address < 0) return {};
    std::vector<int> lines{address};
    if (static_cast<std::size_t>(address) >= names.size()) return lines;
    const LineName first = lineNameOf(names[static_cast<std::size_t>(address)]);
    for (std::size_t f = static_cast<std::size_t>(address) + 1; f < names.size(); ++f) {
        if (playsARole(roles, f)) continue;
        const LineName line = lineNameOf(names[f]);
        const bool kin = line.stem == first.stem ||
                         std::find(std::begin(addressLineStems), std::end(addressLineStems),
                                   line.stem) != std::end(addressLineStems);
        if (kin && line.number >= 2 && line.number > first.number)
            lines.push_back(static_cast<int>(f));
    }
    return lines;
}

int addressByLineNames(const std::vector<std::string>& names, const FieldRoles& roles,
                       const std::vector<std::vector<std::string>>& records) {
    for (std::size_t f = 0; f < names.size(); ++f) {
        const LineName name = lineNameOf(names[f]);
        if (name.number > 1 || playsARole(roles, f) ||
            std::find(std::begin(addressLineStems), std::end(addressLineStems), name.stem) ==
                std::end(addressLineStems))
            continue;
        FieldRoles named = roles;
        named[Role::address] = static_cast<int>(f);
        const std::vector<int> lines = addressLinesByNames(names, named);
        std::size_t filled = 0, streets = 0;
        for (const auto& record : records) {
            bool any = false, street = false;
            for (int line : lines) {
                const auto at = static_cast<std::size_t>(line);
                if (at >= record.size() || platform::text::trimmed(record[at]).empty()) continue;
                any = true;
                street = street || isStreetLine(record[at]);
            }
            filled += any;
            streets += street;
        }
        if (streets * 2 > filled) return static_cast<int>(f);
    }
    return -1;
}

std::vector<int> addressLinesByValues(const std::vector<std::vector<std::string>>& records,
                                      const FieldRoles& roles) {
    const int address = roles[Role::address];
    if (address < 0) return {};
    std::size_t fields = 0;
    for (const auto& record : records) fields = std::max(fields, record.size());
    const std::size_t end = zipStart(fields, roles, address);
    // A state's two letters, or nothing on any record: no city.
    auto stateOrEmpty = [&](std::size_t f) {
        for (const auto& record : records) {
            const std::string v =
                upper(std::string(f < record.size() ? platform::text::trimmed(record[f]) : ""));
            if (!v.empty() && !(v.size() == 2 && isUpperLetter(v[0]) && isUpperLetter(v[1])))
                return false;
        }
        return true;
    };
    // The city is the last field before the ZIP code, a state aside, whatever
    // it holds ("29 PALMS" is a city there): the lines of the address stand
    // between the address field and it.
    std::size_t city = end;
    for (std::size_t f = end; f-- > static_cast<std::size_t>(address) + 1;) {
        if (playsARole(roles, f) || stateOrEmpty(f)) continue;
        city = f;
        break;
    }
    // A county, a country or a telephone number may stand between the city
    // and the ZIP code: the city is then the first field after the address
    // that most records fill, mostly with a town's name: what no address
    // line holds ("SPRINGFIELD"), or a street-like name that other records
    // hold too ("29 PALMS"), as a town's name repeats down a list and a
    // street line hardly ever does (half will do where every record fills
    // it). A further address line is empty on most records, or holds mostly
    // street, box, route, unit and C/O lines ("STE 100", with a "2ND FLOOR"
    // among them).
    auto isCity = [&](std::size_t f) {
        std::size_t filled = 0, plain = 0;
        std::map<std::string, std::size_t> streetLike;
        for (const auto& record : records) {
            const std::string v = f < record.size() ? addressLineOf(record[f]) : std::string();
            if (v.empty()) continue;
            ++filled;
            if (isBoxLine(v) || isUnitLine(v) || isCareOfLine(v)) continue;
            if (isStreetLine(v))
                ++streetLike[v];
            else
                ++plain;
        }
        std::size_t towns = plain;
        for (const auto& [name, count] : streetLike)
            if (count > 1) towns += count;
        if (filled * 2 < records.size()) return false;
        return towns * 2 > filled || (towns * 2 == filled && filled == records.size());
    };
    for (std::size_t f = static_cast<std::size_t>(address) + 1; f < city; ++f)
        if (!playsARole(roles, f) && isCity(f)) {
            city = f;
            break;
        }
    std::vector<int> lines{address};
    for (std::size_t f = static_cast<std::size_t>(address) + 1; f < city; ++f)
        if (!playsARole(roles, f)) lines.push_back(static_cast<int>(f));
    return lines;
}

int firstAddressLine(const std::vector<std::vector<std::string>>& records, const FieldRoles& roles,
                     const std::vector<std::string>& names) {
    const int street = roles[Role::address];
    auto reaches = [&](int from) {
        FieldRoles lines = roles;
        lines[Role::address] = from;
        const std::vector<int> read = names.empty() ? addressLinesByValues(records, lines)
                                                    : addressLinesByNames(names, lines);
        return std::find(read.begin(), read.end(), street) != read.end();
    };
    auto holdsStreets = [&](std::size_t field) {
        return std::any_of(records.begin(), records.end(), [&](const auto& record) {
            return field < record.size() && isStreetLine(record[field]);
        });
    };
    int first = street;
    for (int f = street - 1; f >= 0; --f) {
        const auto field = static_cast<std::size_t>(f);
        if (playsARole(roles, field) || !holdsStreets(field)) break;
        if (reaches(f)) first = f;
    }
    return first;
}

std::vector<int> addressLineFields(const AddressList& list, const FieldRoles& roles) {
    if (roles[Role::address] < 0 || !list.source) return {};
    if (listHasFieldNames(list, roles))
        return addressLinesByNames(
            list.fieldNames.empty() ? list.source->fieldNames() : list.fieldNames, roles);
    std::vector<std::vector<std::string>> samples;
    for (const std::size_t r : platform::tables::sampleRecords(*list.source, streetSamples)) {
        samples.emplace_back();
        list.source->readFields(r, static_cast<std::size_t>(std::max(list.fields, 0)),
                                samples.back());
    }
    return addressLinesByValues(samples, roles);
}

namespace {

// Whether an (upper-case) line begins with a unit designator: a unit line,
// or a firm's or office's line named with one ("OFFICE OF ADMISSIONS", "KEY
// BANK"), neither of them a line to deliver to.
bool beginsWithDesignator(std::string_view line) {
    std::string_view rest = line;
    std::string_view word = nextWord(rest);
    if (const std::size_t hash = word.find('#'); hash != std::string_view::npos)
        word = word.substr(0, std::max<std::size_t>(hash, 1));
    if (word.size() > 1 && word.back() == '.') word.remove_suffix(1);
    return std::find(unitDesignators.begin(), unitDesignators.end(), word) != unitDesignators.end();
}

}  // namespace

std::string deliveryLine(const std::vector<std::string>& fields, std::span<const int> lines) {
    auto valueOf = [&](int field) -> std::string_view {
        if (field < 0 || static_cast<std::size_t>(field) >= fields.size()) return {};
        return fields[static_cast<std::size_t>(field)];
    };
    if (lines.empty()) return "";
    // The record's lines that hold anything, top to bottom: a value of
    // several lines (a workbook cell, a memo) gives each of them. The list
    // is kept from record to record: a road reads the lines of every record.
    thread_local std::vector<std::string_view> held;
    held.clear();
    auto isLineEnd = [](char c) { return c == '\r' || c == '\n'; };
    for (int field : lines) {
        std::string_view rest = valueOf(field);
        while (!rest.empty()) {
            const auto end = static_cast<std::size_t>(
                std::find_if(rest.begin(), rest.end(), isLineEnd) - rest.begin());
            if (!platform::text::trimmed(rest.substr(0, end)).empty())
                held.push_back(rest.substr(0, end));
            rest.remove_prefix(end);
            if (rest.starts_with("\r\n"))
                rest.remove_prefix(2);
            else if (!rest.empty())
                rest.remove_prefix(1);
        }
    }
    // USPS reads an address from the bottom: the line nearest the city with a
    // house number, box or route is where the piece is delivered; without
    // one, the line nearest the city that names no one to deliver to
    // ("ONE MAIN ST" under a firm's name).
    std::size_t at = held.size();
    while (at > 0 && !isStreetLine(held[at - 1])) --at;
    if (at == 0) {
        at = held.size();
        while (at > 0 &&
               (beginsWithDesignator(RuleLine(held[at - 1]).view()) || isCareOfLine(held[at - 1])))
            --at;
    }
    // None: the address field as it stands, as a list of one address line
    // gives it, its lines one after the other.
    if (at == 0) {
        std::string value(valueOf(lines[0]));
        std::replace_if(value.begin(), value.end(), isLineEnd, ' ');
        return value;
    }
    const std::string_view street = held[--at];
    std::string line(street.substr(0, street.find_last_not_of(' ') + 1));
    // The units on lines of their own right above and below a street line
    // without one are the street's, in their order: "BLDG A" and "STE 300"
    // under "12 MAIN ST" are delivered as "12 MAIN ST BLDG A STE 300".
    std::size_t top = at;
    while (top > 0 && isUnitLine(held[top - 1])) --top;
    std::size_t bottom = at + 1;
    while (bottom < held.size() && isUnitLine(held[bottom])) ++bottom;
    if (bottom - top == 1) return line;
    const RuleLine upperLine(line);
    if (isBoxLine(upperLine.view()) || !firstUnitNumber(upperLine.view()).empty()) return line;
    for (std::size_t unit = top; unit < bottom; ++unit)
        if (unit != at) line += " " + std::string(platform::text::trimmed(held[unit]));
    return line;
}

void guessFromValues(const std::vector<std::vector<std::string>>& samples, const TextList& prefs,
                     bool barList, FieldRoles& roles) {
    std::array<FieldRoles, 3> c;
    for (std::size_t i = 0; i < 3; ++i)
        if (i < samples.size()) c[i] = sampleCandidates(samples[i], prefs);
    const bool imb = intelligentMail(prefs);
    // What the names answer the values never change: a field named for the
    // whole ZIP code, or for its first five and its +4, tells where the ZIP
    // code is, and a named address or delivery point where the piece goes.
    // An age, a class year or a store number beside them is no +4 and no
    // delivery point.
    const bool zipNamed = zipAnswered(roles);
    const bool placeNamed = placeAnswered(roles);
    for (Role role : allRoles) {
        if (roles[role] >= 0 || role == Role::address) continue;
        if (!imb && (role == Role::OEL || role == Role::serial)) continue;
        if (zipNamed && (role == Role::zip5 || role == Role::zip4 || role == Role::zip9)) continue;
        if (placeNamed && role == Role::dp) continue;
        roles[role] = zalvort::input::majorityOfThree(c[0][role], c[1][role], c[2][role]);
    }
    // A bar list never takes its address from values.
    if (!placeNamed && !barList) roles[Role::address] = streetAddressField(samples, roles);
}

void adjustBeforeDialog(FieldRoles& roles) {
    if (roles[Role::dp] >= 0) roles[Role::address] = -1;
    if (roles[Role::zip5] >= 0 && roles[Role::zip4] >= 0)
        roles[Role::zip9] = -1;
    else
        roles[Role::zip5] = roles[Role::zip4] = -1;
}

namespace {

std::span<const Role> transferRoles(bool intelligent) {
    if (intelligent) return TVerifyIMBDlog::lines;
    return TVerifyDlog::lines;
}

}  // namespace

TextList fieldTransferRecord(const AddressList& list, const FieldRoles& roles, bool intelligent) {
    TextList record("fieldTransferRecord");
    record.add(list.listFileType);
    record.add(list.listFileName);
    record.add(std::to_string(list.records));
    record.add(std::to_string(list.fields));
    for (Role role : transferRoles(intelligent)) record.add(std::to_string(roles[role]));
    return record;
}

FieldRoles readTransferRoles(const TextList& record, bool intelligent) {
    FieldRoles roles;
    const auto lines = transferRoles(intelligent);
    for (std::size_t i = 0; i < lines.size(); ++i)
        roles[lines[i]] = 4 + i < record.count()
                              ? static_cast<int>(platform::text::parseIntOr(record.at(4 + i), -1))
                              : -1;
    return roles;
}

namespace {

// The width a written field must have, or 0 when the list's fields have none
// that could be too short.
int fieldWidth(const AddressList& list, int field) {
    const auto f = static_cast<std::size_t>(field);
    if (list.listFileType == listType::dbase)
        return f < list.dbfFieldWidths.size() ? list.dbfFieldWidths[f] : 0;
    if (list.listFileType == listType::access)
        return f < list.accessTextWidths.size() ? list.accessTextWidths[f] : 0;
    return 0;
}

bool fixedWidths(const AddressList& list) {
    return list.listFileType == listType::dbase ||
           (list.listFileType == listType::access && !list.accessTextWidths.empty());
}

// What a list without a field for the barcodes, or for the serial numbers
// the program writes, is to be given: a column the name guess takes, wide
// enough where fields have widths.
std::string addColumnsHint(const AddressList& list, int barcodeWidth, int serialWidth) {
    const bool dbase = list.listFileType == listType::dbase;
    auto field = [&](bool first, std::string_view name, int width) {
        std::string text = first ? (dbase ? "a character field" : "a column") : "one";
        text += " named " + std::string(name);
        if (dbase) text += " of at least " + std::to_string(width) + " characters";
        return text;
    };
    std::string text = " If the list has no field for them, add to it ";
    if (barcodeWidth > 0) text += field(true, "Barcode", barcodeWidth);
    if (barcodeWidth > 0 && serialWidth > 0)
        text += " and " + field(false, "Serial", serialWidth) + " for the mailpiece serial numbers";
    else if (serialWidth > 0)
        text += field(true, "Serial", serialWidth);
    return text + ", then start Lumatag on it again.";
}

// Whether the whole-ZIP field holds ZIP codes without their +4 on the list's
// first records, read as the barcodes read them: five digits on some, a
// ZIP+4 on none. No barcode is made of them; the person must name the field
// of the +4.
bool wholeZipWithoutPlus4(const AddressList& list, const FieldRoles& roles) {
    const int zip = roles[Role::zip9];
    if (zip < 0 || !list.source) return false;
    const platform::tables::ZipFields zips = zipFieldsOf(roles);
    std::vector<std::string> fields;
    bool fiveDigits = false;
    for (const std::size_t r : platform::tables::sampleRecords(*list.source, streetSamples)) {
        list.source->readFields(r, static_cast<std::size_t>(std::max(list.fields, 0)), fields);
        platform::tables::readZipCells(*list.source, r, zips, fields);
        if (!recordZipText(fields, roles).empty()) return false;
        if (static_cast<std::size_t>(zip) >= fields.size()) continue;
        const std::string_view value =
            platform::text::trimmed(fields[static_cast<std::size_t>(zip)]);
        if (value.size() == 5 && digitsOnly(value)) fiveDigits = true;
    }
    return fiveDigits;
}

}  // namespace

std::vector<RoleFault> checkRoles(const FieldRoles& r, const AddressList& list,
                                  const TextList& prefs) {
    std::vector<RoleFault> faults;
    const bool intoList = prefs.at(2) == "0";
    const bool textList = zalvort::input::isAsciiType(list.listFileType);
    auto fail = [&](std::string message, MessageKind kind) {
        faults.push_back({std::move(message), kind});
    };
    auto tooNarrow = [&](int field, int width) {
        if (!fixedWidths(list)) return false;
        const int has = fieldWidth(list, field);
        return has > 0 && has < width;
    };
    const bool noPlace = r[Role::address] < 0 && r[Role::dp] < 0;
    const bool noZip = (r[Role::zip9] < 0 && (r[Role::zip5] < 0 || r[Role::zip4] < 0)) ||
                       wholeZipWithoutPlus4(list, r);
    // The fields read for the barcode hold their values in the table itself.
    if (std::find(list.dbfMemoFields.begin(), list.dbfMemoFields.end(), true) !=
        list.dbfMemoFields.end()) {
        std::vector<int> read = addressLineFields(list, r);
        for (Role role : {Role::zip9, Role::zip5, Role::zip4, Role::dp, Role::OEL})
            read.push_back(r[role]);
        for (int field : read) {
            const auto f = static_cast<std::size_t>(field);
            if (field >= 0 && f < list.dbfMemoFields.size() && list.dbfMemoFields[f]) {
                fail(addressListMessage::memoField(
                         f < list.fieldList.size() ? list.fieldList[f] : std::to_string(field + 1)),
                     MessageKind::Error);
                return faults;
            }
        }
    }

    if (!intelligentMail(prefs)) {
        if (noPlace) fail(std::string(addressListMessage::needDeliveryPoint), MessageKind::Warning);
        if (faults.empty() && noZip)
            fail(std::string(addressListMessage::needZip), MessageKind::Warning);
        if (faults.empty() && r[Role::barcode] < 0 && intoList && !textList)
            fail(std::string(addressListMessage::needBarcodeField) + addColumnsHint(list, 14, 0),
                 MessageKind::Warning);
        if (faults.empty() && r[Role::barcode] >= 0 && intoList && tooNarrow(r[Role::barcode], 14))
            fail(addressListMessage::barcodeFieldTooShort(14), MessageKind::Warning);
        return faults;
    }

    if (noPlace) fail(std::string(addressListMessage::needDeliveryPoint), MessageKind::Warning);
    if (noZip) fail(std::string(addressListMessage::needZip), MessageKind::Error);
    if (faults.empty() && r[Role::OEL] < 0 && prefs.at(15) == "t")
        fail(std::string(addressListMessage::needOel), MessageKind::Error);
    const bool programNumbers = prefs.at(19) == "0";
    // A serial the program writes has 9 digits after a 6-digit mailer ID and
    // 6 after a 9-digit one; its field must hold all of them.
    const int serialWidth = programNumbers && prefs.at(9).size() == 6 ? 9 : 6;
    const bool serialFieldNeeded = r[Role::serial] < 0 && intoList && programNumbers && !textList;
    if (faults.empty() && r[Role::barcode] < 0 && intoList && !textList)
        fail(std::string(addressListMessage::needBarcodeField) +
                 addColumnsHint(list, 65, serialFieldNeeded ? serialWidth : 0),
             MessageKind::Error);
    if (faults.empty() && r[Role::barcode] >= 0 && intoList && tooNarrow(r[Role::barcode], 65))
        fail(addressListMessage::barcodeFieldTooShort(65), MessageKind::Error);
    if (faults.empty() && serialFieldNeeded)
        fail(
            std::string(addressListMessage::needSerialField) + addColumnsHint(list, 0, serialWidth),
            MessageKind::Error);
    if (faults.empty() && r[Role::serial] >= 0 && intoList &&
        tooNarrow(r[Role::serial], serialWidth))
        fail(addressListMessage::serialFieldTooShort(serialWidth), MessageKind::Error);
    if (faults.empty() && r[Role::serial] < 0 && prefs.at(19) == "1")
        fail(std::string(addressListMessage::needSerialsInFile), MessageKind::Error);
    return faults;
}

namespace {

// What a fault says to a run nobody watches, which has no window to click in.
std::string unattendedText(const std::string& message) {
    if (message == addressListMessage::needOel)
        return std::string(addressListMessage::needOelUnattended);
    if (message == addressListMessage::needSerialsInFile)
        return std::string(addressListMessage::needSerialsInFileUnattended);
    if (message == addressListMessage::needDeliveryPoint)
        return std::string(addressListMessage::needDeliveryPointUnattended);
    return message;
}

// The file: argument 1, else the one the user picks; "" when none.
std::string chooseFile(RoadContext& road) {
    if (road.commandLine.hasArguments()) return road.commandLine.listPath;
    TextList& prefs = road.settings.prefsList;
    platform::ui::FileChoice choice;
    choice.title = "Find the file that holds your mailing list:";
    choice.filter = std::string(listFileFilter);
    if (!prefs.at(21).empty()) choice.folder = fs::path(prefs.at(21)).parent_path().string();
    choice.fileName = "*.*";
    auto chosen = road.ui.chooseOpenFile(choice);
    if (!chosen || chosen->empty() || *chosen == "*.*") return "";
    if (*chosen != prefs.at(21)) {
        prefs.set(21, *chosen);
        road.settings.savePrefs(road.ui, {21});
    }
    return *chosen;
}

void openText(AddressList& list, platform::ui::Ui& ui) {
    list.fields = checkFieldCount(list.listFileName, list.listFileType, ui);
    if (list.fields <= 0) return;
    const bool header = zalvort::input::hasHeaderLine(list.listFileType);
    platform::tables::TextLines lines = platform::tables::TextLines::load(list.listFileName);
    std::unique_ptr<platform::tables::TextRecordSource> text;
    try {
        text = std::make_unique<platform::tables::TextRecordSource>(
            std::move(lines), list.listFileType, static_cast<std::size_t>(list.fields), header);
    } catch (const platform::UserError& e) {
        // The damage the reader found, said of the list.
        throw platform::UserError(
            zalvort::input::unreadableListMessage(list.listFileName, e.what(), "Lumatag"));
    }
    list.records = static_cast<int>(text->recordCount());
    if (header) list.fieldNames = list.fieldList = text->fieldNames();
    list.source = std::move(text);
}

void openDbase(AddressList& list, platform::ui::Ui& ui) {
    auto dbf = std::make_unique<platform::tables::DbaseRecordSource>(fs::path(list.listFileName));
    if (dbf->recordLength() > 10000) {
        ui.message(MessageKind::Error, Beep::None, addressListMessage::recordsTooLong);
        list.listFileType.clear();
        return;
    }
    dbf->checkLayout();
    list.fields = static_cast<int>(dbf->fieldCount());
    list.records = static_cast<int>(dbf->recordCount());
    list.dbfFieldWidths = dbf->fieldWidths();
    for (std::size_t f = 0; f < dbf->fieldCount(); ++f)
        list.dbfMemoFields.push_back(dbf->isMemo(f));
    list.fieldNames = dbf->fieldNames();
    for (std::string name : dbf->descriptorNames()) {
        const auto zero = name.find('\0');
        if (zero != std::string::npos) name.resize(zero);
        list.fieldList.push_back(std::move(name));
    }
    list.source = std::move(dbf);
}

void openWorkbook(AddressList& list, RoadContext& road) {
    const bool excel = list.listFileType == listType::excel;
    // NOWARN names an Access table but not an Excel sheet: its third
    // argument picks no sheet, and a workbook of several shows the picker.
    // Only a workbook of one sheet, read whatever the name, says that it
    // was not the one named.
    const std::string& keyword = road.commandLine.keyword;
    road.picker.sheetNameAfter = "the keyword NOSTOP or IDATA";
    zalvort::input::WorkbookRequest request{
        list.listFileName,
        excel,
        excel ? keyword == "NOSTOP" || keyword == "IDATA" : !keyword.empty(),
        keyword.empty() ? "" : road.commandLine.tableName,
        keyword.empty() ? "" : road.commandLine.accessTableName(),
        "Lumatag",
        addressListMessage::couldNotRead};
    if (!excel) list.listFileType = std::string(listType::access);
    zalvort::input::OpenedWorkbook opened =
        zalvort::input::openWorkbookSource(request, road.ui, road.picker);
    if (!opened.source) return;
    if (excel) {
        list.listSheetName = opened.name;
        list.listSheetIndex = opened.index;
        list.records = static_cast<int>(opened.source->recordCount());
        list.fields = static_cast<int>(opened.source->fieldCount());
        std::vector<std::string> row0;
        if (list.records > 0)
            opened.source->readFields(0, static_cast<std::size_t>(list.fields), row0);
        list.fieldNames = row0;
    } else {
        list.accessTableName = "[" + opened.name + "]";
        list.accessTableIndex = opened.index;
        if (auto* table = dynamic_cast<platform::tables::AccessTable*>(opened.source.get()))
            list.accessTextWidths = table->textWidths();
        list.records = static_cast<int>(opened.source->recordCount());
        list.fields = static_cast<int>(opened.source->fieldCount());
        list.fieldNames = list.fieldList = opened.source->fieldNames();
    }
    list.source = std::move(opened.source);
}

// The sheet or table read, "" for a list that is one file.
std::string sheetOrTableName(const AddressList& list) {
    if (list.listFileType == listType::excel) return list.listSheetName;
    return std::string(zalvort::input::unbracketedTableName(list.accessTableName));
}

// Type and size; false when the road ends here.
bool openList(AddressList& list, RoadContext& road) {
    if (const std::string missing = zalvort::input::missingListMessage(list.listFileName);
        !missing.empty()) {
        road.ui.message(MessageKind::Error, Beep::Exclamation, missing);
        return false;
    }
    platform::ui::CursorScope wait(road.ui, platform::ui::Cursor::Wait);
    // From here until the barcodes are in place no other program writes the
    // list (where its file system can lock), and what is read is what another
    // program left there.
    platform::ui::HeldList held =
        platform::ui::holdList(road.ui, list.listFileName, barcodingHolder());
    if (held.stop) return false;
    list.lock = std::move(held.lock);
    // A box of the reading either ends the road or tells what it found: it
    // waits until the list is let go. A warning the person may act on comes
    // at once (Ui::warnBeforeWork).
    const std::shared_ptr<void> readingBoxes = road.ui.treatBoxesAsDone();
    list.listFileType = listTypeByExtension(list.listFileName);
    try {
        if (list.listFileType.empty())
            list.listFileType = detectListFormat(list.listFileName, road.ui);
        if (zalvort::input::isAsciiType(list.listFileType))
            openText(list, road.ui);
        else if (list.listFileType == listType::dbase)
            openDbase(list, road.ui);
        else if (list.listFileType == listType::access ||
                 list.listFileType == listType::access2007 || list.listFileType == listType::excel)
            openWorkbook(list, road);
    } catch (const platform::UserError& e) {
        // The reader's own account of a file it cannot trust (a dBase layout
        // that does not add up, too many fields) says more than a guess.
        road.ui.setCursor(platform::ui::Cursor::Arrow);
        road.ui.message(MessageKind::Error, Beep::Exclamation, e.what());
        list.records = 0;
        return false;
    } catch (const std::exception& e) {
        road.ui.setCursor(platform::ui::Cursor::Arrow);
        road.ui.message(
            MessageKind::Error, Beep::Exclamation,
            zalvort::input::unreadableListMessage(list.listFileName,
                                                  dynamic_cast<const std::bad_alloc*>(&e)
                                                      ? "It is too large to be read into memory."
                                                      : e.what(),
                                                  "Lumatag"));
        list.records = 0;
        return false;
    }
    if (list.source && list.records <= 0) {
        road.ui.setCursor(platform::ui::Cursor::Arrow);
        road.ui.message(MessageKind::Error, Beep::Exclamation,
                        zalvort::input::noRecordsMessage(list.listFileName, list.listFileType,
                                                         sheetOrTableName(list)));
    }
    return list.source && list.records > 0;
}

// The guessed roles, and what a run without a screen says of the fields of
// the person's the guess left alone.
struct Guess {
    FieldRoles roles;
    std::vector<std::string> leftAlone;
};

Guess guessRoles(const AddressList& list, const TextList& prefs) {
    FieldRoles roles;
    const bool hasNames = !list.fieldNames.empty() && list.listFileType != listType::tab &&
                          list.listFileType != listType::comma;
    if (hasNames) guessFromNames(list.fieldNames, roles);
    if (!namesSuffice(roles, prefs)) {
        // The street is told by more records than the other roles: a sorted
        // list may begin with boxes and routes, and a second address line
        // may be empty on the first few.
        std::vector<std::vector<std::string>> samples(3);
        // A number in a field the names give a ZIP role is seen as the reading
        // takes it: 17 under ZIP4 is the last four 0017, never a delivery point.
        const platform::tables::ZipFields named = zipFieldsOf(roles);
        const std::vector<std::size_t> records =
            platform::tables::sampleRecords(*list.source, streetSamples);
        for (std::size_t i = 0; i < records.size(); ++i) {
            if (i >= samples.size()) samples.emplace_back();
            list.source->readFields(records[i], static_cast<std::size_t>(list.fields), samples[i]);
            platform::tables::readZipCells(*list.source, records[i], named, samples[i]);
        }
        // A list of one address has no second sample to agree with the first:
        // its only record decides.
        if (records.size() < 2) samples[1] = samples[2] = samples[0];
        // An address named as the first of its lines ("Address Line 1",
        // "Street Address") whose lines hold streets on most records answers
        // where the piece goes as ADDRESS does; a column named STREET that
        // holds the street's name without its number does not.
        if (hasNames && roles[Role::address] < 0)
            roles[Role::address] = addressByLineNames(list.fieldNames, roles, samples);
        const bool addressNamed = roles[Role::address] >= 0;
        guessFromValues(samples, prefs, list.listFileType == listType::bar, roles);
        // The records whose street is on a lower line (below a C/O, ATTN or
        // company line) begin the address above the field with the most
        // streets: each record's delivery line is read down from there.
        if (!addressNamed && roles[Role::address] >= 0)
            roles[Role::address] = firstAddressLine(
                samples, roles,
                listHasFieldNames(list, roles) ? list.fieldNames : std::vector<std::string>());
    }
    adjustBeforeDialog(roles);
    std::vector<std::string> leftAlone = keepBarcodeGuessesOfOurs(roles, list, prefs);
    return {roles, std::move(leftAlone)};
}

// The field dialog until its checks pass; the roles to go on with, or nothing.
std::optional<FieldRoles> confirmRoles(AddressList& list, const Guess& guess, RoadContext& road) {
    FieldRoles roles = guess.roles;
    const TextList& prefs = road.settings.prefsList;
    const bool intelligent = intelligentMail(prefs);
    std::unique_ptr<FieldIdentification> dialog;
    if (intelligent)
        dialog = std::make_unique<TVerifyIMBDlog>(*list.source, list.fieldList, prefs);
    else
        dialog = std::make_unique<TVerifyDlog>(*list.source, list.fieldList, prefs);
    dialog->Memo1 = fieldTransferRecord(list, roles, intelligent);
    dialog->askBeforeWritingOver([&](Role role, int field, const FieldRoles& chosen) {
        return mayWriteOverByHand(road.ui, role, field, list, prefs, chosen);
    });
    road.ui.setCursor(platform::ui::Cursor::Arrow);
    const bool noStop = road.commandLine.noStop();
    // The guess never gives a field to fill a field of the person's own
    // data; a run without a screen says which it left alone.
    if (!road.ui.interactive())
        for (const std::string& text : guess.leftAlone)
            road.ui.message(MessageKind::Information, Beep::None, text);
    for (;;) {
        if (!noStop) {
            dialog->FormActivate();
            const FormResult shown = road.ui.run(*dialog);
            dialog->FormClose();
            if (shown == FormResult::Cancel) {
                road.ui.stopped("the " + dialog->title() + " window was cancelled");
                return std::nullopt;
            }
        }
        roles = readTransferRoles(dialog->Memo1, intelligent);
        dialog->markClearedRoles(roles);
        const std::vector<RoleFault> faults = checkRoles(roles, list, prefs);
        const bool unattended = noStop || !road.ui.interactive();
        for (const RoleFault& fault : faults)
            road.ui.message(fault.kind, Beep::None,
                            unattended ? unattendedText(fault.message) : fault.message);
        if (faults.empty()) return roles;
        // Nobody could choose other fields: the same message would come again.
        if (noStop || !road.ui.interactive()) return std::nullopt;
    }
}

}  // namespace

bool openAddressList(RoadContext& road) {
    AddressList list;
    bool done = false;
    list.listFileName = chooseFile(road);
    if (!list.listFileName.empty() && openList(list, road)) {
        const Guess guessed = guessRoles(list, road.settings.prefsList);
        if (auto roles = confirmRoles(list, guessed, road)) done = road.addBarcodes(list, *roles);
    }
    road.ui.setCursor(platform::ui::Cursor::Arrow);
    road.progress.clearPictureArea();
    road.progress.endRoad();
    return done;
}

}  // namespace lumatag::app
