#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Makes realistic mailing lists: addresses spread over the country in
// proportion to the housing units of each ZIP code, most with ZIP+4, some
// without, a few with ZIP codes the program must reject. The same seed always
// gives the same list, byte for byte.
namespace listgen {

struct ZipWeight {
    std::string zip;  // five digits
    std::int64_t housingUnits = 0;
    std::string city;
    std::string state;
};

// Reads data/zip_weights.csv (header "ZIP,HousingUnits,City,State"). Throws
// platform::UserError naming the file and line when it cannot.
std::vector<ZipWeight> loadZipWeights(const std::filesystem::path& csv);
// $ZV_SOURCE_DIR/data/zip_weights.csv when the variable is set, else the one of
// the source tree this was built from.
std::filesystem::path defaultZipWeightsPath();

struct Record {
    std::string name;
    std::string address;
    std::string city;
    std::string state;
    std::string zip;  // "12203-1234", "12203" without ZIP+4, or a malformed code
};

struct Mix {
    int noPlus4PerThousand = 70;  // records with a 5-digit ZIP only
    int badZipPerThousand = 4;    // malformed ZIPs and prefixes without a post office
};

std::vector<Record> makeRecords(const std::vector<ZipWeight>& weights, std::size_t count,
                                std::uint64_t seed, const Mix& mix = {});
// makeRecords over the default weights, read once.
std::vector<Record> makeRecords(std::size_t count, std::uint64_t seed = 1);

enum class Format {
    Comma,  // comma-delimited, no header line; fields holding a comma are quoted
    Tab,    // tab-delimited, no header line
    Bar,    // a header line, every field followed by "|"
    Merge,  // comma-delimited with the header line Name,Address,City,State,Zip
    Dbase,  // dBase III table with SORT, TRAY, GROUP and OEL fields for the sort results
};
std::optional<Format> parseFormat(std::string_view name);  // comma, tab, bar, merge, dbf

// The list as file bytes: text lists with CR LF line ends.
std::string listBytes(const std::vector<Record>& records, Format format);
// Writes the list atomically.
void writeList(const std::vector<Record>& records, Format format,
               const std::filesystem::path& path);

// The widths of the dBase fields, in field order: NAME, ADDRESS, CITY, STATE,
// ZIP, SORT, TRAY, GROUP, OEL.
struct DbaseField {
    std::string_view name;
    int width;
};
const std::vector<DbaseField>& dbaseFields();

}  // namespace listgen
