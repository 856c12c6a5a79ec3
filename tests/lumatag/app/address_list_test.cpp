#include "lumatag/app/address_list.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <set>

#include "lumatag/app/barcode_writer.h"
#include "lumatag/app/verify_dlog.h"
#include "platform/tables/access_database.h"
#include "platform/text/list_lock.h"
#include "tests/lumatag/app/road_fixture.h"
#include "tests/platform/tables/dbase_writer.h"
#include "tests/support/address_lines.h"
#include "tests/support/address_workbook.h"
#include "tests/support/needed_here.h"
#include "tests/support/refused_flock.h"
#include "zalvort/input/ascii_format.h"

namespace lumatag::app::test {
namespace {

// The guess on a list given on the command line with NOSTOP: the roles the
// writer receives are the guessed ones.
struct GuessCase {
    const char* name;
    const char* file;
    std::string bytes;
    const char* barcodeType;  // prefs.dat line 1
    const char* mailerId;     // line 9
    Roles expected;
    const char* nextSerial = "000001";  // line 10
};

TEST(AddressListGuess, NamesThenValuesThenTheAdjustment) {
    const std::vector<GuessCase> cases = {
        {"headerless tab list: whole ZIP, delivery point, street",
         "t.txt",
         "John\t12 Main St\t02134-1234\t05\r\nAnn\t3 Elm Rd\t02135-0001\t12\r\n"
         "Bo\t9 Fir Ln\t02136-4321\t99\r\n",
         "1",
         "123456",
         {.zip9 = 2, .dp = 3}},
        {"merge header NAME, ADDRESS, ZIP4, ZIP",
         "m.csv",
         "NAME,ADDRESS,ZIP4,ZIP\r\nJohn,12 Main St,1234,02134\r\n",
         "1",
         "123456",
         {.zip5 = 3, .zip4 = 2, .address = 1}},
        {"ten-digit telephone numbers are no ZIP",
         "p.txt",
         "12 Main St\t6175551234\t02134\t1234\r\n14 Main St\t6175551235\t02134\t1235\r\n"
         "16 Main St\t6175551236\t02134\t1236\r\n",
         "1",
         "123456",
         {.zip5 = 2, .zip4 = 3, .address = 0}},
        {"endorsement lines by their stars",
         "e.txt",
         "12 Main St\t021341234\t****AUTO**SCH 5-DIGIT 02134\r\n"
         "14 Main St\t021341235\t****AUTO**SCH 5-DIGIT 02134\r\n",
         "0",
         "123456",
         {.zip9 = 1, .address = 0, .OEL = 2}},
        {"a 6-digit serial column an earlier run added after its barcodes",
         "s.txt",
         "12 Main St\t021341234\t" + barcodeCarrying("000017") +
             "\t000017\r\n14 Main St\t021341235\t" + barcodeCarrying("000018") + "\t000018\r\n",
         "0",
         "123456789",
         {.zip9 = 1, .address = 0, .barcode = 2, .serial = 3},
         "19"},
        // Without names the street is the field with a house number or box
        // before the ZIP code, not the city after it.
        {"headerless comma list NAME, ADDRESS, CITY, STATE, ZIP+4",
         "a.csv",
         "JOHN SMITH,123 MAIN ST,ALLENTOWN,PA,18104-1234\r\n"
         "ANN LEE,PO BOX 77,BETHLEHEM,PA,18015-0077\r\n"
         "BO DIAZ,4 ELM RD,EASTON,PA,18042-4321\r\n",
         "1",
         "123456",
         {.zip9 = 4, .address = 1}},
        {"headerless tab list NAME, ADDRESS, CITY, STATE, ZIP+4",
         "a.txt",
         "JOHN SMITH\t123 MAIN ST\tALLENTOWN\tPA\t18104-1234\r\n"
         "ANN LEE\tPO BOX 77\tBETHLEHEM\tPA\t18015-0077\r\n"
         "BO DIAZ\t4 ELM RD\tEASTON\tPA\t18042-4321\r\n",
         "1",
         "123456",
         {.zip9 = 4, .address = 1}},
        // A street on the second line of most records: the address begins on
        // the first, whose names tell the second is its further line.
        {"names the name rule does not know, streets below C/O lines",
         "n.csv",
         "NAME,ADDRESS 1,ADDRESS 2,CITY,STATE,ZIP\r\n"
         "JOHN SMITH,C/O ANN LEE,12 MAIN ST,ALLENTOWN,PA,18104-1234\r\n"
         "BO DIAZ,ATTN ACCOUNTS PAYABLE,PO BOX 77,EASTON,PA,18042-0077\r\n"
         "CY WU,4 ELM RD,,EASTON,PA,18042-4321\r\n",
         "1",
         "123456",
         {.zip9 = 5, .address = 1}},
        {"a firm of a number before a street its names do not tell apart",
         "c.csv",
         "NAME,COMPANY,STREET,CITY,STATE,ZIP\r\n"
         "JOHN SMITH,3 GUYS PIZZA,12 MAIN ST,ALLENTOWN,PA,18104-1234\r\n"
         "BO DIAZ,ACME SUPPLY,PO BOX 77,EASTON,PA,18042-0077\r\n"
         "CY WU,,4 ELM RD,EASTON,PA,18042-4321\r\n",
         "1",
         "123456",
         {.zip9 = 5, .address = 2}},
        {"a house number in a record or two is enough",
         "b.txt",
         "JOHN SMITH\t123 MAIN ST\tALLENTOWN\tPA\t18104-1234\r\n"
         "ANN LEE\tRURAL ROUTE\tBETHLEHEM\tPA\t18015-0077\r\n"
         "BO DIAZ\t4 ELM RD\tEASTON\tPA\t18042-4321\r\n",
         "1",
         "123456",
         {.zip9 = 4, .address = 1}},
    };
    for (const GuessCase& c : cases) {
        SCOPED_TRACE(c.name);
        RoadFixture f({{1, c.barcodeType}, {9, c.mailerId}, {10, c.nextSerial}});
        const fs::path list = f.write(c.file, c.bytes);
        f.arguments({list.string(), "NOSTOP"});
        RoadContext road = f.context();
        openAddressList(road);
        if (!f.written) {
            for (const auto& shown : f.ui.shown()) ADD_FAILURE() << shown.text;
            continue;
        }
        EXPECT_EQ(*f.written, rolesOf(c.expected));
    }
}

// The lines a person tells from a street at a glance, the second lines that
// hold only a unit, and those that name whom the piece is for.
TEST(AddressListGuess, AStreetLineIsAHouseNumberBoxOrRouteAndNoUnit) {
    struct Case {
        const char* value;
        bool street, unit, careOf;
    };
    const std::vector<Case> cases = {
        {"123 MAIN ST", true, false, false},
        {"12 Main St Apt 4", true, false, false},
        {"  4 ELM RD", true, false, false},
        {"N1234 COUNTY RD K", true, false, false},
        {"W156N7890 MAIN ST", true, false, false},
        {"123A MAIN ST", true, false, false},
        {"123-B MAIN ST", true, false, false},
        {"12-14 MAIN ST", true, false, false},
        {"1/2 MAIN ST", true, false, false},
        {"PO BOX 12", true, false, false},
        {"P.O. Box 7", true, false, false},
        {"P.O.BOX 81", true, false, false},
        {"POBOX 83", true, false, false},
        {"RR 2 BOX 45", true, false, false},
        {"HC 1 BOX 9", true, false, false},
        {"UNIT 2050 BOX 4190", true, false, false},
        // Boxes and routes in the spellings offices use.
        {"POB 1009", true, false, false},
        {"P.O.B. 1009", true, false, false},
        {"P O BOX 5", true, false, false},
        {"BX 12", true, false, false},
        {"DRAWER 7", true, false, false},
        {"LOCKBOX 3345", true, false, false},
        {"CALLER BOX 9", true, false, false},
        {"FIRM CALLER 22", true, false, false},
        {"APARTADO 140", true, false, false},
        {"BIN 4", true, false, false},
        {"CALLER 1009", true, false, false},
        {"RT 1 BOX 5", true, false, false},
        {"ROUTE 1 BOX 5", true, false, false},
        {"RFD 3 BOX 12", true, false, false},
        {"STAR ROUTE BOX 5", true, false, false},
        {"HCR 2 BOX 19", true, false, false},
        {"ROUTE 66", false, false, false},
        {"BIN", false, false, false},
        {"DRAWER", false, false, false},
        {"APT 5", false, true, false},
        {"Apt. 5B", false, true, false},
        {"STE 200", false, true, false},
        {"# 3", false, true, false},
        {"#3", false, true, false},
        {"UNIT 4", false, true, false},
        {"FL 2", false, true, false},
        {"STE. 200", false, true, false},
        {"SUITE #200", false, true, false},
        {"STE # 200", false, true, false},
        {"APT NO. 5", false, true, false},
        {"APT#12", false, true, false},
        {"BLDG A", false, true, false},
        {"RM 12", false, true, false},
        {"REAR", false, true, false},
        {"Front", false, true, false},
        {"LOBBY", false, true, false},
        {"PH", false, true, false},
        {"BSMT", false, true, false},
        // Several units on one line, and a comma or point after a unit.
        {"BLDG 2 STE 300", false, true, false},
        {"Bldg 2, Ste 300", false, true, false},
        {"STE 300 BLDG A", false, true, false},
        {"BLDG A REAR", false, true, false},
        {"Suite 100.", false, true, false},
        {"Apt 4,", false, true, false},
        // A unit word with more words after it names a firm or an addressee.
        {"OFFICE OF ADMISSIONS", false, false, false},
        {"DEPT OF REVENUE", false, false, false},
        {"KEY BANK", false, false, false},
        {"ROOM & BOARD", false, false, false},
        {"PIER 1 IMPORTS", false, false, false},
        {"STOP & SHOP", false, false, false},
        {"FLOOR & DECOR", false, false, false},
        {"SUITE LIFE SPA", false, false, false},
        {"FRONT DESK", false, false, false},
        {"OFFICE MANAGER", false, false, false},
        {"OFFICE DEPOT", false, false, false},
        {"SUITE 200 PARTNERS LLC", false, false, false},
        {"FL 3 DESIGN GROUP", false, false, false},
        {"BLDG 2 STE 300 ANNEX", false, false, false},
        {"REAR ENTRANCE", false, false, false},
        {"FRONT OFFICE", false, false, false},
        // A first word with a digit that is no house number.
        {"7-ELEVEN STORE 1034", false, false, false},
        {"1ST NATIONAL BANK", false, false, false},
        {"21st Century Insurance", false, false, false},
        {"4TH FLOOR", false, false, false},
        // Three letters in a row are a name's, not a house number's.
        {"1ABC MAIN ST", false, false, false},
        {"12AB MAIN ST", true, false, false},
        {"C/O JOHN MILLER", false, false, true},
        {"c/o 12 Main St", false, false, true},
        {"ATTN ACCOUNTS PAYABLE", false, false, true},
        {"ATTN: 2ND FLOOR", false, false, true},
        {"% JOHN MILLER", false, false, true},
        {"104500", false, false, false},
        {"(610) 555-1234", false, false, false},
        {"PO BOX", false, false, false},
        {"POBOX", false, false, false},
        {"RURAL ROUTE", false, false, false},
        {"ALLENTOWN", false, false, false},
        {"LOT", false, false, false},
        {"", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(isStreetLine(c.value), c.street);
        EXPECT_EQ(isUnitLine(c.value), c.unit);
        EXPECT_EQ(isCareOfLine(c.value), c.careOf);
    }
}

// A record's delivery line is read from the bottom of its address lines, as
// USPS reads it: the last with a house number, box or route, whatever stands
// above it; a unit on a line of its own goes with the street beside it.
TEST(AddressListGuess, TheDeliveryLineIsTheLastLineWithAHouseNumberBoxOrRoute) {
    struct Case {
        std::vector<std::string> lines;  // the record's address lines, top to bottom
        std::string delivery;
    };
    const std::vector<Case> cases = {
        {{"123 MAIN ST", ""}, "123 MAIN ST"},
        {{"C/O JOHN MILLER", "123 MAIN ST"}, "123 MAIN ST"},
        {{"ATTN ACCOUNTS PAYABLE", "123 MAIN ST"}, "123 MAIN ST"},
        {{"ACME SUPPLY CO", "123 MAIN ST"}, "123 MAIN ST"},
        {{"7-ELEVEN STORE 1034", "123 MAIN ST"}, "123 MAIN ST"},
        {{"1ST NATIONAL BANK", "123 MAIN ST"}, "123 MAIN ST"},
        {{"123 MAIN ST", "PO BOX 77"}, "PO BOX 77"},
        {{"345 OAK AVE", "P.O.BOX 81"}, "P.O.BOX 81"},
        {{"POBOX 83", "APT 4"}, "POBOX 83"},
        {{"123 MAIN ST", "", "RR 2 BOX 45"}, "RR 2 BOX 45"},
        {{"123 MAIN ST  ", "ATTN ACCOUNTS PAYABLE"}, "123 MAIN ST"},
        {{"123 MAIN ST", "APT 4"}, "123 MAIN ST APT 4"},
        {{"STE 200", "123 MAIN ST"}, "123 MAIN ST STE 200"},
        {{"C/O JOHN MILLER", "123 MAIN ST", "# 3"}, "123 MAIN ST # 3"},
        {{"123 MAIN ST APT 4", "STE 9"}, "123 MAIN ST APT 4"},
        {{"PO BOX 77", "APT 4"}, "PO BOX 77"},
        {{"ACME SUPPLY CO", "ONE MAIN ST"}, "ONE MAIN ST"},
        {{"ONE MAIN ST", "ATTN JOHN MILLER"}, "ONE MAIN ST"},
        {{"ONE MAIN ST", "APT 4"}, "ONE MAIN ST APT 4"},
        {{"C/O JOHN MILLER", ""}, "C/O JOHN MILLER"},
        {{"", ""}, ""},
        // A box under the street in the spellings offices use.
        {{"846 N MAIN ST", "POB 1009"}, "POB 1009"},
        {{"846 N MAIN ST", "P.O.B. 1009"}, "P.O.B. 1009"},
        {{"846 N MAIN ST", "BX 1009"}, "BX 1009"},
        {{"846 N MAIN ST", "DRAWER 1009"}, "DRAWER 1009"},
        {{"846 N MAIN ST", "CALLER BOX 1009"}, "CALLER BOX 1009"},
        {{"846 N MAIN ST", "RT 1 BOX 5"}, "RT 1 BOX 5"},
        {{"846 N MAIN ST", "STAR ROUTE BOX 5"}, "STAR ROUTE BOX 5"},
        {{"846 N MAIN ST", "ROUTE 66"}, "846 N MAIN ST"},
        // A firm's or office's line named with a unit word is never joined,
        // nor delivered to.
        {{"OFFICE OF ADMISSIONS", "6600 N MILITARY TRL"}, "6600 N MILITARY TRL"},
        {{"KEY BANK", "6600 N MILITARY TRL"}, "6600 N MILITARY TRL"},
        {{"6600 N MILITARY TRL", "FRONT DESK"}, "6600 N MILITARY TRL"},
        {{"PIER 1 IMPORTS", "ONE MAIN ST"}, "ONE MAIN ST"},
        {{"ONE MAIN ST", "OFFICE MANAGER"}, "ONE MAIN ST"},
        // Every unit line beside the street, in order.
        {{"846 N MAIN ST", "BLDG A", "STE 300"}, "846 N MAIN ST BLDG A STE 300"},
        {{"BLDG A", "846 N MAIN ST", "STE 300"}, "846 N MAIN ST BLDG A STE 300"},
        {{"846 N MAIN ST", "REAR"}, "846 N MAIN ST REAR"},
        {{"846 N MAIN ST", "ATTN JOHN", "STE 300"}, "846 N MAIN ST"},
        {{"846 N MAIN ST", "BLDG 2, STE 300"}, "846 N MAIN ST BLDG 2, STE 300"},
        {{"846 N MAIN ST", "Suite 100."}, "846 N MAIN ST Suite 100."},
        {{"SUITE 200 PARTNERS LLC", "846 N MAIN ST"}, "846 N MAIN ST"},
        {{"846 N MAIN ST", "CALLER 1009"}, "CALLER 1009"},
        // The lines of one value are lines of the address, whatever ends them.
        {{"846 N MAIN ST\nAPT 12"}, "846 N MAIN ST APT 12"},
        {{"846 N MAIN ST\r\nBLDG A\rSTE 300"}, "846 N MAIN ST BLDG A STE 300"},
        {{"C/O JOHN SMITH\r\nPO BOX 55"}, "PO BOX 55"},
        {{"846 N MAIN ST\n", "STE 9"}, "846 N MAIN ST STE 9"},
        {{"C/O JOHN SMITH\nATTN BILLING"}, "C/O JOHN SMITH ATTN BILLING"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> fields = {"NAME"};
        std::vector<int> lines;
        for (const std::string& line : c.lines) {
            lines.push_back(static_cast<int>(fields.size()));
            fields.push_back(line);
        }
        fields.insert(fields.end(), {"29 PALMS", "CA", "92277-1234"});
        EXPECT_EQ(deliveryLine(fields, lines), c.delivery) << testing::PrintToString(c.lines);
    }
}

// The further lines of the address: in a list with names those named as
// lines after the address field, in a list without names the fields between
// it and the city, which is the last field before the ZIP code that holds
// more than a state, whatever it holds, unless a field before it is filled
// on most records, mostly with towns' names: what no address line holds, or
// street-like names that repeat.
TEST(AddressListGuess, TheAddressLinesAreTheAddressFieldAndTheLinesAfterIt) {
    struct ByNames {
        std::vector<std::string> names;
        Roles roles;
        std::vector<int> lines;
    };
    const std::vector<ByNames> byNames = {
        {{"NAME", "ADDRESS1", "ADDRESS2", "CITY", "STATE", "ZIP"},
         {.zip9 = 5, .address = 1},
         {1, 2}},
        {{"NAME", "ADDRESS", "ADDRESS2", "ADDRESS3", "CITY", "ZIP"},
         {.zip9 = 5, .address = 1},
         {1, 2, 3}},
        {{"Name", "Addr1", "Addr2", "City", "Zip"}, {.zip9 = 4, .address = 1}, {1, 2}},
        {{"Name", "Address Line 1", "Address Line 2", "City", "Zip"},
         {.zip9 = 4, .address = 1},
         {1, 2}},
        {{"NAME", "STREET", "STREET_2", "ZIP"}, {.zip9 = 3, .address = 1}, {1, 2}},
        {{"NAME", "TAXPAYERADDR1", "TAXPAYERADDR2", "TAXPAYERADDR3", "TAXPAYERADDR4", "ZIP"},
         {.zip9 = 5, .address = 1},
         {1, 2, 3, 4}},
        {{"NAME", "COMPANY", "ADDRESS", "CITY", "ZIP"}, {.zip9 = 4, .address = 2}, {2}},
        {{"ADDRESS2", "NAME", "ADDRESS1", "CITY", "ZIP"}, {.zip9 = 4, .address = 2}, {2}},
        {{"NAME", "ADDRESS2", "ADDRESS3", "ZIP"}, {.zip9 = 3, .address = 1}, {1, 2}},
        {{"NAME", "ADDRESS1", "ADDRESS2", "ZIP", "BARCODE"},
         {.zip9 = 3, .address = 1, .barcode = 2},
         {1}},
        {{"NAME", "ADDRESS1", "ADDRESS2", "ZIP"}, {.zip9 = 3}, {}},
        // The address field's own name with a higher number, whatever it is.
        {{"NAME", "LINE 1", "LINE 2", "CITY", "ZIP"}, {.zip9 = 4, .address = 1}, {1, 2}},
        {{"NAME", "MAIL1", "MAIL2", "MAIL3", "ZIP"}, {.zip9 = 4, .address = 1}, {1, 2, 3}},
        {{"NAME", "LINE 1", "NOTE 2", "CITY", "ZIP"}, {.zip9 = 4, .address = 1}, {1}},
    };
    for (const ByNames& c : byNames) {
        SCOPED_TRACE(testing::PrintToString(c.names));
        EXPECT_EQ(addressLinesByNames(c.names, rolesOf(c.roles)), c.lines);
    }
    struct ByValues {
        const char* name;
        std::vector<std::vector<std::string>> records;
        Roles roles;
        std::vector<int> lines;
    };
    const std::vector<ByValues> byValues = {
        {"two lines, a city, a state",
         {{"JOHN SMITH", "C/O ANN LEE", "12 MAIN ST", "ALLENTOWN", "PA", "18104-1234"},
          {"BO DIAZ", "4 ELM RD", "", "EASTON", "pa", "18042-4321"}},
         {.zip9 = 5, .address = 1},
         {1, 2}},
        {"a city of a number",
         {{"JOHN SMITH", "12 MAIN ST", "", "29 PALMS", "CA", "92277-1234"},
          {"BO DIAZ", "4 ELM RD", "", "29 PALMS", "CA", "92277-4321"}},
         {.zip9 = 5, .address = 1},
         {1, 2}},
        {"a county after the city",
         {{"JOHN SMITH", "C/O ANN LEE", "12 MAIN ST", "29 PALMS", "SAN BERNARDINO", "CA",
           "92277-1234"},
          {"BO DIAZ", "4 ELM RD", "", "EASTON", "NORTHAMPTON", "PA", "18042-4321"}},
         {.zip9 = 6, .address = 1},
         {1, 2}},
        {"a country after the state",
         {{"JOHN SMITH", "C/O ANN LEE", "12 MAIN ST", "29 PALMS", "CA", "USA", "92277-1234"},
          {"BO DIAZ", "4 ELM RD", "", "EASTON", "PA", "USA", "18042-4321"}},
         {.zip9 = 6, .address = 1},
         {1, 2}},
        {"one town, a county after it",
         {{"JOHN SMITH", "12 MAIN ST", "", "29 PALMS", "SAN BERNARDINO", "CA", "92277-1234"},
          {"BO DIAZ", "ACME INC", "PO BOX 52", "29 PALMS", "SAN BERNARDINO", "CA", "92277-4321"}},
         {.zip9 = 6, .address = 1},
         {1, 2}},
        {"a second line of firms and units, empty on some records",
         {{"JOHN SMITH", "12 MAIN ST", "ACME INC", "EASTON", "USA", "18042-1234"},
          {"BO DIAZ", "4 ELM RD", "APT 4", "EASTON", "USA", "18042-4321"},
          {"CY WU", "9 OAK AVE", "", "EASTON", "USA", "18042-4322"}},
         {.zip9 = 5, .address = 1},
         {1, 2}},
        {"a second line on one record in four, a firm's name",
         {{"JOHN SMITH", "12 MAIN ST", "ACME INC", "EASTON", "PA", "18042-1234"},
          {"BO DIAZ", "4 ELM RD", "", "EASTON", "PA", "18042-4321"},
          {"CY WU", "9 OAK AVE", "", "EASTON", "PA", "18042-4322"},
          {"DI ROSS", "7 PINE CT", "", "EASTON", "PA", "18042-4323"}},
         {.zip9 = 5, .address = 1},
         {1, 2}},
        {"suites on every record, one of them no unit line",
         {{"JOHN SMITH", "12 MAIN ST", "STE 100", "EASTON", "PA", "18042-1234"},
          {"BO DIAZ", "4 ELM RD", "STE 200", "EASTON", "PA", "18042-4321"},
          {"CY WU", "9 OAK AVE", "2ND FLOOR", "EASTON", "PA", "18042-4322"},
          {"DI ROSS", "7 PINE CT", "STE 300", "EASTON", "PA", "18042-4323"}},
         {.zip9 = 5, .address = 1},
         {1, 2}},
        {"a city empty on one record, a county after it",
         {{"JOHN SMITH", "12 MAIN ST", "29 PALMS", "SAN BERNARDINO", "CA", "92277-1234"},
          {"BO DIAZ", "4 ELM RD", "", "SAN BERNARDINO", "CA", "92277-4321"},
          {"CY WU", "9 OAK AVE", "29 PALMS", "SAN BERNARDINO", "CA", "92277-4322"},
          {"DI ROSS", "7 PINE CT", "EASTON", "NORTHAMPTON", "PA", "18042-4323"}},
         {.zip9 = 5, .address = 1},
         {1}},
        {"towns whose names all begin with a number, a county after them",
         {{"JOHN SMITH", "12 MAIN ST", "29 PALMS", "SAN BERNARDINO", "CA", "92277-1234"},
          {"BO DIAZ", "4 ELM RD", "1000 OAKS", "VENTURA", "CA", "91360-4321"},
          {"CY WU", "9 OAK AVE", "29 PALMS", "SAN BERNARDINO", "CA", "92277-4322"},
          {"DI ROSS", "7 PINE CT", "1000 OAKS", "VENTURA", "CA", "91360-4323"}},
         {.zip9 = 5, .address = 1},
         {1}},
        {"no state, an empty field before the ZIP code",
         {{"JOHN SMITH", "12 MAIN ST", "PO BOX 7", "ALLENTOWN PA", "", "18104-1234"}},
         {.zip9 = 5, .address = 1},
         {1, 2}},
        {"one line",
         {{"JOHN SMITH", "12 MAIN ST", "29 PALMS", "CA", "92277-1234", "4 ELM RD"}},
         {.zip9 = 4, .address = 1},
         {1}},
        {"the ZIP code split, nothing after it",
         {{"JOHN SMITH", "12 MAIN ST", "APT 4", "29 PALMS", "CA", "92277", "1234", "4 ELM RD"}},
         {.zip5 = 5, .zip4 = 6, .address = 1},
         {1, 2}},
        {"the ZIP code before the name",
         {{"92277-1234", "JOHN SMITH", "12 MAIN ST", "APT 4", "29 PALMS", "CA"}},
         {.zip9 = 0, .address = 2},
         {2, 3}},
        {"no address field", {{"JOHN SMITH", "12 MAIN ST", "92277-1234"}}, {.zip9 = 2}, {}},
    };
    for (const ByValues& c : byValues) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(addressLinesByValues(c.records, rolesOf(c.roles)), c.lines);
    }
}

// Without names the street is the field a person takes for it, whatever the
// second address line holds and whichever records come first.
TEST(AddressListGuess, AListWithoutNamesTakesTheStreetNotItsSecondLine) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;  // tab-separated fields
        int address;                     // -1: the run cannot tell and stops
    };
    const char* seconds[] = {"APT 5", "STE 200", "PO BOX 12", "# 3", "UNIT 4"};
    const char* streets[] = {"123 MAIN ST", "PO BOX 77", "RR 2 BOX 45", "4 ELM RD", "9 OAK AVE"};
    // NAME, ADDRESS, ADDRESS2, CITY, STATE, ZIP+4, with record r's second
    // line `second(r)`.
    auto withSecond = [&](const std::function<std::string(std::size_t)>& second) {
        std::vector<std::string> lines;
        for (std::size_t r = 0; r < 10; ++r)
            lines.push_back("NAME " + std::to_string(r) + "\t" + streets[r % 5] + "\t" + second(r) +
                            "\tALLENTOWN\tPA\t18104-12" + std::to_string(10 + r));
        return lines;
    };
    auto onlyIf = [&](bool (*has)(std::size_t)) {
        return [&seconds, has](std::size_t r) { return has(r) ? seconds[r % 5] : ""; };
    };
    const std::vector<Case> cases = {
        {"a second line on every record", withSecond(onlyIf([](std::size_t) { return true; })), 1},
        {"a second line on some", withSecond(onlyIf([](std::size_t r) { return r % 3 == 1; })), 1},
        {"a second line only after the first five",
         withSecond(onlyIf([](std::size_t r) { return r >= 5; })), 1},
        {"a box on every second line",
         withSecond([](std::size_t r) { return "PO BOX " + std::to_string(r + 1); }), 1},
        {"a sorted list that begins with boxes and routes",
         {"ANN LEE\tPO BOX 77\t\tBETHLEHEM\tPA\t18015-0077",
          "BO DIAZ\tRR 2 BOX 45\t\tEASTON\tPA\t18042-0045",
          "CY WU\tPO BOX 9\t\tEASTON\tPA\t18042-0009",
          "DI ROSS\t12 MAIN ST\tAPT 4\tEASTON\tPA\t18042-4321",
          "ED FOX\t14 MAIN ST\tSTE 200\tEASTON\tPA\t18042-4322"},
         1},
        {"a C/O or ATTN line above the street on most records",
         {"JOHN SMITH\tC/O ANN LEE\t12 MAIN ST\tALLENTOWN\tPA\t18104-1234",
          "BO DIAZ\tATTN ACCOUNTS PAYABLE\tPO BOX 77\tEASTON\tPA\t18042-0077",
          "CY WU\t4 ELM RD\t\tEASTON\tPA\t18042-4321",
          "DI ROSS\tC/O ED FOX\t9 OAK AVE\tEASTON\tPA\t18042-4322"},
         1},
        {"a store line above every street",
         {"JOHN SMITH\t7-ELEVEN STORE 1034\t12 MAIN ST\tALLENTOWN\tPA\t18104-1234",
          "BO DIAZ\t7-ELEVEN STORE 1035\t4 ELM RD\tEASTON\tPA\t18042-4321",
          "CY WU\t7-ELEVEN STORE 1036\t9 OAK AVE\tEASTON\tPA\t18042-4322"},
         2},
        {"more streets after the ZIP code than before it",
         {"JOHN SMITH\t12 MAIN ST\tALLENTOWN\tPA\t18104-1234\t14 OAK AVE",
          "ANN LEE\tMILL LANE\tBETHLEHEM\tPA\t18015-0077\t200 ELM ST",
          "BO DIAZ\t4 ELM RD\tEASTON\tPA\t18042-4321\t9 PINE CT"},
         1},
        {"units on the street line, no second line",
         {"JOHN SMITH\t12 MAIN ST APT 4\tALLENTOWN\tPA\t18104-1234",
          "ANN LEE\t14 MAIN ST # 3\tALLENTOWN\tPA\t18104-1235",
          "BO DIAZ\t16 MAIN ST\tALLENTOWN\tPA\t18104-1236"},
         1},
        {"a list of one town whose name begins with a number",
         {"ANN LEE\tPO BOX 51\t\t29 PALMS\tCA\t92277-0051",
          "BO DIAZ\tACME INC\tPO BOX 52\t29 PALMS\tCA\t92277-0052",
          "CY WU\t1234 MAIN ST\t\t29 PALMS\tCA\t92277-1234",
          "DI ROSS\tC/O JANE DOE\t1235 MAIN ST\t29 PALMS\tCA\t92277-1235",
          "ED FOX\t1256 MAIN ST\tAPT 7\t29 PALMS\tCA\t92277-1256"},
         1},
        {"customer numbers and a firm before the street",
         {"JOHN SMITH\t104500\tACME SUPPLY\t12 MAIN ST\tALLENTOWN\tPA\t18104-1234",
          "ANN LEE\t104501\tBAKER AND SONS\tPO BOX 77\tALLENTOWN\tPA\t18104-1235",
          "BO DIAZ\t104502\tCORNER SHOP\t16 MAIN ST\tALLENTOWN\tPA\t18104-1236"},
         3},
        {"no house number, box or route anywhere",
         {"JOHN SMITH\tRURAL ROUTE\tALLENTOWN\tPA\t18104-1234",
          "ANN LEE\tMILL LANE\tBETHLEHEM\tPA\t18015-0077",
          "BO DIAZ\tELM ROAD\tEASTON\tPA\t18042-4321"},
         -1},
        {"only unit lines where a street could be",
         {"JOHN SMITH\tAPT 4\tALLENTOWN\tPA\t18104-1234",
          "ANN LEE\tSTE 9\tBETHLEHEM\tPA\t18015-0077", "BO DIAZ\tUNIT 2\tEASTON\tPA\t18042-4321"},
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoadFixture f({{1, "1"}});
        std::string bytes;
        for (const std::string& line : c.lines) bytes += line + "\r\n";
        const fs::path list = f.write("l.txt", bytes);
        f.arguments({list.string(), "NOSTOP"});
        RoadContext road = f.context();
        EXPECT_EQ(openAddressList(road), c.address >= 0);
        if (c.address < 0) {
            EXPECT_FALSE(f.written);
            EXPECT_TRUE(f.ui.sawMessageContaining(
                std::string(addressListMessage::needDeliveryPointUnattended)));
            continue;
        }
        ASSERT_TRUE(f.written);
        EXPECT_EQ((*f.written)[Role::address], c.address);
    }
}

// In a list without names a column of six-digit numbers is taken for the
// serials only where a run put its serials: after the barcodes it wrote,
// each the serial its barcode carries, whatever this home's counter and
// whatever columns came after them since. Anything else is the person's, such as a column of
// customer numbers, though this home has handed out more serials than the
// numbers reach, or record numbers after barcodes of another program's.
TEST(AddressListGuess, AListWithoutNamesGivesTheSerialsOnlyTheColumnARunAdded) {
    using Column = std::array<std::string, 3>;
    const Column custno = {"104500", "104501", "104502"};
    const Column scattered = {"230117", "104877", "318002"};
    const Column serials = {"000517", "000518", "000519"};
    auto carrying = [](const Column& carried) {
        return Column{barcodeCarrying(carried[0]), barcodeCarrying(carried[1]),
                      barcodeCarrying(carried[2])};
    };
    const Column barcodes = carrying(serials);
    const std::string fixed = barcodeCarrying("000001");
    struct Case {
        const char* name;
        std::vector<Column> before;  // between the name and the street
        std::vector<Column> after;   // after the ZIP code
        const char* nextSerial;      // prefs.dat line 10
        Roles expected;
    };
    const std::vector<Case> cases = {
        {"customer numbers second, a fresh home",
         {custno},
         {},
         "000001",
         {.zip9 = 5, .address = 2}},
        {"customer numbers second, a home past them",
         {custno},
         {},
         "500000",
         {.zip9 = 5, .address = 2}},
        {"scattered customer numbers second, a home past them",
         {scattered},
         {},
         "500000",
         {.zip9 = 5, .address = 2}},
        {"customer numbers last, a home past them",
         {},
         {custno},
         "500000",
         {.zip9 = 4, .address = 1}},
        {"a run's barcodes and serials, a home past them",
         {},
         {barcodes, serials},
         "500000",
         {.zip9 = 4, .address = 1, .barcode = 5, .serial = 6}},
        {"a run's barcodes and serials, a home whose counter is below them",
         {custno},
         {barcodes, serials},
         "000001",
         {.zip9 = 5, .address = 2, .barcode = 6, .serial = 7}},
        {"serials whose counter went on at 1",
         {},
         {carrying({"999997", "999998", "000001"}), {"999997", "999998", "000001"}},
         "2",
         {.zip9 = 4, .address = 1, .barcode = 5, .serial = 6}},
        {"a record skipped for its ZIP code, with a serial and no barcode",
         {},
         {{barcodes[0], "", barcodes[2]}, serials},
         "500000",
         {.zip9 = 4, .address = 1, .barcode = 5, .serial = 6}},
        {"numbers after barcodes that carry other serials",
         {},
         {barcodes, scattered},
         "500000",
         {.zip9 = 4, .address = 1, .barcode = 5}},
        {"record numbers in order after barcodes that carry other serials",
         {},
         {barcodes, {"000518", "000519", "000520"}},
         "520",
         {.zip9 = 4, .address = 1, .barcode = 5}},
        {"record numbers after barcodes of one fixed serial",
         {},
         {{fixed, fixed, fixed}, {"100001", "100002", "100003"}},
         "500000",
         {.zip9 = 4, .address = 1, .barcode = 5}},
        {"the fixed serial itself after barcodes that carry it",
         {},
         {{fixed, fixed, fixed}, {"000001", "000001", "000001"}},
         "500000",
         {.zip9 = 4, .address = 1, .barcode = 5, .serial = 6}},
        {"a column of the person's after the serials",
         {},
         {barcodes, serials, custno},
         "500000",
         {.zip9 = 4, .address = 1, .barcode = 5, .serial = 6}},
        {"the person's column between the barcodes and the serials",
         {},
         {barcodes, custno, serials},
         "500000",
         {.zip9 = 4, .address = 1, .barcode = 5, .serial = 7}},
        {"serials without barcodes before them",
         {},
         {serials},
         "500000",
         {.zip9 = 4, .address = 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoadFixture f({{1, "0"}, {9, "123456789"}, {10, c.nextSerial}, {19, "0"}});
        const char* streets[] = {"123 MAIN ST", "PO BOX 77", "4 ELM RD"};
        const char* zips[] = {"18104-1234", "18015-0077", "18042-4321"};
        std::string bytes;
        for (std::size_t r = 0; r < 3; ++r) {
            bytes += "NAME " + std::to_string(r);
            for (const Column& column : c.before) bytes += "\t" + column[r];
            bytes += std::string("\t") + streets[r] + "\tALLENTOWN\tPA\t" + zips[r];
            for (const Column& column : c.after) bytes += "\t" + column[r];
            bytes += "\r\n";
        }
        const fs::path list = f.write("custno.txt", bytes);
        f.arguments({list.string(), "NOSTOP"});
        RoadContext road = f.context();
        openAddressList(road);
        ASSERT_TRUE(f.written);
        EXPECT_EQ(*f.written, rolesOf(c.expected));
    }
}

// A record whose line holds a field more than the list's is read with its
// values under other fields: the guess takes its samples from the first
// records that hold the list's fields instead.
TEST(AddressListGuess, ALineOfAnotherFieldCountIsNoSample) {
    auto guessed = [](const std::set<int>& misfits) -> std::optional<FieldRoles> {
        RoadFixture f({{1, "1"}});
        const fs::path list = f.write("l.txt", zvtest::commaListWithMisfits(10, misfits));
        f.arguments({list.string(), "NOSTOP"});
        RoadContext road = f.context();
        openAddressList(road);
        return f.written;
    };
    const std::optional<FieldRoles> sound = guessed({});
    ASSERT_TRUE(sound);
    EXPECT_EQ(*sound, rolesOf({.zip9 = 4, .address = 1}));
    for (const std::set<int>& misfits : {std::set<int>{3}, std::set<int>{3, 4}, {3, 5, 10}}) {
        SCOPED_TRACE("lines of a field more: " + std::to_string(misfits.size()));
        EXPECT_EQ(guessed(misfits), sound);
    }
}

TEST(AddressListGuess, ASampleTakesAFieldOnlyWhenItPassesItsTest) {
    RoadFixture f({{1, "1"}});
    const TextList& prefs = f.settings.prefsList;
    // "12" is taken for the delivery point, "1A" would be refused and leaves the
    // first one standing; a Postnet barcode needs digits in places 2-13.
    FieldRoles c = sampleCandidates({"Main", "AB", "12", "1A", "/0213412340551/"}, prefs);
    EXPECT_EQ(c[Role::dp], 2);
    EXPECT_EQ(c[Role::barcode], -1);
    c = sampleCandidates({"x", "/021341234055/"}, prefs);
    EXPECT_EQ(c[Role::barcode], 1);
    // A bar list never takes its address from values.
    const std::vector<std::vector<std::string>> samples(3, {"12 Main St", "02134"});
    for (bool barList : {false, true}) {
        FieldRoles roles;
        guessFromValues(samples, prefs, barList, roles);
        EXPECT_EQ(roles[Role::address], barList ? -1 : 0);
    }
}

// In a list with names the values fill only the roles the names left open: a
// column of ages, store numbers or class years beside a named ADDRESS and ZIP
// is no delivery point and no +4, in every kind of list that has names. A ZIP
// field of five digits without a +4 field stops the road with the ZIP code
// message. A ZIP field the names do not tell is still found by its values;
// an address named as the first of its lines ("Address Line 1", "Street
// Address") is named as much as ADDRESS is.
TEST(AddressListGuess, TheValuesFillOnlyWhatTheNamesLeftOpen) {
    const char* const streets[] = {"12 MAIN ST", "PO BOX 77", "4 ELM RD", "980 OAK AVE"};
    const char* const zips[] = {"18104-1234", "18015-0077", "18042-4321", "18101-0980"};
    struct Case {
        const char* name;
        const char* zipName;
        const char* extraName;
        std::string (*extra)(std::size_t record);
        bool fiveDigitZips;  // no roles written: the ZIP code message
        const char* addressName = "ADDRESS";
    };
    const std::vector<Case> cases = {
        {"ages", "ZIP", "AGE", [](std::size_t r) { return std::to_string(18 + 23 * r % 78); },
         false},
        {"store numbers of two and three digits", "ZIP", "STORE",
         [](std::size_t r) { return std::to_string(r % 2 ? 40 + r : 310 + r); }, false},
        {"a ZIP field named otherwise, and ages", "MAIL ZIP", "AGE",
         [](std::size_t r) { return std::to_string(18 + 23 * r % 78); }, false},
        {"class years beside 5-digit ZIP codes", "ZIP", "CLASS YEAR",
         [](std::size_t r) { return std::to_string(1960 + 7 * r); }, true},
        {"ages beside Address Line 1", "Zip Code", "Age",
         [](std::size_t r) { return std::to_string(18 + 23 * r % 78); }, false, "Address Line 1"},
        {"store numbers beside Street Address", "ZIP", "STORE",
         [](std::size_t r) { return std::to_string(r % 2 ? 40 + r : 310 + r); }, false,
         "Street Address"},
        {"ages beside Address 1", "ZIP", "AGE",
         [](std::size_t r) { return std::to_string(18 + 23 * r % 78); }, false, "Address 1"},
        {"ages beside Mailing Address", "ZIP", "AGE",
         [](std::size_t r) { return std::to_string(18 + 23 * r % 78); }, false, "Mailing Address"},
    };
    enum class Kind { Merge, Bar, Sheet, Dbase };
    const std::pair<Kind, const char*> kinds[] = {{Kind::Merge, "l.csv"},
                                                  {Kind::Bar, "l.txt"},
                                                  {Kind::Sheet, "l.xlsx"},
                                                  {Kind::Dbase, "l.dbf"}};
    for (const Case& c : cases)
        for (const auto& [kind, file] : kinds) {
            SCOPED_TRACE(std::string(c.name) + " in " + file);
            // A dBase field name holds at most 10 characters.
            if (kind == Kind::Dbase && std::string_view(c.addressName).size() > 10) continue;
            const std::vector<std::string> names = {"NAME",  c.addressName, "CITY",
                                                    "STATE", c.zipName,     c.extraName};
            std::vector<std::vector<std::string>> rows;
            for (std::size_t r = 0; r < 8; ++r)
                rows.push_back({"NAME " + std::to_string(r), streets[r % 4], "ALLENTOWN", "PA",
                                std::string(zips[r % 4]).substr(0, c.fiveDigitZips ? 5 : 10),
                                c.extra(r)});
            // The barcodes go to a separate file: no field of a sheet or table
            // is needed for them, and the serials the run numbers are not named.
            RoadFixture f({{1, "0"}, {2, "1"}});
            const fs::path list = f.dir / file;
            if (kind == Kind::Sheet) {
                if (!zvtest::writeMailWorkbook(list, names, rows))
                    GTEST_FAIL() << "python3 with openpyxl is needed for the workbooks";
            } else if (kind == Kind::Dbase) {
                std::vector<zvtest::DbaseField> fields;
                for (const std::string& name : names) fields.push_back({name, 12});
                std::vector<zvtest::DbaseRecord> records;
                for (const auto& row : rows) records.push_back({row});
                f.write(file, zvtest::dbaseBytes(fields, records));
            } else {
                const char separator = kind == Kind::Bar ? '|' : ',';
                std::string bytes = zvtest::textLine(separator, names) + "\r\n";
                for (const auto& row : rows) bytes += zvtest::textLine(separator, row) + "\r\n";
                f.write(file, bytes);
            }
            const std::string before = platform::text::readFileBytes(list);
            f.arguments({list.string(), "NOSTOP"});
            RoadContext road = f.context();
            openAddressList(road);
            if (c.fiveDigitZips) {
                EXPECT_FALSE(f.written);
                EXPECT_TRUE(f.ui.sawMessageContaining(addressListMessage::needZip));
                EXPECT_EQ(platform::text::readFileBytes(list), before);
                continue;
            }
            if (!f.written) {
                for (const auto& shown : f.ui.shown()) ADD_FAILURE() << shown.text;
                continue;
            }
            EXPECT_EQ(*f.written, rolesOf({.zip9 = 4, .address = 1}));
        }
}

// Without ADDRESS among the names, the first field named as the first of the
// address lines is the address where its lines hold streets, boxes or routes
// on most records; a column of street names without their numbers is not.
TEST(AddressListGuess, AnAddressNamedAsItsFirstLineIsTheAddressWhereItHoldsStreets) {
    struct Case {
        const char* what;
        std::vector<std::string> names;
        std::vector<std::vector<std::string>> records;
        int address;
    };
    const std::vector<Case> cases = {
        {"Address Line 1",
         {"NAME", "Address Line 1", "Address Line 2", "CITY", "ZIP"},
         {{"A", "12 MAIN ST", "", "X", "18104"}, {"B", "PO BOX 7", "", "X", "18104"}},
         1},
        {"the firm above the street",
         {"NAME", "Address 1", "Address 2", "CITY", "ZIP"},
         {{"A", "ACME INC", "12 MAIN ST", "X", "18104"},
          {"B", "KEY BANK", "4 ELM RD", "X", "18104"}},
         1},
        {"Street Address after an e-mail address",
         {"NAME", "EMAIL ADDRESS", "Street Address", "CITY", "ZIP"},
         {{"A", "a@b.com", "12 MAIN ST", "X", "18104"}, {"B", "b@b.com", "4 ELM RD", "X", "18104"}},
         2},
        {"street names without their numbers",
         {"NAME", "NUMBER", "STREET", "CITY", "ZIP"},
         {{"A", "12", "MAIN ST", "X", "18104"}, {"B", "4", "ELM RD", "X", "18104"}},
         -1},
        {"a third line only",
         {"NAME", "ADDRESS 3", "CITY", "ZIP"},
         {{"A", "12 MAIN ST", "X", "18104"}, {"B", "4 ELM RD", "X", "18104"}},
         -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(addressByLineNames(
                      c.names, rolesOf({.zip9 = static_cast<int>(c.names.size()) - 1}), c.records),
                  c.address)
            << c.what;
}

// "ZIP+4" with blanks in it still means the whole ZIP code, never the +4
// alone, which goes by its other names.
TEST(AddressListGuess, ZipPlus4WithBlanksNamesTheWholeZipCode) {
    const std::vector<std::pair<const char*, Roles>> cases = {
        {"Zip + 4", {}},
        {" ZIP+4 ", {}},
        {"Zip 4", {.zip4 = 1}},
        {"+ 4", {.zip4 = 1}},
    };
    for (const auto& [name, roles] : cases) {
        FieldRoles guessed;
        guessFromNames({"NAME", name}, guessed);
        EXPECT_EQ(guessed, rolesOf(roles)) << name;
    }
}

// A +4 field goes by more names than ZIP4 in the lists offices keep; beside
// it the named ZIP field is the first five. "ZIP+4" names the whole ZIP
// code.
TEST(AddressListGuess, ThePlus4FieldIsNamedInTheSpellingsListsUse) {
    const std::vector<std::pair<const char*, Roles>> cases = {
        {"ZIP_4", {.zip5 = 4, .zip4 = 5, .address = 1}},
        {"Zip-4", {.zip5 = 4, .zip4 = 5, .address = 1}},
        {"ZIP 4", {.zip5 = 4, .zip4 = 5, .address = 1}},
        {"PLUS4", {.zip5 = 4, .zip4 = 5, .address = 1}},
        {"Plus 4", {.zip5 = 4, .zip4 = 5, .address = 1}},
        {"+4", {.zip5 = 4, .zip4 = 5, .address = 1}},
        {"ZIP4", {.zip5 = 4, .zip4 = 5, .address = 1}},
    };
    const char* const zips[] = {"18104-1234", "18015-0077", "18042-4321", "18101-0980"};
    for (const auto& [plus4, roles] : cases) {
        SCOPED_TRACE(plus4);
        RoadFixture f({{1, "0"}, {2, "1"}});
        std::string bytes =
            zvtest::textLine(',', {"NAME", "ADDRESS", "CITY", "STATE", "ZIP", plus4}) + "\r\n";
        for (std::size_t r = 0; r < 8; ++r) {
            const std::string zip = zips[r % 4];
            bytes += zvtest::textLine(
                         ',', {"NAME " + std::to_string(r), std::to_string(12 + r) + " MAIN ST",
                               "ALLENTOWN", "PA", zip.substr(0, 5), zip.substr(6)}) +
                     "\r\n";
        }
        f.write("l.csv", bytes);
        f.arguments({(f.dir / "l.csv").string(), "NOSTOP"});
        RoadContext road = f.context();
        openAddressList(road);
        if (!f.written) {
            for (const auto& shown : f.ui.shown()) ADD_FAILURE() << shown.text;
            continue;
        }
        EXPECT_EQ(*f.written, rolesOf(roles));
    }
}

// A dBase memo field holds only where its text stands in the memo file: a
// role read for the barcodes stops the road there, naming the field, before
// anything is written; a memo the barcodes do not read is no matter.
TEST(AddressListGuess, AMemoFieldReadForTheBarcodesStopsTheRoad) {
    const std::vector<std::pair<const char*, bool>> cases = {
        {"ADDRESS", true}, {"ADDRESS2", true}, {"ZIP", true}, {"NOTES", false}};
    for (const auto& [memo, stops] : cases) {
        SCOPED_TRACE(memo);
        std::vector<zvtest::DbaseField> fields = {
            {"NAME", 12}, {"ADDRESS", 16}, {"ADDRESS2", 10}, {"CITY", 10},
            {"ZIP", 10},  {"NOTES", 10},   {"BARCODE", 65},  {"SERIAL", 9}};
        for (auto& field : fields)
            if (field.name == memo) field = {field.name, 10, 'M'};
        std::vector<zvtest::DbaseRecord> records;
        for (int r = 0; r < 4; ++r)
            records.push_back(
                {{"NAME " + std::to_string(r), std::to_string(12 + r) + " MAIN ST", "", "ALLENTOWN",
                  "18104-1234", std::string(9, ' ') + std::to_string(r + 1)}});
        for (auto& record : records)
            for (std::size_t f = 0; f < fields.size(); ++f)
                if (fields[f].type == 'M' && f < record.values.size())
                    record.values[f] = std::string(9, ' ') + "1";
        RoadFixture f;
        f.write("l.dbf", zvtest::dbaseBytes(fields, records));
        const fs::path list = f.dir / "l.dbf";
        const std::string before = platform::text::readFileBytes(list);
        f.arguments({list.string(), "NOSTOP"});
        RoadContext road = f.context();
        openAddressList(road);
        if (stops) {
            EXPECT_FALSE(f.written);
            EXPECT_TRUE(f.ui.sawMessageContaining(addressListMessage::memoField(memo)));
            EXPECT_EQ(platform::text::readFileBytes(list), before);
        } else {
            EXPECT_TRUE(f.written);
        }
    }
}

struct OpenCase {
    const char* name;
    const char* file;
    std::string bytes;
    std::string message;  // "" when nothing is said
    platform::Beep beep;
};

TEST(AddressListOpening, FilesThatCannotBeUsedEndTheRoadWithTheirMessage) {
    std::string accdb(4096 * 2, '\0');
    accdb.replace(4, 15, "Standard ACE DB");
    accdb[0x14] = 0x7F;
    const std::vector<OpenCase> cases = {
        {"a blank first line", "blank.txt", "\r\nJohn,02134\r\n",
         std::string(zalvort::input::blankFirstLineMessage), platform::Beep::Hand},
        {"a first line that tells no type", "odd.txt", "John Smith\r\nAnn\r\n",
         zalvort::input::unknownFormatMessage("Lumatag"), platform::Beep::Hand},
        {"a file of NUL bytes", "nul.txt", std::string(512, '\0'),
         zalvort::input::unknownFormatMessage("Lumatag"), platform::Beep::Hand},
        {"an empty file", "empty.txt", "", zalvort::input::emptyListMessage("empty.txt"),
         platform::Beep::Hand},
        {"lines that disagree", "d.csv", "a,b\r\na,b,c\r\n",
         zalvort::input::cannotReadKindMessage(
             "Lumatag", "Line 2 of d.csv holds 3 fields, where line 1 holds 2."),
         platform::Beep::Hand},
        {"one bar too many in a bar list's first record", "b.txt",
         "Name|Zip|\r\nAl|02134||\r\nBo|02135|\r\n",
         zalvort::input::cannotReadKindMessage(
             "Lumatag", "Line 2 of b.txt holds 3 fields, where line 1 holds 2."),
         platform::Beep::Hand},
        {"a quote the first line opens", "q1.csv",
         "NAME,\"ADDRESS,CITY,STATE,ZIP\r\nAl,1 Main St,Boston,MA,02134\r\n",
         "Lumatag could not read q1.csv. Line 1 opens a quote that nothing closes on that line "
         "(the \" that begins its field 2).",
         platform::Beep::Exclamation},
        {"a quote the second line opens", "q2.csv",
         "NAME,ADDRESS,CITY,STATE,ZIP\r\nAl,\"1 Main St,Boston,MA,02134\r\n"
         "Bo,2 Elm St,Boston,MA,02135\r\n",
         "Lumatag could not read q2.csv. Line 2 opens a quote that nothing closes on that line "
         "(the \" that begins its field 2).",
         platform::Beep::Exclamation},
        {"an Access 2007 file this machine cannot read", "new.accdb", accdb,
         platform::tables::kAccess2007FormatMessage, platform::Beep::Exclamation},
        {"a database that is not one", "bad.mdb", "not a database",
         "Lumatag could not read bad.mdb. The file is not an Access database (it is too short "
         "to be one).",
         platform::Beep::Exclamation},
        {"a dBase file of no records", "none.dbf", zvtest::dbaseBytes({{"ZIP", 10}}, {}),
         "The file none.dbf holds no records: there is nothing to read.",
         platform::Beep::Exclamation},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.name);
        RoadFixture f;
        const fs::path list = f.write(c.file, c.bytes);
        f.arguments({list.string(), "NOSTOP"});
        RoadContext road = f.context();
        EXPECT_FALSE(openAddressList(road));
        EXPECT_FALSE(f.written);
        if (c.message.empty()) {
            EXPECT_TRUE(f.ui.shown().empty());
        } else {
            ASSERT_EQ(f.ui.shown().size(), 1u);
            EXPECT_EQ(f.ui.shown()[0].text, c.message);
            EXPECT_EQ(f.ui.shown()[0].beep, c.beep);
        }
        EXPECT_EQ(f.ui.cursor(), platform::ui::Cursor::Arrow);
        EXPECT_FALSE(f.ui.progress().back().visible);
    }
}

TEST(AddressListOpening, DbaseRecordsLongerThanTenThousandBytesAreRefused) {
    RoadFixture f;
    const fs::path list =
        f.write("wide.dbf",
                zvtest::dbaseBytes(
                    {{"A", 250},  {"B", 250},  {"C", 250},  {"D", 250},  {"E", 250},  {"F", 250},
                     {"G", 250},  {"H", 250},  {"I", 250},  {"J", 250},  {"K", 250},  {"L", 250},
                     {"M", 250},  {"N", 250},  {"O", 250},  {"P", 250},  {"Q", 250},  {"R", 250},
                     {"S", 250},  {"T", 250},  {"U", 250},  {"V", 250},  {"W", 250},  {"X", 250},
                     {"Y", 250},  {"Z", 250},  {"AA", 250}, {"AB", 250}, {"AC", 250}, {"AD", 250},
                     {"AE", 250}, {"AF", 250}, {"AG", 250}, {"AH", 250}, {"AI", 250}, {"AJ", 250},
                     {"AK", 250}, {"AL", 250}, {"AM", 250}, {"AN", 250}, {"AO", 250}},
                    {{{"x"}}}));
    f.arguments({list.string(), "NOSTOP"});
    RoadContext road = f.context();
    EXPECT_FALSE(openAddressList(road));
    ASSERT_EQ(f.ui.shown().size(), 1u);
    EXPECT_EQ(f.ui.shown()[0].text, addressListMessage::recordsTooLong);
}

struct WidthCase {
    const char* name;
    const char* barcodeType;
    const char* mailerId;
    const char* serialOption;
    int barcodeWidth;
    int serialWidth;
    std::string message;  // "" when the checks pass
};

// dBase fields are changed in place: a field narrower than what is written
// into it is refused before anything is written.
TEST(AddressListChecks, DbaseFieldsMustHoldWhatIsWrittenIntoThem) {
    const std::vector<WidthCase> cases = {
        {"Intelligent Mail barcode in 64 characters", "0", "123456789", "0", 64, 6,
         addressListMessage::barcodeFieldTooShort(65)},
        {"Postnet barcode in 64 characters", "1", "123456789", "0", 64, 6, ""},
        {"Postnet barcode in 13 characters", "1", "123456789", "0", 13, 6,
         addressListMessage::barcodeFieldTooShort(14)},
        {"serial of 9 digits after a 6-digit mailer ID in 8", "0", "123456", "0", 65, 8,
         addressListMessage::serialFieldTooShort(9)},
        {"serial of 9 digits in 9", "0", "123456", "0", 65, 9, ""},
        {"serial of 6 digits after a 9-digit mailer ID in 5", "0", "123456789", "0", 65, 5,
         addressListMessage::serialFieldTooShort(6)},
        {"serials read from the field", "0", "123456", "1", 65, 6, ""},
    };
    for (const WidthCase& c : cases) {
        SCOPED_TRACE(c.name);
        RoadFixture f({{1, c.barcodeType}, {9, c.mailerId}, {19, c.serialOption}});
        const fs::path list =
            f.write("list.dbf", zvtest::dbaseBytes({{"ADDRESS", 30},
                                                    {"ZIP", 10},
                                                    {"BARCODE", c.barcodeWidth},
                                                    {"SERIAL", c.serialWidth}},
                                                   {{{"12 Main St", "02134-1234", "", ""}}}));
        f.arguments({list.string(), "NOSTOP"});
        RoadContext road = f.context();
        const bool done = openAddressList(road);
        EXPECT_EQ(done, c.message.empty());
        if (c.message.empty()) {
            EXPECT_TRUE(f.ui.shown().empty());
        } else {
            // NOSTOP: one message, and the road ends.
            ASSERT_EQ(f.ui.shown().size(), 1u);
            EXPECT_EQ(f.ui.shown()[0].text, c.message);
        }
    }
}

// Access text columns are written in place like dBase fields, so they are held
// to the same widths.
TEST(AddressListChecks, AccessTextColumnsMustHoldTheBarcode) {
    const fs::path nwind = fs::path(ZV_SHARED_DIR) / "fixtures/access/nwind-jet3.mdb";
    if (!fs::exists(nwind)) ZV_SKIP_FOR_WANT_OF("Access fixtures not found at " << nwind.string());
    RoadFixture f({{1, "0"}, {9, "123456"}, {19, "2"}, {20, "1"}});
    fs::copy_file(nwind, f.dir / "nwind.mdb");
    f.arguments({(f.dir / "nwind.mdb").string(), "IDATA", "customers"});
    f.ui.expectForm("TVerifyIMBDlog", [](Form& form) {
        auto& d = static_cast<FieldIdentification&>(form);
        // The sample's postal codes have no +4: Region stands in for it, so
        // the ZIP check passes and the barcode column's width is judged.
        d.roleChange(Role::zip5, 7);     // PostalCode
        d.roleChange(Role::zip4, 6);     // Region
        d.roleChange(Role::address, 4);  // Address
        d.roleChange(Role::barcode, 5);  // City, 15 characters
        return FormResult::Ok;
    });
    f.ui.expectForm("TVerifyIMBDlog", [](Form&) { return FormResult::Cancel; });
    RoadContext road = f.context();
    EXPECT_FALSE(openAddressList(road));
    EXPECT_TRUE(f.ui.allAnswered());
    EXPECT_TRUE(f.ui.sawMessageContaining(addressListMessage::barcodeFieldTooShort(65)));
}

TEST(AddressListChecks, MessagesOfAPassComeInTheirOrder) {
    RoadFixture f({{1, "0"}, {2, "0"}, {15, "t"}, {19, "0"}});
    AddressList list;
    list.listFileType = "dBase";
    // No place and no ZIP: both are told; the later checks wait for them.
    auto faults = checkRoles(FieldRoles{}, list, f.settings.prefsList);
    ASSERT_EQ(faults.size(), 2u);
    EXPECT_EQ(faults[0].message, addressListMessage::needDeliveryPoint);
    EXPECT_EQ(faults[0].kind, platform::ui::MessageKind::Warning);
    EXPECT_EQ(faults[1].message, addressListMessage::needZip);
    EXPECT_EQ(faults[1].kind, platform::ui::MessageKind::Error);
    faults = checkRoles(rolesOf({.zip9 = 0, .dp = 1}), list, f.settings.prefsList);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].message, addressListMessage::needOel);
    faults = checkRoles(rolesOf({.zip9 = 0, .dp = 1, .OEL = 2}), list, f.settings.prefsList);
    ASSERT_EQ(faults.size(), 1u);
    // Each says what a list without such a field must be given.
    EXPECT_EQ(faults[0].message,
              std::string(addressListMessage::needBarcodeField) +
                  " If the list has no field for them, add to it a character field named "
                  "Barcode of at least 65 characters and one named Serial of at least 6 "
                  "characters for the mailpiece serial numbers, then start Lumatag on it again.");
    faults = checkRoles(rolesOf({.zip9 = 0, .dp = 1, .OEL = 2, .barcode = 3}), list,
                        f.settings.prefsList);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].message,
              std::string(addressListMessage::needSerialField) +
                  " If the list has no field for them, add to it a character field named Serial "
                  "of at least 6 characters, then start Lumatag on it again.");
    // A workbook's columns have no width; Postnet barcodes need no serial.
    list.listFileType = "Excel";
    faults = checkRoles(rolesOf({.zip9 = 0, .dp = 1, .OEL = 2}), list, f.settings.prefsList);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].message.find("add to it a column named Barcode and one named Serial for "
                                     "the mailpiece serial numbers, then"),
              std::string::npos)
        << faults[0].message;
    f.settings.prefsList.set(1, "1");
    faults = checkRoles(rolesOf({.zip9 = 0, .dp = 1}), list, f.settings.prefsList);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].message,
              std::string(addressListMessage::needBarcodeField) +
                  " If the list has no field for them, add to it a column named Barcode, then "
                  "start Lumatag on it again.");
    f.settings.prefsList.set(1, "0");
    // A text list gets new columns for the barcode and the serial.
    list.listFileType = "Ascii Tab-Delimited";
    EXPECT_TRUE(
        checkRoles(rolesOf({.zip9 = 0, .dp = 1, .OEL = 2}), list, f.settings.prefsList).empty());
    f.settings.prefsList.set(19, "1");
    faults = checkRoles(rolesOf({.zip9 = 0, .dp = 1, .OEL = 2}), list, f.settings.prefsList);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].message, addressListMessage::needSerialsInFile);
}

TEST(AddressListChecks, TheDialogIsShownAgainUntilTheChecksPass) {
    RoadFixture f({{1, "1"}});
    const fs::path list = f.write("l.txt", "John\t02134\r\nAnn\t02135-0001\r\nBo\t02136\r\n");
    RoadContext road = f.context();
    f.ui.expectOpenFile(list.string());
    // The guess finds no ZIP+4 on two of the three first records: the first
    // Finish is refused, the second showing carries the transfer record on
    // and the user names the field of the whole ZIP.
    f.ui.expectForm("TVerifyDlog", [](Form&) { return FormResult::Ok; });
    f.ui.expectForm("TVerifyDlog", [](Form& form) {
        auto& d = static_cast<FieldIdentification&>(form);
        EXPECT_EQ(d.column(Role::address), 0);
        d.roleChange(Role::zip9, 1);
        return FormResult::Ok;
    });
    EXPECT_TRUE(openAddressList(road));
    EXPECT_TRUE(f.ui.sawMessageContaining("which field(s) contains the zip codes"));
    EXPECT_EQ(f.ui.shown()[0].beep, platform::Beep::None);
    EXPECT_EQ((*f.written)[Role::zip9], 1);
    // The chosen path is remembered for the next open dialog.
    EXPECT_EQ(TextList::load(f.dir / "prefs.dat").at(21), list.string());
    // "All Files" shows lists whose names have no dot.
    ASSERT_EQ(f.ui.fileChoices().size(), 1u);
    EXPECT_TRUE(f.ui.fileChoices()[0].filter.starts_with("All Files (*);;"))
        << f.ui.fileChoices()[0].filter;
}

TEST(AddressListChecks, CancelInTheDialogEndsTheRoad) {
    RoadFixture f({{1, "1"}});
    const fs::path list = f.write("l.txt", "12 Main St\t021341234\r\n14 Main St\t021341235\r\n");
    f.arguments({list.string()});
    RoadContext road = f.context();
    f.ui.expectForm("TVerifyDlog", [](Form&) { return FormResult::Cancel; });
    EXPECT_FALSE(openAddressList(road));
    EXPECT_TRUE(f.ui.allAnswered());
    EXPECT_FALSE(f.written);
}

// A run nobody watches has no window to click in: the fault says what to
// change instead.
TEST(AddressListChecks, ANostopRunIsToldWhatToChangeWithoutAWindow) {
    struct Case {
        const char* what;
        std::map<std::size_t, std::string> prefs;
        std::string_view said;
    };
    const std::vector<Case> cases = {
        {"OELs asked for",
         {{1, "0"}, {2, "0"}, {15, "t"}, {19, "0"}},
         addressListMessage::needOelUnattended},
        {"serials from the list",
         {{1, "0"}, {2, "0"}, {15, "f"}, {19, "1"}},
         addressListMessage::needSerialsInFileUnattended},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RoadFixture f(c.prefs);
        const fs::path list =
            f.write("l.txt", "Address\tZip\r\n12 Main St\t021341234\r\n14 Main St\t021341235\r\n");
        f.arguments({list.string(), "NOSTOP"});
        RoadContext road = f.context();
        EXPECT_FALSE(openAddressList(road));
        EXPECT_TRUE(f.ui.sawMessageContaining(std::string(c.said)));
        for (const auto& shown : f.ui.shown())
            EXPECT_EQ(shown.text.find("click"), std::string::npos) << shown.text;
    }
}

// A workbook of two sheets, "Addresses" and "Notes", named on the command line.
TEST(AddressListOpening, NowarnDoesNotPickASheet) {
    const fs::path book =
        fs::path(ZV_SOURCE_DIR) / "tests" / "platform" / "workbooks" / "fixtures" / "list.xlsx";
    for (const char* keyword : {"NOWARN", "NOSTOP", "IDATA"}) {
        SCOPED_TRACE(keyword);
        RoadFixture f({{1, "1"}});
        fs::copy_file(book, f.dir / "list.xlsx");
        f.arguments({(f.dir / "list.xlsx").string(), keyword, "addresses"});
        const bool picker = std::string(keyword) == "NOWARN";
        if (picker) {
            f.ui.expectForm("TTableDlog", [](Form& form) {
                auto& p = static_cast<zalvort::input::TTableDlog&>(form);
                EXPECT_EQ(p.Caption, "Sheet Selector");
                EXPECT_TRUE(p.TablesGridDblClick(0));
                return FormResult::Ok;
            });
        }
        if (std::string(keyword) != "NOSTOP")
            f.ui.expectForm("TVerifyDlog", [](Form&) { return FormResult::Cancel; });
        RoadContext road = f.context();
        openAddressList(road);
        EXPECT_TRUE(f.ui.allAnswered());
    }
}

// A sheet program keeps the last four 0017 typed into a cell as the number
// 17. Under the names ZIP and ZIP4 such numbers are seen as the barcodes read
// them, so a sheet without barcode and serial columns (the barcodes go to a
// separate file) is guessed as the sheet of text cells is: first five, last
// four and the street, no delivery point from the last four.
TEST(AddressListGuess, NumberCellsUnderZipNamesAreSeenAsTheBarcodesReadThem) {
    using zvtest::ZipCells;
    const std::vector<std::pair<const char*, ZipCells>> cases = {
        {"text.xlsx", ZipCells::Text},          {"general.xlsx", ZipCells::General},
        {"zeros.xlsx", ZipCells::Formatted},    {"text.xls", ZipCells::Text},
        {"rk.xls", ZipCells::General},          {"zeros.xls", ZipCells::Formatted},
        {"number.xls", ZipCells::NumberRecords}};
    for (const auto& [name, cells] : cases) {
        SCOPED_TRACE(name);
        RoadFixture f({{1, "0"}, {2, "1"}});
        const fs::path book = f.dir / name;
        if (!zvtest::writeZipCellWorkbook(book, 5, cells, false))
            GTEST_FAIL() << "python3 with openpyxl and xlwt is needed for the workbooks";
        f.arguments({book.string(), "NOSTOP"});
        RoadContext road = f.context();
        openAddressList(road);
        if (!f.written) {
            for (const auto& shown : f.ui.shown()) ADD_FAILURE() << shown.text;
            continue;
        }
        EXPECT_EQ(*f.written, rolesOf({.zip5 = 4, .zip4 = 5, .address = 1}));
    }
}

// A sheet program shows a date column (SINCE, m/d/yyyy) from numbers such as
// 40000, which look like ZIP codes; the guess sees them as the dates they
// are, so no ZIP role goes to that column, however the ZIPs beside it are
// kept.
TEST(AddressListGuess, ADateColumnOfASheetIsNoZip) {
    RoadFixture f({{1, "0"}, {2, "1"}});
    const fs::path book = f.dir / "since.xlsx";
    fs::copy_file(fs::path(ZV_SOURCE_DIR) / "tests/platform/workbooks/fixtures/since.xlsx", book);
    f.arguments({book.string()});
    std::optional<FieldRoles> guessed;
    f.ui.expectForm("TVerifyIMBDlog", [&](Form& form) {
        const auto& d = static_cast<FieldIdentification&>(form);
        guessed.emplace();
        for (const Role role : {Role::zip5, Role::zip4, Role::zip9})
            (*guessed)[role] = d.column(role);
        return FormResult::Cancel;
    });
    RoadContext road = f.context();
    openAddressList(road);
    ASSERT_TRUE(guessed) << "no Field Identification";
    const int since = 6;
    for (const Role role : {Role::zip5, Role::zip4, Role::zip9})
        EXPECT_NE((*guessed)[role], since) << roleName(role);
}

// A list another program holds is waited for through the Ui, which may give
// it up; given up, the road ends without a word more.
TEST(AddressListOpening, ABusyListIsWaitedForThroughTheUi) {
    for (const bool givenUp : {false, true}) {
        SCOPED_TRACE(givenUp ? "given up" : "let go");
        RoadFixture f({{1, "1"}});
        const fs::path list =
            f.write("l.txt", "12 Main St\t021341234\r\n14 Main St\t021341235\r\n");
        f.arguments({list.string()});
        RoadContext road = f.context();
        auto other = std::make_unique<platform::text::ListLock>(
            platform::text::ListLock::hold(list, {"zalvort", "sorting", "Sort it again."}));
        f.ui.onBusyWait([&](const std::string&) {
            if (f.ui.busyWaits().size() < 2) return true;
            if (givenUp) return false;
            other.reset();
            return true;
        });
        if (!givenUp) f.ui.expectForm("TVerifyDlog", [](Form&) { return FormResult::Ok; });
        EXPECT_EQ(openAddressList(road), !givenUp);
        EXPECT_TRUE(f.ui.allAnswered());
        ASSERT_EQ(f.ui.busyWaits().size(), 2u);
        EXPECT_EQ(f.ui.busyWaits()[0],
                  "l.txt is in use by another program. Lumatag waits for it to finish, at most "
                  "two minutes.");
        EXPECT_EQ(f.ui.busyWaitsEnded(), 1);
        EXPECT_TRUE(f.ui.shown().empty());
        EXPECT_EQ(f.written.has_value(), !givenUp);
    }
}

// A list on a file system that refuses locks: the person is told once, the
// barcodes are written, and a list changed while its fields were confirmed is
// still not replaced.
TEST(AddressListOpening, ARefusedLockIsToldOnceAndAChangedListIsNotReplaced) {
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed ? "changed meanwhile" : "left alone");
        RoadFixture f({{1, "1"}});
        const std::string original = "12 Main St\t021341234\r\n14 Main St\t021341235\r\n";
        const std::string other = original + "16 Main St\t021341236\r\n";
        const fs::path list = f.write("l.txt", original);
        f.arguments({list.string()});
        RoadContext road = f.context();
        road.addBarcodes = [&](AddressList& opened, const FieldRoles& roles) {
            return addBarcodesToList(opened, roles,
                                     BarcodeRun{f.ui, f.settings, f.commandLine, f.progress, {}});
        };
        zvtest::RefusedFlock refused;
        f.ui.expectForm("TVerifyDlog", [&](Form&) {
            if (changed) f.write("l.txt", other);
            return FormResult::Ok;
        });
        EXPECT_EQ(openAddressList(road), !changed);
        const std::string warning = "l.txt cannot be locked on its file system";
        ASSERT_FALSE(f.ui.shown().empty());
        EXPECT_EQ(f.ui.shown()[0].text.find(warning), 0u) << f.ui.shown()[0].text;
        int warnings = 0;
        for (const auto& shown : f.ui.shown()) warnings += shown.text.find(warning) == 0;
        EXPECT_EQ(warnings, 1);
        const std::string after = platform::text::readFileBytes(list);
        if (changed) {
            EXPECT_EQ(after, other);
            EXPECT_TRUE(f.ui.sawMessageContaining(
                "l.txt was changed by another program while Lumatag was barcoding it; nothing "
                "was written."));
        } else {
            EXPECT_NE(after, original);
            EXPECT_EQ(after.find("12 Main St\t021341234\t"), 0u) << after;
        }
    }
}

TEST(AddressListOpening, TheTypeComesFromTheExtensionFirst) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"a.DBF", "dBase"},  {"a.dbt", "dBase"},        {"a.mdb", "Access"}, {"a.Xls", "Excel"},
        {"a.xlsx", "Excel"}, {"a.accdb", "Access2007"}, {"a.csv", ""},       {"a", ""}};
    for (const auto& [file, type] : cases) EXPECT_EQ(listTypeByExtension(file), type) << file;
}

}  // namespace
}  // namespace lumatag::app::test
