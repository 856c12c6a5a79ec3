#include "lumatag/app/barcode_writer.h"

#include <algorithm>
#include <optional>

#include "lumatag/app/postnet.h"
#include "lumatag/imb/imb_decoder.h"
#include "lumatag/imb/tracking_code.h"
#include "platform/tables/access_writer.h"
#include "platform/tables/line_splice.h"
#include "platform/tables/sheet_writer.h"
#include "platform/tables/text_record_source.h"
#include "platform/tables/xls_sheet.h"
#include "platform/text/atomic_file.h"
#include "platform/text/errors.h"
#include "platform/text/folder_lock.h"
#include "platform/text/list_lock.h"
#include "platform/text/numbers.h"
#include "platform/text/replace_file.h"
#include "platform/ui/console_ui.h"
#include "platform/ui/list_hold.h"
#include "zalvort/input/column_values.h"
#include "zalvort/input/list_types.h"
#include "zalvort/input/overwrite_question.h"

namespace lumatag::app {

namespace fs = std::filesystem;
using platform::Beep;
using platform::UserError;
using platform::tables::ColumnValue;
using platform::tables::WritableRecordSource;
using platform::ui::MessageKind;
namespace listType = zalvort::input::listType;

namespace barcodeMessage {
// The guess at a cause is for a failure that gave none.
std::string couldNotSaveWorkbook(const std::string& listFileName, const std::string& why) {
    std::string text =
        "Sorry, Lumatag could not save the barcodes in the file " + listFileName +
        (why.empty() ? ". It may be open in another application, locked or marked read-only."
                     : ".") +
        " You may correct the problem and re-run the file.";
    if (!why.empty()) text += "\n\n" + why;
    return text;
}
std::string noRealMailerId(std::string_view mailerId) {
    if (mailerId.empty() || mailerId.find_first_not_of('0') != std::string_view::npos) return "";
    return "The mailer ID is " + std::string(mailerId) +
           ", the installed example: these barcodes carry no real mailer ID. Set your USPS "
           "mailer ID in the Intelligent Barcode Setup step and add the barcodes again.";
}
}  // namespace barcodeMessage

namespace {

bool isDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

using platform::text::trimmed;

std::string_view fieldAt(const std::vector<std::string>& fields, int column) {
    if (column < 0 || static_cast<std::size_t>(column) >= fields.size()) return {};
    return fields[static_cast<std::size_t>(column)];
}

std::string lowerCase(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace

platform::tables::ZipFields zipFieldsOf(const FieldRoles& roles) {
    return {roles[Role::zip9], roles[Role::zip5], roles[Role::zip4]};
}

std::string recordZipText(const std::vector<std::string>& fields, const FieldRoles& roles) {
    std::string zip;
    if (roles[Role::zip9] == -1) {
        zip = trimmed(fieldAt(fields, roles[Role::zip5]));
        zip += trimmed(fieldAt(fields, roles[Role::zip4]));
    } else {
        const std::string_view whole = trimmed(fieldAt(fields, roles[Role::zip9]));
        if (whole.size() == 9) {
            zip = whole;
        } else if (whole.size() == 10 && whole.find('-') == 5) {
            zip = std::string(whole.substr(0, 5)) + std::string(whole.substr(6));
        }
    }
    if (zip.size() != 9 || !isDigits(zip)) zip.clear();
    return zip;
}

std::string recordDeliveryPoint(std::string_view field, const std::string& zipText) {
    const std::string_view dp = trimmed(field);
    if (dp.empty() || dp.size() > 3 || !isDigits(dp)) return "";
    if (dp.size() == 1) return "0" + std::string(dp);
    if (dp.size() == 2) return std::string(dp);
    // The check digit is worked out by the Postnet rules, whatever frame bar
    // the printed text carries.
    if (zipText.empty()) return "";
    const std::string two(dp.substr(0, 2));
    return postnetCheckDigit(zipText + two) == dp[2] ? two : "";
}

BarcodeMaker::BarcodeMaker(const TextList& prefsList, const FieldRoles& roles,
                           std::vector<int> addressLines)
    : prefs_(prefsList),
      roles_(roles),
      addressLines_(std::move(addressLines)),
      intelligent_(prefsList.at(1) == "0"),
      numbers_(intelligent_ && prefsList.at(19) == "0"),
      frameBar_(prefsList.at(4)) {
    if (intelligent_) trackingMiddle_ = imb::serviceTypeId(prefsList) + prefsList.at(9);
    const bool nineDigitMailer = prefsList.at(9).size() == 9;
    serialWidth_ = nineDigitMailer ? 6 : 9;
    serialLimit_ = nineDigitMailer ? 999999 : prefsList.at(9).size() == 6 ? 999999999 : 0;
}

long long BarcodeMaker::serialAfter(long long serial) const {
    ++serial;
    // Wrapping at or above the limit: a start at the limit itself must not
    // step to a number too long for the tracking code.
    if (serialLimit_ > 0 && serial >= serialLimit_) serial = 1;
    return serial;
}

RecordBarcode BarcodeMaker::make(const std::vector<std::string>& fields, long long serial,
                                 BarcodeCounts& counts) const {
    RecordBarcode r;
    r.zipText = recordZipText(fields, roles_);
    if (roles_[Role::dp] != -1)
        r.dpText = recordDeliveryPoint(fieldAt(fields, roles_[Role::dp]), r.zipText);
    const std::string oel(fieldAt(fields, roles_[Role::OEL]));
    if (intelligent_) {
        const std::string option = prefs_.at(19);
        std::string text = option == "0"   ? std::to_string(serial)
                           : option == "1" ? std::string(fieldAt(fields, roles_[Role::serial]))
                                           : prefs_.at(20);
        text = trimmed(text);
        if (!text.empty() && text.size() < serialWidth_)
            text.insert(0, serialWidth_ - text.size(), '0');
        r.serialText = std::move(text);
    }
    if (r.zipText.empty()) {
        ++counts.zip;
        return r;
    }
    const std::string address = addressLines_.empty()
                                    ? std::string(fieldAt(fields, roles_[Role::address]))
                                    : deliveryLine(fields, addressLines_);
    if (!intelligent_) {
        if (roles_[Role::dp] == -1) {
            r.barcodeText = Highrise(address, r.zipText, frameBar_);
        } else if (!r.dpText.empty()) {
            r.barcodeText = Tagora("", r.zipText, r.dpText, frameBar_);
        } else {
            ++counts.deliveryPoint;
            return r;
        }
        ++counts.made;
        return r;
    }
    // The delivery point sits after the nine ZIP digits of a text made without
    // a frame bar.
    if (roles_[Role::dp] == -1) r.dpText = Highrise(address, r.zipText, "").substr(9, 2);
    if (r.dpText.empty()) {
        ++counts.deliveryPoint;
        return r;
    }
    if (r.serialText.empty() || !isDigits(r.serialText)) {
        ++counts.serial;
        return r;
    }
    // The tracking code of a list record, as the encoder's entry builds it,
    // with the parts the settings give made once per run.
    imb::ImbEncoding encoded = imb::encodeTrackingAndRouting(
        imb::barcodeIdFromEndorsement(oel) + trackingMiddle_ + r.serialText, r.zipText, r.dpText);
    // A serial too long for the tracking code is refused by the encoder: it
    // would print another piece's number.
    if (!encoded.ok()) {
        ++counts.serial;
        return r;
    }
    r.barcodeText = std::move(encoded.imbBarLetters);
    ++counts.made;
    return r;
}

bool isBarcodeText(std::string_view value) {
    // Intelligent Mail: the 65 bar letters.
    if (value.size() == 65) return value.find_first_not_of("ADFT") == std::string_view::npos;
    // Postnet: ZIP+4, delivery point and check digit between two frame bars,
    // whatever frame bar the run that wrote it had.
    if (value.size() < 12 || (value.size() - 12) % 2 != 0) return false;
    const std::size_t bar = (value.size() - 12) / 2;
    const std::string_view digits = value.substr(bar, 12);
    return value.substr(0, bar) == value.substr(bar + 12) && isDigits(digits) &&
           postnetCheckDigit(digits.substr(0, 11)) == digits[11];
}

bool isSerialOfBarcode(std::string_view serial, std::string_view barcode) {
    if ((serial.size() != 6 && serial.size() != 9) || !isDigits(serial)) return false;
    const std::optional<imb::ImbContents> carried = imb::decodeImbBars(barcode);
    return carried && carried->trackingCode.ends_with(serial);
}

zalvort::input::WrittenValues writtenForRole(Role role, std::size_t serialWidth) {
    if (role == Role::barcode) return zalvort::input::WrittenValues::texts(isBarcodeText);
    long long highest = 1;
    for (std::size_t d = 0; d < serialWidth; ++d) highest *= 10;
    // The numbering goes on at 1 after the highest number but one.
    zalvort::input::WrittenValues written =
        zalvort::input::WrittenValues::numbers(serialWidth, 0, highest - 1);
    written.handedOutInOrder(highest - 2);
    return written;
}

namespace {

enum class Kind { Text, Dbase, Excel, Access };

Kind kindOf(std::string_view type) {
    if (zalvort::input::isAsciiType(type)) return Kind::Text;
    if (type == listType::dbase) return Kind::Dbase;
    if (type == listType::excel) return Kind::Excel;
    return Kind::Access;
}

// A record's fields as the barcode rules read them.
void readRecord(const AddressList& list, Kind kind, const FieldRoles& roles, std::size_t r,
                std::vector<std::string>& fields) {
    const auto& source = *list.source;
    const auto count = static_cast<std::size_t>(std::max(list.fields, 0));
    if (kind == Kind::Dbase && source.deleted(r)) {
        // A deleted record reads as empty, so it is skipped for its ZIP code
        // and left as it is.
        fields.assign(count, "");
        return;
    }
    source.readFields(r, count, fields);
    if (kind == Kind::Dbase) {
        for (std::string& f : fields) {
            const auto last = f.find_last_not_of(' ');
            f.resize(last == std::string::npos ? std::min<std::size_t>(f.size(), 1) : last + 1);
            for (char& c : f)
                if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        }
    } else if (kind == Kind::Excel) {
        platform::tables::readZipCells(source, r, zipFieldsOf(roles), fields);
    }
}

// The name a run gives a column it adds for `role`.
std::string_view addedName(Role role) {
    return role == Role::barcode ? "barcode" : "serial";
}

// Whether `field` of a list without names is the serial column a run of ours
// added to it. Numbers alone tell nothing there, whatever this home's
// counter, nor does their place: a person's record numbers after barcodes
// another program wrote look like our serials. A run adds its columns at the
// end of a text list's lines, and each serial is the one its barcode
// carries: the serials are ours only in a field after the field of our
// barcodes (right after it, or after the person's own column that stood last
// when the serials were added; zalvort's columns may follow them), where
// every record with a barcode holds its serial and at least one has one (a
// record skipped for its ZIP code gets a serial without a barcode). A sheet
// never gets a column from us.
bool addedSerialColumn(const AddressList& list, int field, int barcodeField) {
    const std::string_view type = list.listFileType;
    if (!zalvort::input::isAsciiType(type) || zalvort::input::hasHeaderLine(type) || field < 1 ||
        field >= list.fields || barcodeField < 0 || barcodeField >= field)
        return false;
    const auto count = static_cast<std::size_t>(field + 1);
    std::vector<std::string> fields;
    bool carried = false;
    for (std::size_t r = 0; list.source->hasRecord(r); ++r) {
        list.source->readFields(r, count, fields);
        const std::string_view barcode = trimmed(fields[static_cast<std::size_t>(barcodeField)]);
        const std::string_view serial = trimmed(fields[count - 1]);
        if (barcode.empty()) {
            if (!serial.empty() &&
                !((serial.size() == 6 || serial.size() == 9) && isDigits(serial)))
                return false;
            continue;
        }
        if (!isSerialOfBarcode(serial, barcode)) return false;
        carried = true;
    }
    return carried;
}

// What a run may find in a field of a list without names chosen for `role`,
// with `barcodeField` the field that holds its barcodes: serials only in the
// column a run added for them, nothing of ours in any other.
zalvort::input::WrittenValues writtenWithoutNames(Role role, int field, int barcodeField,
                                                  const BarcodeMaker& maker,
                                                  const AddressList& list) {
    if (role != Role::serial) return writtenForRole(role, maker.serialWidth());
    if (!addedSerialColumn(list, field, barcodeField))
        return zalvort::input::WrittenValues::texts([](std::string_view) { return false; });
    // Every value was matched with its barcode above.
    return zalvort::input::WrittenValues::texts([](std::string_view) { return true; });
}

// The first record a run writes into. A sheet's first row is written only
// when it makes a ZIP code, read as the writer reads it: a row of headings
// stays as it is.
std::size_t firstWrittenRecord(const AddressList& list, const FieldRoles& roles) {
    if (list.listFileType != listType::excel || !list.source->hasRecord(0)) return 0;
    std::vector<std::string> fields;
    readRecord(list, Kind::Excel, roles, 0, fields);
    return recordZipText(fields, roles).empty() ? 1 : 0;
}

}  // namespace

bool listHasFieldNames(const AddressList& list, const FieldRoles& roles) {
    if (list.listFileType == listType::excel)
        return list.source && firstWrittenRecord(list, roles) == 1;
    return zalvort::input::hasHeaderLine(list.listFileType) || !list.fieldNames.empty();
}

FieldRoles withOwnColumns(const FieldRoles& roles, const platform::tables::RecordSource& list,
                          std::size_t serialWidth) {
    FieldRoles found = roles;
    auto playsARole = [&](int field) {
        return std::find(found.columns.begin(), found.columns.end(), field) != found.columns.end();
    };
    const std::size_t fieldCount = list.fieldCount();
    const std::vector<std::string> names = list.fieldNames();
    auto take = [&](Role role) {
        if (found[role] != -1 || found.cleared(role)) return;
        const zalvort::input::WrittenValues written = writtenForRole(role, serialWidth);
        found[role] =
            zalvort::input::addedColumn(names, fieldCount, addedName(role), [&](int field) {
                return playsARole(field) || zalvort::input::firstRecordNotWritten(
                                                list, static_cast<std::size_t>(field), 0, written);
            });
    };
    take(Role::barcode);
    if (serialWidth > 0) take(Role::serial);
    return found;
}

std::vector<std::string> keepBarcodeGuessesOfOurs(FieldRoles& roles, const AddressList& list,
                                                  const TextList& prefsList) {
    // Barcodes that go to a separate file leave the list as it is.
    if (!list.source || prefsList.at(2) != "0") return {};
    const platform::tables::RecordSource& source = *list.source;
    const std::size_t first = firstWrittenRecord(list, roles);
    const BarcodeMaker maker(prefsList, roles);
    // Serial numbers of the person's are read, not written.
    const std::size_t serialWidth = maker.numbersPieces() ? maker.serialWidth() : 0;
    // A sheet's first row names its fields only when it is no record.
    const bool named = list.listFileType != listType::excel || first == 1;
    const bool withoutNames = !named || list.fieldNames.empty();
    std::vector<zalvort::input::GuardedRole> guarded;
    for (Role role : {Role::barcode, Role::serial}) {
        if (role == Role::serial && serialWidth == 0) continue;
        // Without names, the serial column depends on where the barcodes
        // are: the barcode role is settled first.
        std::function<zalvort::input::WrittenValues(int)> writtenIn;
        if (withoutNames)
            writtenIn = [&roles, &maker, &list, role](int field) {
                return writtenWithoutNames(role, field, roles[Role::barcode], maker, list);
            };
        else
            writtenIn = [written = writtenForRole(role, serialWidth)](int) { return written; };
        guarded.push_back({&roles[role],
                           role == Role::barcode ? std::vector<std::string_view>{"BARCODE", "USER5"}
                                                 : std::vector<std::string_view>{"SERIAL"},
                           addedName(role), role == Role::barcode ? "barcode" : "serial number",
                           std::move(writtenIn),
                           // Six digits are anybody's customer or order numbers.
                           role == Role::serial});
    }
    std::vector<int*> allRoles;
    for (int& column : roles.columns) allRoles.push_back(&column);
    return zalvort::input::keepGuessesOfOurs("Lumatag", source, first,
                                             named ? list.fieldNames : std::vector<std::string>(),
                                             guarded, allRoles);
}

bool mayWriteOverByHand(platform::ui::Ui& ui, Role role, int field, const AddressList& list,
                        const TextList& prefsList, const FieldRoles& roles) {
    // Barcodes that go to a separate file leave the list as it is, and
    // serial numbers of the person's are read, not written.
    const BarcodeMaker maker(prefsList, roles);
    if (!list.source || field < 0 || prefsList.at(2) != "0" ||
        (role == Role::serial && !maker.numbersPieces()))
        return true;
    const std::size_t first = firstWrittenRecord(list, roles);
    // A sheet's first row names its fields only when it is no record.
    const std::string_view type = list.listFileType;
    const bool named = type == listType::merge || type == listType::bar ||
                       type == listType::dbase || type == listType::access ||
                       (type == listType::excel && first == 1);
    const auto at = static_cast<std::size_t>(field);
    const std::string name = named && at < list.fieldNames.size() ? list.fieldNames[at] : "";
    return zalvort::input::mayWriteOver(
        ui, "Lumatag", *list.source, at, first,
        named ? writtenForRole(role, maker.serialWidth())
              : writtenWithoutNames(role, field, roles[Role::barcode], maker, list),
        name, role == Role::barcode ? "barcode" : "serial number");
}

std::string barcodeHeader(std::string_view header, std::string_view type,
                          const std::vector<std::string>& added) {
    return platform::tables::headerWithNames(
        header, type, std::vector<std::string_view>(added.begin(), added.end()));
}

namespace {

// The lines of the separate barcode file.
class SeparateFile {
  public:
    SeparateFile(std::string_view type, bool serials) : type_(type), serials_(serials) {
        if (type == listType::merge || type == listType::bar) {
            std::vector<std::string> names;
            if (type == listType::bar) names.emplace_back("barcode");
            if (serials) names.emplace_back("serial");
            text_ = barcodeHeader(type == listType::bar ? "" : "barcode", type, names);
            text_ += "\r\n";
        }
    }
    void add(const std::string& barcode, const std::string& serial, bool rawQuoted) {
        if (type_ == listType::bar) {
            text_ += barcode + "|";
            if (serials_) text_ += serial + "|";
        } else if (type_ == listType::comma || type_ == listType::merge) {
            if (!serials_)
                text_ += "\"" + barcode + "\"";
            else if (rawQuoted)
                text_ += "\"" + barcode + "\",\"" + serial + "\"";
            else
                text_ += barcode + "," + serial;
        } else {
            text_ += barcode;
            if (serials_) text_ += "\t" + serial;
        }
        text_ += "\r\n";
    }
    const std::string& text() const { return text_; }

  private:
    std::string type_;
    bool serials_;
    std::string text_;
};

// The next serial number as prefs.dat holds it now: another run may have
// advanced it since the settings were read.
long long storedNextSerial(Settings& settings) {
    TextList onDisk = TextList::load(settings.prefsPath());
    const std::string line(onDisk.count() > 10 ? trimmed(onDisk.at(10)) : std::string_view());
    if (line.empty() || line.size() > 12 || !isDigits(line)) {
        throw UserError("The next serial number in " + settings.prefsPath().string() + " (\"" +
                            line + "\") is not a number; nothing was written.",
                        Beep::Exclamation);
    }
    settings.prefsList.set(10, line);
    return std::stoll(line);
}

std::unique_ptr<WritableRecordSource> openListWriter(AddressList& list, Kind kind) {
    if (kind == Kind::Excel) {
        return platform::tables::openSheetWriter(
            list.listFileName, static_cast<std::size_t>(std::max(list.listSheetIndex, 0)));
    }
    return std::make_unique<platform::tables::AccessTableWriter>(
        list.listFileName, static_cast<std::size_t>(std::max(list.accessTableIndex, 0)));
}

struct Outcome {
    std::vector<std::string> barcodes;
    std::vector<std::string> serials;
    std::vector<bool> write;  // false: a deleted record or a header row, left alone
};

// The separate file, unless another run wrote it while this one worked; a
// run that holds it is waited for through the Ui.
void writeSeparate(platform::ui::Ui& ui, const fs::path& path, const std::string& text) {
    const auto hold = platform::ui::holdForWriting(ui, path, barcodingHolder());
    platform::text::writeFileAtomically(path, text, hold.beforeReplace());
}

// A line for each reason records were skipped.
std::string skippedLines(const BarcodeCounts& counts) {
    std::string text;
    auto add = [&](int count, const char* what) {
        if (count > 0)
            text += "\n" + std::to_string(count) + " records had blank or improper " + what +
                    " and were skipped.";
    };
    add(counts.zip, "zip codes");
    add(counts.deliveryPoint, "delivery point codes");
    add(counts.serial, "serial numbers");
    if (const std::size_t n = counts.fieldCountLines.size(); n > 0) {
        text += "\n" + std::to_string(n) + (n == 1 ? " record " : " records ") +
                platform::tables::fieldCountDiffersText(n, counts.listFields) +
                (n == 1 ? " was skipped, its line left as it was: "
                        : " were skipped, their lines left as they were: ") +
                platform::tables::lineNumbersText(counts.fieldCountLines) + ".";
    }
    return text;
}

std::string closingMessage(const BarcodeCounts& counts, const std::string& listName,
                           const fs::path* separate) {
    std::string text = std::to_string(counts.made);
    if (separate)
        text += " barcodes for " + listName + " have been saved in " + separate->string() + ".";
    else
        text += " barcodes have been added to " + listName + ".";
    return text + skippedLines(counts);
}

bool addBarcodes(AddressList& list, const FieldRoles& roles, BarcodeRun& run) {
    platform::ui::Ui& ui = run.ui;
    Settings& settings = run.settings;
    TextList& prefs = settings.prefsList;
    const Kind kind = kindOf(list.listFileType);
    const std::string& type = list.listFileType;
    const std::string listName = lowerCase(fs::path(list.listFileName).filename().string());
    const bool askedIntoList = prefs.at(2) != "1";
    bool intoList = askedIntoList;

    fs::path separate;
    if (!intoList) {
        separate = settings.dataDir / barcodeMessage::separateFileName;
        if (prefs.at(3) == "1") {
            // The chooser starts beside the list, where the mailer keeps its
            // files.
            const fs::path listFolder = fs::path(list.listFileName).parent_path();
            platform::ui::FileChoice choice{
                std::string(barcodeMessage::chooseFile), "text files (*.txt)",
                (listFolder.empty() ? settings.dataDir : listFolder).string(),
                std::string(barcodeMessage::separateFileName), "txt"};
            const auto chosen = ui.chooseSaveFile(choice);
            if (!chosen || chosen->empty()) return false;
            separate = *chosen;
        }
    }

    // A file the user may not change is refused before any work: a rename
    // would replace even a read-only list.
    try {
        if (intoList) {
            platform::text::checkListReplaceable(list.listFileName,
                                                 "Lumatag cannot add barcodes to " + listName);
        } else {
            platform::text::checkReplaceable(separate);
        }
    } catch (const UserError& e) {
        // Refused before any work: the list is free before it is said.
        list.lock.reset();
        ui.message(MessageKind::Error, Beep::Exclamation,
                   intoList ? std::string(e.what())
                            : std::string(barcodeMessage::couldNotCreate) + " " + e.what());
        return false;
    }

    platform::ui::CursorScope wait(ui, platform::ui::Cursor::Wait);
    run.progress.showDocument(list.listFileName);
    run.progress.showBarcodeProgressStep(5);

    const BarcodeMaker maker(prefs, roles, addressLineFields(list, roles));
    std::optional<platform::text::FolderLock> hold;
    long long serial = 0;
    try {
        if (maker.numbersPieces()) {
            hold = holdDataFolder(ui, settings.dataDir);
            // Giving up the wait is the person's own choice: nothing more is
            // said, and nothing was written.
            if (!hold) {
                ui.setCursor(platform::ui::Cursor::Arrow);
                return false;
            }
            serial = storedNextSerial(settings);
        }
    } catch (const UserError& e) {
        list.lock.reset();
        ui.setCursor(platform::ui::Cursor::Arrow);
        ui.message(MessageKind::Error, Beep::Exclamation, e.what());
        return false;
    }

    const bool access = kind == Kind::Access;
    const auto records = static_cast<std::size_t>(std::max(list.records, 0));
    Outcome outcome;
    outcome.barcodes.reserve(records);
    if (maker.numbersPieces()) outcome.serials.reserve(records);
    BarcodeCounts counts;
    counts.listFields = static_cast<std::size_t>(std::max(list.fields, 0));
    std::vector<std::string> fields;
    const auto* text =
        kind == Kind::Text
            ? dynamic_cast<const platform::tables::TextRecordSource*>(list.source.get())
            : nullptr;
    auto rawLine = [&](std::size_t r) -> std::string_view {
        return text ? text->recordLine(r) : std::string_view();
    };
    int step = 1;
    for (std::size_t r = 0; access ? list.source->hasRecord(r) : r < records; ++r) {
        const std::size_t number = r + 1;
        while (step <= 5 &&
               static_cast<std::size_t>(step) * std::max<std::size_t>(records, 1) <= number * 5) {
            ++step;
            run.progress.showBarcodeProgressStep(6 - step);
        }
        if (list.source->fieldCountDiffers(r)) {
            // Its fields are not under the list's: no address is read from
            // it, and nothing goes into its line. It takes its serial number
            // as any record without a barcode does.
            counts.fieldCountLines.push_back(text ? text->lineNumber(r) : r + 1);
            outcome.write.push_back(false);
            outcome.barcodes.emplace_back();
            if (maker.numbersPieces()) {
                outcome.serials.emplace_back();
                serial = maker.serialAfter(serial);
            }
            continue;
        }
        readRecord(list, kind, roles, r, fields);
        RecordBarcode made = maker.make(fields, serial, counts);
        const bool deleted = kind == Kind::Dbase && list.source->deleted(r);
        const bool headerRow = kind == Kind::Excel && r == 0 && made.zipText.empty();
        // A sheet's header row is no address: it is not told as one skipped.
        if (headerRow) --counts.zip;
        // An empty line of a text list is skipped for its ZIP code, and
        // stays empty: it has no fields to add one to.
        const bool emptyLine = text && rawLine(r).empty();
        outcome.write.push_back(!deleted && !headerRow && !emptyLine);
        outcome.barcodes.push_back(std::move(made.barcodeText));
        if (maker.numbersPieces()) {
            outcome.serials.push_back(std::move(made.serialText));
            serial = maker.serialAfter(serial);
        }
    }

    // A run none of whose records makes a barcode has nothing to write: it
    // opens no writer, and the list, the separate file and the next serial
    // number stay as they were, whatever kind of list it is.
    if (counts.made == 0) {
        hold.reset();
        list.lock.reset();
        ui.setCursor(platform::ui::Cursor::Arrow);
        ui.message(MessageKind::Error, Beep::Exclamation,
                   "Lumatag could not make a barcode for any record of " + listName + "." +
                       skippedLines(counts) +
                       "\nNothing was written; the list was left as it was.");
        return false;
    }

    std::unique_ptr<WritableRecordSource> ownedWriter;
    WritableRecordSource* writer = nullptr;
    std::string fallBackReason;
    if (intoList && kind != Kind::Text) {
        try {
            if (run.openWriter) {
                ownedWriter = run.openWriter(list);
            } else if (kind == Kind::Dbase) {
                writer = dynamic_cast<WritableRecordSource*>(list.source.get());
            } else {
                ownedWriter = openListWriter(list, kind);
            }
            if (ownedWriter) writer = ownedWriter.get();
            if (!writer) throw UserError("The list cannot be changed here.");
        } catch (const UserError& e) {
            platform::text::throwIfChanged(list.lock.get());
            fallBackReason = e.what();
        }
    }

    const std::size_t done = outcome.barcodes.size();
    auto serialOf = [&](std::size_t r) -> const std::string& {
        static const std::string none;
        return maker.numbersPieces() ? outcome.serials[r] : none;
    };
    // The new list (or the separate file), made whole before anything is replaced.
    std::string newList;
    // The columns a text list gets, with the names they get.
    struct Added {
        std::string base, name;
        std::string_view what;
    };
    std::vector<Added> added;
    if (intoList && kind == Kind::Text && text) {
        const FieldRoles written =
            withOwnColumns(roles, *text, maker.numbersPieces() ? maker.serialWidth() : 0);
        const platform::tables::SpliceWay way =
            platform::tables::spliceWayOf(type, static_cast<std::size_t>(std::max(list.fields, 0)));
        std::size_t size = text->headerLine().size() + 16;
        for (std::size_t r = 0; r < done; ++r) size += rawLine(r).size() + 90;
        newList.reserve(size);
        if (text->utf8Mark()) newList += "\xEF\xBB\xBF";
        if (zalvort::input::hasHeaderLine(type)) {
            const std::vector<std::string> names = text->fieldNames();
            for (Role role : {Role::barcode, Role::serial}) {
                if (written[role] != -1 || (role == Role::serial && !maker.numbersPieces()))
                    continue;
                added.push_back({std::string(addedName(role)),
                                 zalvort::input::freeColumnName(names, addedName(role)),
                                 role == Role::barcode ? "barcode" : "serial number"});
            }
            std::vector<std::string> addedNames;
            for (const auto& a : added) addedNames.push_back(a.name);
            newList += barcodeHeader(text->headerLine(), type, addedNames);
            newList += text->listLineEnd();
        }
        std::vector<platform::tables::FieldSpan> spans;
        std::vector<ColumnValue> values(maker.numbersPieces() ? 2 : 1);
        values[0].column = written[Role::barcode];
        if (maker.numbersPieces()) values[1].column = written[Role::serial];
        for (std::size_t r = 0; r < done && fallBackReason.empty(); ++r) {
            values[0].value = outcome.barcodes[r];
            if (maker.numbersPieces()) values[1].value = outcome.serials[r];
            const std::size_t start = newList.size();
            if (!outcome.write[r]) {
                // A line of other fields than the list's, or an empty one.
                newList += rawLine(r);
            } else {
                platform::tables::appendSplicedLine(newList, way, rawLine(r), values, spans);
                if (auto why = platform::tables::spliceFault(
                        way, rawLine(r), std::string_view(newList).substr(start), values)) {
                    fallBackReason =
                        "In the rewritten list record " + std::to_string(r + 1) + ": " + *why + ".";
                }
            }
            // Each line ends as it did in the list read.
            newList +=
                platform::tables::rewrittenLineEnd(text->recordLineEnd(r), text->listLineEnd(),
                                                   r + 1 == done, text->endsWithoutLineEnd());
        }
    } else if (intoList && writer) {
        try {
            for (std::size_t r = 0; r < done; ++r) {
                if (!outcome.write[r]) continue;
                writer->setField(r, static_cast<std::size_t>(roles[Role::barcode]),
                                 outcome.barcodes[r]);
                if (maker.numbersPieces())
                    writer->setField(r, static_cast<std::size_t>(roles[Role::serial]),
                                     outcome.serials[r]);
            }
        } catch (const UserError& e) {
            fallBackReason = e.what();
        }
    }
    if (intoList && !fallBackReason.empty()) {
        // The list cannot take the barcodes here: it stays as it was, and is
        // free for other programs from here; every record's barcode goes to
        // the separate file instead.
        intoList = false;
        list.lock.reset();
        separate = settings.dataDir / barcodeMessage::separateFileName;
        ui.message(MessageKind::Warning, Beep::Exclamation,
                   "Lumatag cannot write the barcodes into " + listName + ". " + fallBackReason +
                       " The list was left as it was; the barcodes go into the file " +
                       separate.string() + " instead.");
    }
    auto separateText = [&] {
        SeparateFile file(kind == Kind::Text ? std::string_view(type) : std::string_view(),
                          maker.numbersPieces());
        for (std::size_t r = 0; r < done; ++r)
            file.add(outcome.barcodes[r], serialOf(r),
                     rawLine(r).find('"') != std::string_view::npos);
        return file.text();
    };

    // The list must still be the one read when its new one takes its place.
    const platform::text::ReplaceGuard listUnchanged =
        list.lock ? list.lock->beforeReplace() : platform::text::ReplaceGuard();

    ui.setCursor(platform::ui::Cursor::Arrow);
    try {
        // The serials used are saved first: a run that fails later skips
        // numbers, never gives one twice.
        if (maker.numbersPieces()) {
            prefs.set(10, std::to_string(serial));
            settings.putPrefsLines({10});
        }
        hold.reset();
        if (!intoList) {
            writeSeparate(ui, separate, separateText());
        } else if (kind == Kind::Text) {
            platform::text::writeFileAtomically(list.listFileName, newList, listUnchanged);
        } else {
            writer->setBeforeReplace(listUnchanged);
            writer->save();
        }
    } catch (const platform::text::ListChanged&) {
        throw;
    } catch (const platform::text::ChangeNotPutBack&) {
        throw;
    } catch (const platform::text::ListBusy& e) {
        list.lock.reset();
        ui.message(MessageKind::Error, Beep::Exclamation, e.what());
        return false;
    } catch (const UserError& e) {
        if (intoList) platform::text::throwIfChanged(list.lock.get());
        // Nothing more goes into the list: it is free before anything is said.
        list.lock.reset();
        if (intoList && kind == Kind::Excel) {
            ui.message(MessageKind::Error, Beep::Exclamation,
                       barcodeMessage::couldNotSaveWorkbook(list.listFileName, e.what()));
            return false;
        }
        if (intoList && kind == Kind::Access) {
            separate = settings.dataDir / barcodeMessage::separateFileName;
            ui.message(MessageKind::Warning, Beep::Exclamation,
                       "Lumatag could not save the barcodes in " + listName + ". " + e.what() +
                           " The list was left as it was; the barcodes go into the file " +
                           separate.string() + " instead.");
            try {
                writeSeparate(ui, separate, separateText());
                intoList = false;
            } catch (const UserError& again) {
                ui.message(MessageKind::Error, Beep::Exclamation,
                           std::string(barcodeMessage::couldNotCreate) + " " + again.what());
                return false;
            }
        } else {
            ui.message(MessageKind::Error, Beep::Exclamation,
                       intoList ? "Lumatag could not write the barcodes into " + listName + ". " +
                                      e.what() + " The list was left as it was."
                                : std::string(barcodeMessage::couldNotCreate) + " " + e.what());
            return false;
        }
    }
    // The barcodes are written: other programs may have the list while the
    // person reads what follows.
    list.lock.reset();
    // A NOSTOP run ends by itself once the list is written: what its boxes
    // would say there goes to the terminal, as a run without a screen says it.
    std::optional<platform::ui::ConsoleUi> terminal;
    if (run.commandLine.noStop() && run.told) terminal.emplace(*run.told, "lumatag");
    platform::ui::Ui& after = terminal ? static_cast<platform::ui::Ui&>(*terminal) : ui;
    if (intoList && text) {
        for (const Added& a : added) {
            if (a.name == a.base) continue;
            after.informDone(MessageKind::Information, Beep::None,
                             zalvort::input::newColumnText("Lumatag", text->fieldNames(), a.base,
                                                           a.name, a.what));
        }
    }
    // Said even where the closing message is not shown: the barcodes are
    // written and look right, so nothing else would show that they are
    // unusable.
    const std::string noMailerId =
        maker.intelligent() ? barcodeMessage::noRealMailerId(prefs.at(9)) : "";
    const std::string closing = closingMessage(counts, listName, intoList ? nullptr : &separate);
    if (terminal) {
        after.informDone(MessageKind::Information, Beep::None, closing);
        if (!noMailerId.empty()) after.informDone(MessageKind::Warning, Beep::None, noMailerId);
    } else if (!run.commandLine.noStop()) {
        ui.informDone(MessageKind::Information, Beep::Exclamation,
                      noMailerId.empty() ? closing : closing + "\n" + noMailerId);
    }
    return intoList == askedIntoList;
}

}  // namespace

bool addBarcodesToList(AddressList& list, const FieldRoles& roles, BarcodeRun run) {
    try {
        return addBarcodes(list, roles, run);
    } catch (const platform::text::ListChanged& e) {
        // Whatever failed on the way, the list changed under the run: that
        // is the cause to tell, and nothing was written into it.
        list.lock.reset();
        run.ui.message(MessageKind::Error, Beep::Exclamation, e.what());
        return false;
    } catch (const platform::text::ChangeNotPutBack& e) {
        // The list holds the barcodes, and the other program's version is
        // kept beside it: its own words say so.
        list.lock.reset();
        run.ui.message(MessageKind::Error, Beep::Exclamation, e.what());
        return false;
    }
}

}  // namespace lumatag::app
