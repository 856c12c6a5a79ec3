#pragma once
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lumatag/app/address_list.h"
#include "lumatag/app/barcode_progress.h"
#include "lumatag/app/field_roles.h"
#include "lumatag/app/start_up.h"
#include "platform/tables/record_source.h"
#include "platform/tables/xls_sheet.h"
#include "platform/ui/ui.h"
#include "zalvort/input/column_values.h"

// The last stage of the add-barcodes road: every record of the list gets its
// barcode (and serial number), written into the list or into a separate file.
namespace lumatag::app {

namespace barcodeMessage {
inline constexpr std::string_view couldNotCreate = "Lumatag could not create this output file.";
inline constexpr std::string_view chooseFile =
    "Choose a file (or name a new file) for the barcodes:";
inline constexpr std::string_view separateFileName = "Barcode.txt";
// A workbook the barcodes could not be saved in, with the cause its writer
// gave ("" when it gave none).
std::string couldNotSaveWorkbook(const std::string& listFileName, const std::string& why);
// What barcodes made with this mailer ID lack when it is all zeros (the
// installed 000000000); "" for any other.
std::string noRealMailerId(std::string_view mailerId);
}  // namespace barcodeMessage

// What the records gave: barcodes made and records skipped for each reason.
struct BarcodeCounts {
    int made = 0;
    int zip = 0;
    int deliveryPoint = 0;
    int serial = 0;
    // The lines (from 1) of the records left as they were because they hold
    // another number of fields than the list's `listFields`.
    std::vector<std::size_t> fieldCountLines;
    std::size_t listFields = 0;
};

// What one record gave.
struct RecordBarcode {
    std::string zipText;      // 9 digits or ""
    std::string dpText;       // 2 digits or ""
    std::string serialText;   // Intelligent Mail: the piece's serial as written
    std::string barcodeText;  // "" when the record was skipped
};

// The barcode rules of one run, read once from the settings and the roles.
class BarcodeMaker {
  public:
    // `addressLines` are the fields a record's delivery line is looked for in
    // (addressLineFields); none: the address field alone.
    BarcodeMaker(const TextList& prefsList, const FieldRoles& roles,
                 std::vector<int> addressLines = {});

    bool intelligent() const { return intelligent_; }
    // The program numbers the pieces from prefs.dat line 10.
    bool numbersPieces() const { return numbers_; }
    // The digits of a serial number as the run writes it: 6 after a 9-digit
    // mailer ID, 9 after a 6-digit one.
    std::size_t serialWidth() const { return serialWidth_; }

    // The barcode of a record with these fields (at least up to the highest
    // role's field); `serial` is the program's next serial number. The record's
    // outcome is added to `counts`.
    RecordBarcode make(const std::vector<std::string>& fields, long long serial,
                       BarcodeCounts& counts) const;
    // The serial number after `serial`: back to 1 at or above the limit the
    // mailer ID leaves (999999 after a 9-digit ID, 999999999 after a 6-digit one).
    long long serialAfter(long long serial) const;

  private:
    const TextList& prefs_;
    FieldRoles roles_;
    std::vector<int> addressLines_;
    bool intelligent_;
    bool numbers_;
    std::string frameBar_;
    std::string trackingMiddle_;  // service type ID and mailer ID
    std::size_t serialWidth_;
    long long serialLimit_;
};

// The fields whose numeric cells the reading takes as ZIP texts: those of the
// ZIP roles.
platform::tables::ZipFields zipFieldsOf(const FieldRoles& roles);

// The 9-digit ZIP code of a record, or "".
std::string recordZipText(const std::vector<std::string>& fields, const FieldRoles& roles);
// The 2-digit delivery point of a dp field, or "": a 3-digit field's third
// digit must be the Postnet check digit.
std::string recordDeliveryPoint(std::string_view field, const std::string& zipText);

// A barcode as a run writes it into a list: the 65 Intelligent Mail bar
// letters, or the Postnet text between its frame bars.
bool isBarcodeText(std::string_view value);

// Whether the list's field names are names: a sheet's first row is a row of
// headings only when it makes no ZIP code; a tab or comma list has none.
bool listHasFieldNames(const AddressList& list, const FieldRoles& roles);

// Whether `serial` is the serial number the Intelligent Mail barcode
// `barcode` carries: the last 6 or 9 digits of its tracking code, as a run
// writes them beside it. A Postnet barcode carries none.
bool isSerialOfBarcode(std::string_view serial, std::string_view barcode);

// What a run writes into the field of the barcode role (a barcode text) or
// the serial role (a serial number of `serialWidth` digits).
zalvort::input::WrittenValues writtenForRole(Role role, std::size_t serialWidth);

// The roles with the columns an earlier run added to the list, found by the
// names it gave them ("barcode", and "serial" when this run numbers the
// pieces, or one of them with a number) where the roles name no field: a run
// after a run rewrites them rather than adding them again. A column is the
// person's own, and never taken, when the person cleared its role in this run
// or when it holds a value no run writes there. A field that plays another
// role is never taken. `serialWidth` is 0 when the run numbers no pieces.
FieldRoles withOwnColumns(const FieldRoles& roles, const platform::tables::RecordSource& list,
                          std::size_t serialWidth);

// The guess of the barcode field (when the barcodes go into the list) and of
// the serial field (when the run numbers the pieces): of the field the names
// or values suggested, the fields of the role's names and those a run added,
// the first that holds what a run writes there, else the first empty one,
// else none. Serial numbers are digits anybody's numbers could be: in a list
// with names only a field named for them holds a run's, any other must be
// empty; in a list without names only the column a run added to a text list
// holds a run's (a field after the field of the barcodes), and
// there each record's value is the serial its barcode carries, whatever this
// home's counter. A field refused for the barcode is no serial
// field. A sheet's first row is no
// record unless it makes a ZIP code. The person may still choose any field by
// hand. Gives what a run without a screen says of each field suggested that
// holds the person's data.
std::vector<std::string> keepBarcodeGuessesOfOurs(FieldRoles& roles, const AddressList& list,
                                                  const TextList& prefsList);

// Whether the field identification window may go on with `field`, chosen by
// the person for `role`: a run of these settings writes over the barcode
// field when the barcodes go into the list, and the serial field when it
// numbers the pieces. A field holding a value no run wrote there is asked
// about, naming the field and the value; No is the default.
bool mayWriteOverByHand(platform::ui::Ui& ui, Role role, int field, const AddressList& list,
                        const TextList& prefsList, const FieldRoles& roles);

// The header line of a merge or bar list with the names of the columns the
// barcodes add.
std::string barcodeHeader(std::string_view header, std::string_view listType,
                          const std::vector<std::string>& added);

// What addBarcodesToList needs besides the list.
struct BarcodeRun {
    platform::ui::Ui& ui;
    Settings& settings;
    const CommandLine& commandLine;
    BarcodeProgress& progress;
    // Opens a dBase, Access or Excel list for changing; the list's own writer
    // when not given.
    using OpenWriter =
        std::function<std::unique_ptr<platform::tables::WritableRecordSource>(AddressList&)>;
    OpenWriter openWriter;
    // Where a run that shows no box once the list is written (NOSTOP) says
    // what the boxes would have: the barcodes made, the records skipped,
    // where they went.
    std::ostream* told = &std::cerr;
};

// Makes the barcode of every record and writes it where prefs.dat line 2 says.
// The list is replaced only by a whole, checked new one; the next serial
// number is saved before it is. True when the barcodes went where prefs.dat
// line 2 says; a list that could not take them gets them in the separate file,
// which is no success. A run none of whose records makes a barcode is no
// success either, and writes nothing: the list, the separate file and the
// next serial number stay as they were.
bool addBarcodesToList(AddressList& list, const FieldRoles& roles, BarcodeRun run);

}  // namespace lumatag::app
