#pragma once
#include <zint.h>

#include <string>

namespace zvtest {

// The modules of a one-row libzint symbol as "1" (bar) and "0" (space).
inline std::string zintModules(int symbology, const std::string& data) {
    zint_symbol* symbol = ZBarcode_Create();
    symbol->symbology = symbology;
    std::string modules;
    if (ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(data.data()),
                        static_cast<int>(data.size())) == 0) {
        for (int column = 0; column < symbol->width; ++column)
            modules += (symbol->encoded_data[0][column >> 3] >> (column & 7)) & 1 ? '1' : '0';
    }
    ZBarcode_Delete(symbol);
    return modules;
}

}  // namespace zvtest
