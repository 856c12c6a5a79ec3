#pragma once
#include <zint.h>

#include <string>

#include "lumatag/imb/imb_encoder.h"

// libzint's own drawing of the barcodes lumatag makes, read back as text, so
// tests compare ours with an independent encoder.
namespace zvtest {

inline bool zintModule(const zint_symbol* s, int row, int column) {
    return (s->encoded_data[row][column >> 3] >> (column & 7)) & 1;
}

// The 65 bar letters libzint draws for a tracking code and routing code ("" when
// it refuses them).
inline std::string zintImb(const std::string& tracking, const std::string& routing) {
    zint_symbol* symbol = ZBarcode_Create();
    symbol->symbology = BARCODE_USPS_IMAIL;
    std::string data = routing.empty() ? tracking : tracking + "-" + routing;
    int error = ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(data.data()),
                                static_cast<int>(data.size()));
    std::string bars;
    if (error == 0 && symbol->rows == 3) {
        for (int column = 0; column < symbol->width; column += 2)
            bars += lumatag::imb::barLetter(zintModule(symbol, 2, column),
                                            zintModule(symbol, 0, column));
    }
    ZBarcode_Delete(symbol);
    return bars;
}

// Reads the digits of a libzint Postnet symbol back from its tall and short bars.
inline std::string zintPostnetDigits(const std::string& digits) {
    zint_symbol* symbol = ZBarcode_Create();
    symbol->symbology = BARCODE_POSTNET;
    std::string decoded;
    if (ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(digits.data()),
                        static_cast<int>(digits.size())) == 0) {
        std::string bars;
        for (int column = 0; column < symbol->width; column += 2)
            bars += zintModule(symbol, 0, column) ? '1' : '0';
        // Frame bars at both ends; five bars a digit, weights 7 4 2 1 0.
        const int weights[5] = {7, 4, 2, 1, 0};
        for (std::size_t i = 1; i + 5 < bars.size(); i += 5) {
            int value = 0;
            for (int b = 0; b < 5; ++b) value += bars[i + b] == '1' ? weights[b] : 0;
            decoded += static_cast<char>('0' + (value == 11 ? 0 : value));
        }
    }
    ZBarcode_Delete(symbol);
    return decoded;
}

}  // namespace zvtest
