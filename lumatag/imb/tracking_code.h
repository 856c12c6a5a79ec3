#pragma once
#include <string>
#include <string_view>

#include "lumatag/imb/imb_encoder.h"
#include "platform/text/text_list.h"

// The 20-digit tracking code of an Intelligent Mail barcode: barcode ID (2),
// service type ID (3), mailer ID (6 or 9) and serial number (9 or 6), filled from
// lumatag's settings (prefs.dat lines 9 and 11 to 14).
namespace lumatag::imb {

using platform::text::TextList;

// The barcode ID a record's optional endorsement line calls for ("00" when it
// names no presort level the barcode ID tells apart).
std::string barcodeIdFromEndorsement(std::string_view endorsementLine);

// The service type ID of the Intelligent Barcode Setup choices: class (line 11),
// service (line 12), address-correction option (line 13) and tracing (line 14).
// A combination the setup does not offer gives "".
std::string serviceTypeId(const TextList& prefsList);

// Tracking code of a list record: barcode ID + service type ID + mailer ID
// (line 9) + serial, as they stand.
std::string buildTrackingCode(const TextList& prefsList, std::string_view endorsementLine,
                              std::string_view serial);

// The reply type (item index 0 Business Reply, 1 Qualified Business Reply,
// 2 Permit Reply, 3 Courtesy Reply, 4 Metered Reply) and the Confirm box of the
// single reply mail barcode dialog.
struct SingleReplyChoice {
    int replyType = 0;
    bool confirm = false;
};

// Tracking code of a single reply mail barcode: fixed serial 000001, followed by
// 001 after a 6-digit mailer ID.
std::string singleReplyTrackingCode(const TextList& prefsList, SingleReplyChoice choice);

// The encoder's entry: mode "y" makes a single reply mail barcode from `reply`
// (the endorsement line and serial are not used), any other mode a list record's
// barcode. Inputs that cannot make a true barcode are refused with a reason; the
// caller counts that record as skipped and writes it without a barcode.
ImbEncoding encodeIMB(const TextList& prefsList, std::string_view zip,
                      std::string_view deliveryPoint, std::string_view endorsementLine,
                      std::string_view serial, std::string_view mode, SingleReplyChoice reply = {});

}  // namespace lumatag::imb
