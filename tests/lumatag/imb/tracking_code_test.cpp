/*
 * Tests how a tracking code is assembled from the settings list and the label's lines. It covers
 * the barcode ID taken from the endorsement line and the service type chosen from class, service,
 * option and tracing. It also covers the list and single-reply forms and encodeIMB's refusals.
 * prefsWith fills a 22-entry TextList and sets only entries 9 and 11 to 14, so each case depends
 * on those lines alone.
 */
#include "lumatag/imb/tracking_code.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumatag::imb {
namespace {

// A settings list of lumatag's 22-line layout with the IMB lines given.
TextList prefsWith(std::string mailerId, std::string mailClass, std::string service,
                   std::string option, std::string tracing) {
    TextList prefs("prefs.dat", std::vector<std::string>(22));
    prefs.set(9, std::move(mailerId));
    prefs.set(11, std::move(mailClass));
    prefs.set(12, std::move(service));
    prefs.set(13, std::move(option));
    prefs.set(14, std::move(tracing));
    return prefs;
}

// Matching ignores case and leading spaces or asterisks, and SCH before a sort level keeps that
// level. Any other leading word ("X 5-DIGIT"), or AADC in place of ADC, gives "00", as does an
// empty line.
TEST(TrackingCode, BarcodeIdComesFromTheEndorsementLine) {
    struct Case {
        const char* endorsement;
        const char* barcodeId;
    };
    const std::vector<Case> cases = {
        {"***** 5-Digit 12345", "20"},
        {"CAR-RT LOT**C001", "10"},
        {"  ** car-rt", "10"},
        {"SCH 3-DIGIT 123", "30"},
        {"SCH 5-DIGIT 12345", "20"},
        {"3-DIGIT 123", "30"},
        {"FIRM 12345", "10"},
        {"ECRWSS", "10"},
        {"ALL FOR ADC 123", "40"},
        {"ORIGIN MIXED ADC", "50"},
        {"MIXED ADC 123", "50"},
        {"ALL FOR AADC 123", "00"},
        {"MXD 123", "00"},
        {"", "00"},
        {"**** * **", "00"},
        {"X 5-DIGIT", "00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(barcodeIdFromEndorsement(c.endorsement), c.barcodeId) << c.endorsement;
}

// Any tracing letter other than "f" counts as on, e.g. "x" gives 310 like "t". Class 3, service 0,
// option 0 gives 401 either way.
TEST(TrackingCode, ServiceTypeByClassServiceOptionAndTracing) {
    struct Case {
        const char* mailClass;
        const char* service;
        const char* option;
        const char* tracing;
        const char* serviceType;
    };
    const std::vector<Case> cases = {
        {"0", "0", "0", "f", "300"},
        {"0", "0", "0", "t", "310"},
        {"0", "0", "0", "x", "310"},
        {"0", "1", "1", "f", "036"},
        {"0", "2", "3", "t", "240"},
        {"1", "0", "0", "f", "301"},
        {"1", "1", "2", "t", "143"},
        {"1", "2", "3", "f", "092"},
        {"2", "0", "1", "f", "704"},
        {"2", "1", "2", "t", "045"},
        {"2", "2", "3", "t", "144"},
        {"3", "0", "0", "f", "401"},
        {"3", "0", "0", "t", "401"},
        {"3", "1", "1", "t", "466"},
        {"3", "2", "3", "f", "431"},
        // Combinations the setup never offers give no service type.
        {"2", "0", "0", "f", ""},
        {"4", "0", "0", "f", ""},
        {"0", "3", "0", "f", ""},
        {"0", "0", "4", "f", ""},
        {"", "0", "0", "f", ""},
        {"-1", "0", "0", "f", ""},
    };
    for (const Case& c : cases) {
        TextList prefs = prefsWith("123456", c.mailClass, c.service, c.option, c.tracing);
        EXPECT_EQ(serviceTypeId(prefs), c.serviceType)
            << c.mailClass << c.service << c.option << c.tracing;
    }
}

// The list form is barcode ID, service type, mailer ID and serial in that order: "20" + "091" +
// "123456" + "000000042". A 9-digit mailer ID comes with a 6-digit serial, so both codes reach 20
// digits.
TEST(TrackingCode, ListFormJoinsTheFields) {
    TextList prefs = prefsWith("123456", "1", "1", "2", "f");
    EXPECT_EQ(buildTrackingCode(prefs, "*****5-DIGIT 12345", "000000042"), "20091123456000000042");
    EXPECT_EQ(buildTrackingCode(prefsWith("123456789", "1", "1", "2", "f"), "", "000042"),
              "00091123456789000042");
}

// Every case here starts with barcode ID "00" and ends with a fixed serial: 000001001 after a
// 6-digit mailer ID, or 000001 after a 9-digit one. Only the reply type and confirm flag change
// the service type, and types 0 and 1 give the same code when confirm is set.
TEST(TrackingCode, SingleReplyForm) {
    struct Case {
        int replyType;
        bool confirm;
        const char* mailerId;
        const char* tracking;
    };
    const std::vector<Case> cases = {
        {2, false, "123456", "00701123456000001001"},
        {2, false, "123456789", "00701123456789000001"},
        {0, true, "123456", "00052123456000001001"},
        {1, true, "123456", "00052123456000001001"},
        {0, false, "123456", "00708123456000001001"},
        {2, true, "123456", "00051123456000001001"},
        {3, true, "123456", "00050123456000001001"},
        {4, false, "123456", "00703123456000001001"},
        {4, true, "123456", "00050123456000001001"},
    };
    for (const Case& c : cases) {
        TextList prefs = prefsWith(c.mailerId, "0", "0", "0", "f");
        EXPECT_EQ(singleReplyTrackingCode(prefs, {c.replyType, c.confirm}), c.tracking)
            << c.replyType << c.confirm;
    }
}

TEST(TrackingCode, EncodeImbRefusesSettingsThatGiveNoTrueTrackingCode) {
    // Periodicals without address corrections has no service type: the tracking
    // code would be 17 digits.
    ImbEncoding e =
        encodeIMB(prefsWith("123456", "2", "0", "0", "f"), "12345", "", "", "000000001", "n");
    EXPECT_FALSE(e.ok());
    // A serial longer than its field would print another serial: refused, not cut.
    e = encodeIMB(prefsWith("123456", "1", "0", "0", "f"), "12345", "", "", "0000000012", "n");
    EXPECT_FALSE(e.ok());
    // With a 9-digit serial the bars equal encoding "00" + "301" + "123456" + "000000012"
    // directly. The empty endorsement gives barcode ID 00, and class 1, service 0, option 0 gives
    // 301.
    e = encodeIMB(prefsWith("123456", "1", "0", "0", "f"), "12345", "", "", "000000012", "n");
    ASSERT_TRUE(e.ok()) << e.refusal;
    EXPECT_EQ(e.imbBarLetters,
              encodeTrackingAndRouting("00301123456000000012", "12345", "").imbBarLetters);
    // Mode "y" ignores the endorsement line and the serial.
    e = encodeIMB(prefsWith("123456", "1", "0", "0", "f"), "12345", "", "5-DIGIT", "x", "y",
                  {2, false});
    ASSERT_TRUE(e.ok()) << e.refusal;
    EXPECT_EQ(e.imbBarLetters,
              encodeTrackingAndRouting("00701123456000001001", "12345", "").imbBarLetters);
}

}  // namespace
}  // namespace lumatag::imb
