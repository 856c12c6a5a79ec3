/*
 * Builds reproducible test mailing lists in three steps. loadZipWeights reads ZIP codes with their
 * housing-unit counts, makeRecords draws names, addresses and ZIP codes from them, and listBytes
 * or writeList turns the records into a delimited text list or a dBase table. One Random is passed
 * by reference through every maker, so the order of its draws fixes every byte for a given seed.
 * The parameterless makeRecords caches the default weights in a function-level static.
 */
#include "tools/listgen/list_generator.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <mutex>

#include "platform/text/errors.h"
#include "platform/text/numbers.h"
#include "platform/text/text_list.h"

namespace listgen {

namespace {

// SplitMix64: small, fast and fully specified, so a seed gives the same list
// with every compiler and library (the standard distributions do not).
class Random {
  public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    // Each call advances state_ by a fixed step and mixes the result, so the sequence depends only
    // on the seed and on how many draws came before.
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 <= result < n
    std::uint64_t below(std::uint64_t n) { return next() % n; }
    // Returns true for draws 0 to share-1 out of 1000. A share of 40 is true about 40 times in
    // 1000, a share of 0 or less is never true, and 1000 or more is always true.
    bool perThousand(int share) { return below(1000) < static_cast<std::uint64_t>(share); }
    template <std::size_t N>
    std::string_view pick(const std::array<std::string_view, N>& items) {
        // Every entry is equally likely. Changing a table's size or order changes the list that a
        // given seed produces.
        return items[below(N)];
    }

  private:
    // The whole generator state: two Randoms with the same seed give the same sequence.
    std::uint64_t state_;
};

// The word tables below are read only through Random::pick, so their length is the N of each draw.
constexpr std::array<std::string_view, 64> firstNames = {
    "James",   "Mary",      "Robert",  "Patricia", "John",    "Jennifer", "Michael",  "Linda",
    "David",   "Elizabeth", "William", "Barbara",  "Richard", "Susan",    "Joseph",   "Jessica",
    "Thomas",  "Sarah",     "Charles", "Karen",    "Daniel",  "Lisa",     "Matthew",  "Nancy",
    "Anthony", "Betty",     "Mark",    "Sandra",   "Donald",  "Margaret", "Steven",   "Ashley",
    "Paul",    "Kimberly",  "Andrew",  "Emily",    "Joshua",  "Donna",    "Kenneth",  "Michelle",
    "Kevin",   "Carol",     "Brian",   "Amanda",   "George",  "Melissa",  "Timothy",  "Deborah",
    "Ronald",  "Stephanie", "Jason",   "Rebecca",  "Edward",  "Sharon",   "Jeffrey",  "Laura",
    "Ryan",    "Cynthia",   "Jacob",   "Amy",      "Gary",    "Angela",   "Nicholas", "Maria"};

constexpr std::array<std::string_view, 64> lastNames = {
    "Smith",    "Johnson",   "Williams", "Brown",     "Jones",    "Garcia",   "Miller",
    "Davis",    "Rodriguez", "Martinez", "Hernandez", "Lopez",    "Gonzalez", "Wilson",
    "Anderson", "Thomas",    "Taylor",   "Moore",     "Jackson",  "Martin",   "Lee",
    "Perez",    "Thompson",  "White",    "Harris",    "Sanchez",  "Clark",    "Ramirez",
    "Lewis",    "Robinson",  "Walker",   "Young",     "Allen",    "King",     "Wright",
    "Scott",    "Torres",    "Nguyen",   "Hill",      "Flores",   "Green",    "Adams",
    "Nelson",   "Baker",     "Hall",     "Rivera",    "Campbell", "Mitchell", "Carter",
    "Roberts",  "Gomez",     "Phillips", "Evans",     "Turner",   "Diaz",     "Parker",
    "Cruz",     "Edwards",   "Collins",  "Reyes",     "Stewart",  "Morris",   "Morales",
    "Murphy"};

constexpr std::array<std::string_view, 16> companyWords = {
    "Acme",      "Summit",    "Harbor",   "Keystone",  "Pioneer", "Liberty",
    "Evergreen", "Granite",   "Meridian", "Riverside", "Cedar",   "Beacon",
    "Heritage",  "Northstar", "Bluebird", "Lakeside"};

constexpr std::array<std::string_view, 8> companyKinds = {"Supply",    "Printing",  "Dental Group",
                                                          "Insurance", "Realty",    "Hardware",
                                                          "Church",    "Auto Parts"};

constexpr std::array<std::string_view, 4> companyForms = {"Inc.", "LLC", "Co.", "Corp."};

constexpr std::array<std::string_view, 48> streetNames = {
    "Main",      "Oak",     "Pine",   "Maple",    "Cedar",    "Elm",      "Washington", "Lake",
    "Hill",      "Walnut",  "Park",   "Sunset",   "Lincoln",  "Jackson",  "Church",     "River",
    "Highland",  "Ridge",   "Meadow", "Spring",   "Chestnut", "Franklin", "Willow",     "Forest",
    "Jefferson", "Madison", "Center", "Mill",     "Dogwood",  "Hickory",  "Adams",      "Cherry",
    "Valley",    "Broad",   "School", "Prospect", "Union",    "Laurel",   "Orchard",    "Water",
    "Market",    "Grove",   "Birch",  "Academy",  "Summit",   "Green",    "Railroad",   "Bridge"};

constexpr std::array<std::string_view, 10> streetKinds = {"St", "Ave",  "Rd",  "Dr", "Ln",
                                                          "Ct", "Blvd", "Way", "Pl", "Cir"};

constexpr std::array<std::string_view, 4> units = {"Apt", "Unit", "Ste", "#"};

// Left-pads with zeros to width and never truncates: digits(7, 4) is "0007", while digits(12345,
// 4) stays "12345".
std::string digits(std::uint64_t value, int width) {
    std::string s = std::to_string(value);
    if (static_cast<int>(s.size()) < width)
        s.insert(0, static_cast<std::size_t>(width) - s.size(), '0');
    return s;
}

// About 4% of names are businesses, and half of those get a comma form such as "Acme Supply,
// Inc.". Personal names get a middle initial A to Z one time in four.
std::string makeName(Random& r) {
    if (r.perThousand(40)) {
        std::string name =
            std::string(r.pick(companyWords)) + " " + std::string(r.pick(companyKinds));
        // A business name with a comma makes the comma lists quote it.
        if (r.perThousand(500)) name += ", " + std::string(r.pick(companyForms));
        return name;
    }
    std::string name(r.pick(firstNames));
    if (r.perThousand(250)) name += std::string(" ") + static_cast<char>('A' + r.below(26)) + ".";
    name += " ";
    name += r.pick(lastNames);
    return name;
}

std::string makeAddress(Random& r) {
    // PO boxes take about 3% of addresses and run from 1 to 9999.
    if (r.perThousand(30)) return "PO Box " + std::to_string(1 + r.below(9999));
    // The inner perThousand draw comes before the below draw. House numbers run 1 to 999 seven
    // times in ten, otherwise 1 to 19999.
    std::string address = std::to_string(1 + r.below(r.perThousand(700) ? 999 : 19999)) + " ";
    if (r.perThousand(80)) address += std::string(r.perThousand(500) ? "N " : "S ");
    address += r.pick(streetNames);
    address += " ";
    address += r.pick(streetKinds);
    // About 12% get a unit. In 15% of those it follows a comma, which makes the comma lists quote
    // the address. "#" joins its number directly, as in "#12", and the other unit kinds take a
    // space, as in "Apt 12".
    if (r.perThousand(120)) {
        std::string_view unit = r.pick(units);
        address += r.perThousand(150) ? ", " : " ";
        address += unit;
        if (unit != "#") address += " ";
        address += std::to_string(1 + r.below(400));
    }
    return address;
}

std::string makeBadZip(Random& r, const std::string& zip) {
    // One of four damaged forms, each equally likely. For zip "12203", case 0 gives "1220", case 1
    // gives "1220O", and case 2 gives a code like "00142-0317".
    switch (r.below(4)) {
        case 0:
            return zip.substr(0, 4);  // a digit lost
        case 1:
            return zip.substr(0, 4) + "O";  // a letter for a digit
        case 2:
            return "001" + digits(r.below(100), 2) + "-" +
                   digits(r.below(10000), 4);  // no post office
        default:
            return "";  // no ZIP at all
    }
}

std::string quoteIfNeeded(const std::string& field) {
    // Only fields containing a comma are wrapped in double quotes. Other fields pass through
    // unchanged.
    return field.find(',') == std::string::npos ? field : "\"" + field + "\"";
}

// Comma and Merge both take the default branch. Bar puts "|" after every field including the last,
// so a record reads "a|b|c|d|e|". Every line, header or record, ends with CR LF.
void appendLine(std::string& out, const std::vector<std::string>& fields, Format format) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        switch (format) {
            case Format::Tab:
                if (i) out += '\t';
                out += fields[i];
                break;
            case Format::Bar:
                out += fields[i];
                out += '|';
                break;
            default:
                if (i) out += ',';
                out += quoteIfNeeded(fields[i]);
        }
    }
    out += "\r\n";
}

// Writes value least significant byte first into bytes already present in out: 300 over two bytes
// becomes 0x2C then 0x01.
void putLittleEndian(std::string& out, std::size_t at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Builds a dBase III file in one string: a 32-byte header, one 32-byte descriptor per field, a
// terminator byte, then fixed-length records and a final 0x1A end-of-file byte. With the nine
// fields, recordLength is 1 + 168 = 169 and headerLength is 32 + 288 + 1 = 321.
std::string dbaseTable(const std::vector<Record>& records) {
    const auto& fields = dbaseFields();
    std::size_t recordLength = 1;
    for (const auto& f : fields) recordLength += static_cast<std::size_t>(f.width);
    std::size_t headerLength = 32 + 32 * fields.size() + 1;
    std::string out(headerLength, '\0');
    out[0] = 0x03;
    // A fixed date of last update keeps the bytes the same from run to run.
    out[1] = static_cast<char>(124);
    // Bytes 1 to 3 hold that fixed date. Bytes 4, 8 and 10 take the record count, header length
    // and record length in little-endian order.
    out[2] = 1;
    out[3] = 1;
    putLittleEndian(out, 4, static_cast<std::uint32_t>(records.size()), 4);
    putLittleEndian(out, 8, static_cast<std::uint32_t>(headerLength), 2);
    putLittleEndian(out, 10, static_cast<std::uint32_t>(recordLength), 2);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        std::size_t at = 32 + 32 * i;
        // The name is copied into the zero-filled descriptor, so the zeros after it terminate it.
        // Offset 11 holds the field type ('C' for character) and offset 16 holds its width.
        std::copy(fields[i].name.begin(), fields[i].name.end(),
                  out.begin() + static_cast<std::ptrdiff_t>(at));
        out[at + 11] = 'C';
        out[at + 16] = static_cast<char>(fields[i].width);
    }
    out[headerLength - 1] = 0x0D;
    out.reserve(headerLength + records.size() * recordLength + 1);
    for (const Record& rec : records) {
        const std::string* values[] = {&rec.name, &rec.address, &rec.city, &rec.state, &rec.zip};
        // This leading blank is each record's deletion flag, and it is the extra 1 counted in
        // recordLength.
        out += ' ';
        for (std::size_t i = 0; i < fields.size(); ++i) {
            // Only the first five fields come from the record. SORT, TRAY, GROUP and OEL are
            // written as blanks, and resize pads each value with spaces or cuts it to the field
            // width.
            std::string value = i < 5 ? *values[i] : std::string();
            value.resize(static_cast<std::size_t>(fields[i].width), ' ');
            out += value;
        }
    }
    out += '\x1A';
    return out;
}

}  // namespace

// Line numbers in errors are one-based: fault(i) reports i + 1. The header test only requires the
// first line to start with "ZIP,HousingUnits".
std::vector<ZipWeight> loadZipWeights(const std::filesystem::path& csv) {
    platform::text::TextList lines = platform::text::TextList::load(csv);
    auto fault = [&](std::size_t line, const std::string& what) {
        return platform::UserError("The ZIP code weights " + csv.string() +
                                   " are damaged at line " + std::to_string(line + 1) + ": " +
                                   what + ".");
    };
    if (lines.empty() || lines.at(0).rfind("ZIP,HousingUnits", 0) != 0)
        throw fault(0, "no header line");
    std::vector<ZipWeight> weights;
    weights.reserve(lines.count());
    for (std::size_t i = 1; i < lines.count(); ++i) {
        const std::string& line = lines.at(i);
        // Blank lines are skipped. Any other line must split into exactly four comma-separated
        // cells, so a city or state cannot contain a comma.
        if (line.empty()) continue;
        std::vector<std::string> cells;
        std::size_t start = 0;
        for (;;) {
            std::size_t comma = line.find(',', start);
            cells.push_back(line.substr(start, comma - start));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        if (cells.size() != 4) throw fault(i, "not four fields");
        auto units = platform::text::parseInt(cells[1]);
        // The ZIP must be exactly five digits and the housing units a whole number of 0 or more.
        // Zero is accepted here, and makeRecords never draws such a ZIP.
        if (cells[0].size() != 5 || !platform::text::isDigits(cells[0]) || !units || *units < 0)
            throw fault(i, "no ZIP code and housing units");
        weights.push_back({cells[0], *units, cells[2], cells[3]});
    }
    if (weights.empty()) throw fault(1, "no ZIP codes");
    return weights;
}

// An empty ZV_SOURCE_DIR counts as unset and falls back to the directory compiled in as the
// ZV_SOURCE_DIR macro.
std::filesystem::path defaultZipWeightsPath() {
    const char* source = std::getenv("ZV_SOURCE_DIR");
    std::filesystem::path root =
        source && *source ? std::filesystem::path(source) : std::filesystem::path(ZV_SOURCE_DIR);
    return root / "data" / "zip_weights.csv";
}

std::vector<Record> makeRecords(const std::vector<ZipWeight>& weights, std::size_t count,
                                std::uint64_t seed, const Mix& mix) {
    std::vector<std::int64_t> cumulative;
    cumulative.reserve(weights.size());
    std::int64_t total = 0;
    // Running totals of housing units. Weights 3, 0, 5 give cumulative 3, 3, 8 and total 8.
    for (const ZipWeight& w : weights) cumulative.push_back(total += w.housingUnits);
    if (total <= 0) throw platform::UserError("The ZIP code weights hold no housing units.");

    Random r(seed);
    std::vector<Record> records;
    records.reserve(count);
    for (std::size_t n = 0; n < count; ++n) {
        auto unit = static_cast<std::int64_t>(r.below(static_cast<std::uint64_t>(total)));
        // upper_bound finds the first running total above unit. With cumulative 3, 3, 8, units 0
        // to 2 pick index 0 and units 3 to 7 pick index 2, so each ZIP is drawn in proportion to
        // its units and zero-unit ZIPs are never drawn.
        auto at = std::upper_bound(cumulative.begin(), cumulative.end(), unit) - cumulative.begin();
        const ZipWeight& w = weights[static_cast<std::size_t>(at)];
        Record rec;
        rec.name = makeName(r);
        rec.address = makeAddress(r);
        rec.city = w.city;
        rec.state = w.state;
        // The ZIP+4 suffix runs from 0001 to 9998. The second perThousand draw happens only when
        // no bad ZIP was drawn, so the real share without +4 is slightly below noPlus4PerThousand.
        // Adding, removing or reordering any draw here changes every later record for a seed.
        rec.zip = w.zip + "-" + digits(1 + r.below(9998), 4);
        if (r.perThousand(mix.badZipPerThousand))
            rec.zip = makeBadZip(r, w.zip);
        else if (r.perThousand(mix.noPlus4PerThousand))
            rec.zip = w.zip;
        records.push_back(std::move(rec));
    }
    return records;
}

std::vector<Record> makeRecords(std::size_t count, std::uint64_t seed) {
    static std::once_flag loaded;
    static std::vector<ZipWeight> weights;
    // The weights are read on the first call only. If loading throws, call_once leaves the flag
    // unset, so the next call tries again.
    std::call_once(loaded, [] { weights = loadZipWeights(defaultZipWeightsPath()); });
    return makeRecords(weights, count, seed);
}

std::optional<Format> parseFormat(std::string_view name) {
    std::string lower(name);
    // Only ASCII A to Z are lowered, so "TAB" and "Tab" both match "tab". "dbf" and "dbase" both
    // give Format::Dbase.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    });
    if (lower == "comma") return Format::Comma;
    if (lower == "tab") return Format::Tab;
    if (lower == "bar") return Format::Bar;
    if (lower == "merge") return Format::Merge;
    if (lower == "dbf" || lower == "dbase") return Format::Dbase;
    return std::nullopt;
}

const std::vector<DbaseField>& dbaseFields() {
    static const std::vector<DbaseField> fields = {{"NAME", 40}, {"ADDRESS", 40}, {"CITY", 28},
                                                   {"STATE", 2}, {"ZIP", 10},     {"SORT", 8},
                                                   {"TRAY", 5},  {"GROUP", 5},    {"OEL", 30}};
    return fields;
}

std::string listBytes(const std::vector<Record>& records, Format format) {
    // The dBase table is built whole. The text formats estimate 64 bytes a line for the
    // reservation, and only Merge and Bar get the header line.
    if (format == Format::Dbase) return dbaseTable(records);
    std::string out;
    out.reserve(records.size() * 64 + 64);
    if (format == Format::Merge || format == Format::Bar)
        appendLine(out, {"Name", "Address", "City", "State", "Zip"}, format);
    for (const Record& rec : records)
        appendLine(out, {rec.name, rec.address, rec.city, rec.state, rec.zip}, format);
    return out;
}

void writeList(const std::vector<Record>& records, Format format,
               const std::filesystem::path& path) {
    platform::text::writeFileAtomically(path, listBytes(records, format));
}

}  // namespace listgen
