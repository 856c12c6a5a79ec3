#include "lumatag/imb/imb_decoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "lumatag/imb/imb_encoder.h"

namespace lumatag::imb {
namespace {

// Every barcode the encoder makes reads back into the codes it was made of,
// the extremes of each routing length and of the tracking code among them.
TEST(ImbDecoder, ReadsBackWhatTheEncoderWrote) {
    std::mt19937_64 random(20240611);
    auto digits = [&](int n) {
        std::string text;
        for (int i = 0; i < n; ++i) text += static_cast<char>('0' + random() % 10);
        return text;
    };
    struct Fixed {
        const char *tracking, *zip, *deliveryPoint;
    };
    const Fixed extremes[] = {
        {"00000000000000000000", "", ""},
        {"94999999999999999999", "", ""},
        {"00000000000000000000", "00000", ""},
        {"94999999999999999999", "99999", ""},
        {"00000000000000000000", "000000000", ""},
        {"94999999999999999999", "999999999", ""},
        {"00000000000000000000", "000000000", "00"},
        {"94999999999999999999", "999999999", "99"},
    };
    for (int i = 0; i < 3000; ++i) {
        std::string tracking = digits(1) + static_cast<char>('0' + random() % 5) + digits(18);
        std::string zip, deliveryPoint;
        const auto routing = random() % 4;
        if (routing == 1) zip = digits(5);
        if (routing >= 2) zip = digits(9);
        if (routing == 3) deliveryPoint = digits(2);
        if (i < static_cast<int>(std::size(extremes)))
            tracking = extremes[i].tracking, zip = extremes[i].zip,
            deliveryPoint = extremes[i].deliveryPoint;
        const ImbEncoding encoded = encodeTrackingAndRouting(tracking, zip, deliveryPoint);
        ASSERT_TRUE(encoded.ok()) << encoded.refusal;
        const auto read = decodeImbBars(encoded.imbBarLetters);
        ASSERT_TRUE(read) << tracking << " " << zip << deliveryPoint;
        EXPECT_EQ(read->trackingCode, tracking);
        EXPECT_EQ(read->routing, zip + deliveryPoint);
    }
}

// Letters that are no barcode of the encoder's read as none: a person's text,
// a barcode cut or read backwards, and any single bar changed, which the
// frame check or the character tables catch.
TEST(ImbDecoder, AnythingElseReadsAsNoBarcode) {
    const std::string bars =
        encodeTrackingAndRouting("00040123456200800001", "987654321", "01").imbBarLetters;
    ASSERT_EQ(bars.size(), 65u);
    ASSERT_TRUE(decodeImbBars(bars));
    for (const std::string& other :
         {std::string(65, 'T'), std::string(65, 'F'), bars.substr(1), bars + "T",
          std::string(bars.rbegin(), bars.rend()), std::string(), "a" + bars.substr(1)}) {
        if (other == bars) continue;
        EXPECT_FALSE(decodeImbBars(other)) << other;
    }
    for (std::size_t bar = 0; bar < bars.size(); ++bar)
        for (char letter : {'A', 'D', 'F', 'T'}) {
            if (letter == bars[bar]) continue;
            std::string changed = bars;
            changed[bar] = letter;
            EXPECT_FALSE(decodeImbBars(changed)) << "bar " << bar + 1 << " " << letter;
        }
}

}  // namespace
}  // namespace lumatag::imb
