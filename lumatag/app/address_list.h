#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lumatag/app/barcode_progress.h"
#include "lumatag/app/field_roles.h"
#include "lumatag/app/start_up.h"
#include "platform/tables/record_source.h"
#include "platform/text/list_lock.h"
#include "platform/text/text_list.h"
#include "platform/ui/ui.h"
#include "zalvort/input/table_picker.h"

// Opening the address list: the file, its type, its records and fields, the
// guess of each field's role, the user's confirmation and the checks, before a
// barcode is made.
namespace lumatag::app {

// The kinds of list the open dialog offers. "All Files" shows names without a
// dot too, and Linux names are case-sensitive, so each extension is offered in
// both cases.
inline constexpr std::string_view listFileFilter =
    "All Files (*);;Access (*.mdb *.MDB *.accdb *.ACCDB);;Ascii (*.txt *.TXT *.csv *.CSV);;"
    "dBase (*.dbf *.DBF);;Excel (*.xls *.XLS *.xlsx *.XLSX)";

namespace addressListMessage {
inline constexpr std::string_view recordsTooLong =
    "Sorry, but the records in this file have too many characters for Lumatag to handle.";
inline constexpr std::string_view needDeliveryPoint =
    "Lumatag cannot proceed until you tell it either which field contains the 2-digit delivery "
    "point code (best) or which field contains the street address.";
inline constexpr std::string_view needZip =
    "Lumatag cannot proceed until you tell it which field(s) contains the zip codes. You can "
    "identify either a single field containing 9-digit zip codes, or two fields, one containing "
    "the first 5 digits and the other containing the +4 digits.";
inline constexpr std::string_view needOel =
    "Lumatag cannot proceed until you tell it in which field contains the Optional Endorsement "
    "Lines (OELs). Intelligent Barcodes encode the OELs into the barcodes for flat-sized pieces, "
    "so Lumatag must be able to read the OELs from your file. If you are mailing letter-sized "
    "pieces, or are not using OELs, please click OK, click cancel, start over and turn off the "
    "OEL option when you get to the Intelligent Barcode Setup screen.";
inline constexpr std::string_view needBarcodeField =
    "Lumatag cannot proceed until you tell it in which field the barcodes should be placed.";
inline constexpr std::string_view needSerialField =
    "Lumatag cannot proceed until you tell it in which field the mailpiece serial numbers should "
    "be placed.";
inline constexpr std::string_view needSerialsInFile =
    "Lumatag cannot proceed until you tell it which field contains the mailpiece serial numbers. "
    "If you want Lumatag to create the serial numbers, please click OK, click cancel, start over "
    "and choose that option when you get to the Intelligent Barcode Setup screen.";
// The same two, for a run nobody watches: there is no window to click in.
inline constexpr std::string_view needOelUnattended =
    "Lumatag cannot proceed until you tell it in which field contains the Optional Endorsement "
    "Lines (OELs). Intelligent Barcodes encode the OELs into the barcodes for flat-sized pieces, "
    "so Lumatag must be able to read the OELs from your file. If you are mailing letter-sized "
    "pieces, or are not using OELs, turn off the OEL option in the Intelligent Barcode Setup "
    "step (start Lumatag with a screen, without a keyword) and run it again.";
// Without a screen nobody chose the fields: the guess found neither, and the
// person must name one.
inline constexpr std::string_view needDeliveryPointUnattended =
    "Lumatag cannot tell which field contains the street address (a house number, a box or a "
    "route before the zip code) or the 2-digit delivery point code. Start Lumatag with a screen "
    "and choose the field in the Field Identification window, or call it ADDRESS in the list's "
    "line of field names.";
inline constexpr std::string_view needSerialsInFileUnattended =
    "Lumatag cannot proceed until you tell it which field contains the mailpiece serial numbers. "
    "If you want Lumatag to create the serial numbers, choose that option in the Intelligent "
    "Barcode Setup step (start Lumatag with a screen, without a keyword) and run it again.";
std::string barcodeFieldTooShort(int width);
std::string serialFieldTooShort(int width);
// The refusal of a list another program holds; every other failure to read
// says its own reason.
std::string couldNotRead(const std::string& path);
// A dBase memo field chosen for a role lumatag reads: its bytes are where the
// text stands in the memo file, which lumatag does not read.
std::string memoField(const std::string& name);
}  // namespace addressListMessage

// The list as this run opened it, for the field dialog and the barcode writer.
struct AddressList {
    std::string listFileType;  // "Ascii Tab-Delimited", ..., "dBase", "Access", "Excel"; "" unknown
    std::string listFileName;
    std::string listSheetName;
    int listSheetIndex = -1;
    std::string accessTableName;        // "[" + name + "]"
    int accessTableIndex = -1;          // its position among the user tables
    std::vector<int> dbfFieldWidths;    // dBase: the width of each field
    std::vector<bool> dbfMemoFields;    // dBase: whether each field is a memo
    std::vector<int> accessTextWidths;  // Access: characters of each text column, 0 for others
    std::unique_ptr<platform::tables::RecordSource> source;
    std::vector<std::string> fieldNames;  // what the name guess reads
    std::vector<std::string> fieldList;   // what the dialog shows as the field list
    int records = 0;
    int fields = 0;
    // The hold on the list from its reading until the barcodes are in place.
    std::shared_ptr<platform::text::ListLock> lock = nullptr;
};

// Lumatag as the messages about a held list name it, in a window's box as on
// the terminal.
inline platform::text::ListHolder barcodingHolder() {
    return {"Lumatag", "barcoding", "Barcode it again."};
}

// The type of a text list from its first line, as zalvort tells it: an empty
// file, a blank first line and a line that tells no type are refused, each
// with its warning.
std::string detectListFormat(const std::filesystem::path& path, platform::ui::Ui& ui);
// The fields of a text list from its first two lines, or 0 after the error.
int checkFieldCount(const std::filesystem::path& path, std::string_view listType,
                    platform::ui::Ui& ui);
// The type the extension gives ("Access2007" for .accdb), "" for a text list.
std::string listTypeByExtension(const std::filesystem::path& path);

// The roles the field names give (upper-cased, exact matches, a later match
// winning).
void guessFromNames(const std::vector<std::string>& names, FieldRoles& roles);
// Where the ZIP code is, told by the roles: a whole ZIP field, or the fields
// of its first five and its +4.
bool zipAnswered(const FieldRoles& roles);
// Where the piece goes, told by the roles: an address or delivery point field.
bool placeAnswered(const FieldRoles& roles);
// True when the names told enough for the road not to look at values.
bool namesSuffice(const FieldRoles& roles, const TextList& prefsList);
// The candidates one sample record gives, the address aside.
FieldRoles sampleCandidates(const std::vector<std::string>& sample, const TextList& prefsList);
// Whether an address line holds only a secondary unit: a designator and its
// number or letter ("APT 5", "STE. 200", "SUITE #200", "# 3", "BLDG A"), or
// a designator that needs none alone ("REAR", "PH"). A line in which more
// words follow ("OFFICE OF ADMISSIONS", "KEY BANK", "PIER 1 IMPORTS") names
// a firm or an addressee.
bool isUnitLine(std::string_view value);
// Whether an address line begins with a house number, box or route and is no
// unit line: what a person takes for the street. A box or route goes by the
// spellings offices use ("P.O.B. 7", "DRAWER 9", "CALLER BOX 3", "RT 1 BOX
// 5", "STAR ROUTE BOX 5"). A first word that is an
// ordinal or a name written with a digit ("1ST NATIONAL BANK", "7-ELEVEN")
// is no house number.
bool isStreetLine(std::string_view value);
// Whether an address line names the person or office a piece goes to on
// behalf of another ("C/O JOHN SMITH", "ATTN ACCOUNTS PAYABLE", "% JOHN").
bool isCareOfLine(std::string_view value);
// The street address of a list whose names do not tell it, from its first
// records: of the fields before the ZIP code that play no other role in
// `roles`, the one with the most street lines (the first of two with as
// many). Without any street line, the one field of text there; -1 when
// there are several, and the person must say.
int streetAddressField(const std::vector<std::vector<std::string>>& records,
                       const FieldRoles& roles);
// Where the address whose street field `roles` gives begins: the first of
// the fields right before it that hold street lines on some records and
// whose address lines (by `names`, or by place without names) take in the
// street field; the street field itself when there is none.
int firstAddressLine(const std::vector<std::vector<std::string>>& records, const FieldRoles& roles,
                     const std::vector<std::string>& names);

// The lines of the address a record's delivery line is looked for in, top to
// bottom: the address field of `roles`, then the fields after it that play
// no other role and are further address lines. In a list with names these
// are told by their names (ADDRESS2 after ADDRESS or ADDRESS1, ADDR2 after
// ADDR1, "Address Line 2", STREET2 and the like: a name of an address line
// with a higher number); nothing when there is no address field.
std::vector<int> addressLinesByNames(const std::vector<std::string>& names,
                                     const FieldRoles& roles);
// In a list whose names give no ADDRESS, the first field named as an address
// line of its own or the first of several ("Address 1", "Address Line 1",
// "Street Address"), where it and the further lines named after it hold a
// house number, box or route on most of the records that fill them; -1
// without one.
int addressByLineNames(const std::vector<std::string>& names, const FieldRoles& roles,
                       const std::vector<std::vector<std::string>>& records);
// The same in a list without names, from its first records: the fields
// between the address field and the city, which is the last field before the
// ZIP code that holds more than a state's two letters.
std::vector<int> addressLinesByValues(const std::vector<std::vector<std::string>>& records,
                                      const FieldRoles& roles);
// The address lines of the list, by its names where it has them.
std::vector<int> addressLineFields(const AddressList& list, const FieldRoles& roles);
// The delivery address line of a record with these fields, whose address
// lines are `lines` (each line of a value of several lines, a workbook cell
// or memo, a line of its own): the last that holds a house number, box or
// route, as USPS reads an address from the bottom (never a C/O, ATTN,
// company or unit line); where none does, the last that is no C/O or ATTN
// line and begins with no unit designator. The units standing on lines of
// their own right above and below it are added in their order where the
// street line holds none. Without any such line, the address field as it
// stands, its lines joined by blanks.
std::string deliveryLine(const std::vector<std::string>& fields, std::span<const int> lines);
// Roles still unknown take the field two of the first three samples agree
// on; the street address is the one streetAddressField finds in them all.
// What `roles` already answer stays as it is: with the ZIP code's fields
// known (zipAnswered) no ZIP field is taken from values, and with an address
// or delivery point field known (placeAnswered) neither of them is.
void guessFromValues(const std::vector<std::vector<std::string>>& samples,
                     const TextList& prefsList, bool barList, FieldRoles& roles);
// A delivery point makes the address unneeded; split ZIP fields win over a
// whole one only when both halves are known.
void adjustBeforeDialog(FieldRoles& roles);

// The transfer lines of the field dialog of the barcode type: 12 for
// Intelligent Mail, 10 for Postnet.
TextList fieldTransferRecord(const AddressList& list, const FieldRoles& roles, bool intelligent);
FieldRoles readTransferRoles(const TextList& record, bool intelligent);

// One failed check of the chosen roles.
struct RoleFault {
    std::string message;
    platform::ui::MessageKind kind;
};
// The faults of one pass over the chosen roles, in the order they are told.
// A whole-ZIP field whose first records hold 5-digit ZIP codes and none a
// ZIP+4 tells no ZIP code a barcode can be made of: the ZIP code fields are
// asked for.
std::vector<RoleFault> checkRoles(const FieldRoles& roles, const AddressList& list,
                                  const TextList& prefsList);

// Adds the barcodes once the fields are known; true when it did its job.
using AddBarcodes = std::function<bool(AddressList& list, const FieldRoles& roles)>;

// What the road needs besides the list.
struct RoadContext {
    platform::ui::Ui& ui;
    Settings& settings;
    const CommandLine& commandLine;
    zalvort::input::TTableDlog& picker;
    BarcodeProgress& progress;
    AddBarcodes addBarcodes;
};

// The whole of opening: the file (the command line, else the open dialog), its
// type and size, the table or sheet, the guesses, the field dialog until its
// checks pass (NOSTOP and a run without a person: once), then addBarcodes.
// The end of the road is always reached. True when the barcodes were added.
bool openAddressList(RoadContext& road);

}  // namespace lumatag::app
