// Encodes a million Intelligent Mail barcodes of a mailing, as the add-barcodes
// road does record by record; the figure to watch is items_per_second.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "lumatag/imb/imb_encoder.h"
#include "lumatag/imb/tracking_code.h"

namespace {

struct Piece {
    std::string tracking;
    std::string zip;
    std::string deliveryPoint;
};

// Builds the list once, on the first call, through a function-local static, and returns that same
// vector on every later call; the fixed seed 42 makes every run encode the same pieces.
const std::vector<Piece>& mailing() {
    static const std::vector<Piece> pieces = [] {
        std::mt19937_64 random(42);
        auto digits = [&](int n) {
            std::string text;
            for (int i = 0; i < n; ++i) text += static_cast<char>('0' + random() % 10);
            return text;
        };
        std::vector<Piece> list;
        list.reserve(1000000);
        // One mailer ID is drawn once and shared by every piece, so pieces differ only in their
        // serial, ZIP and delivery point.
        const std::string mailerId = digits(6);
        for (int i = 0; i < 1000000; ++i) {
            // Adding 1000000000 and dropping the leading '1' zero-pads the serial to nine digits:
            // i = 7 gives "1000000007", then "000000007". With the 5-character prefix and the
            // 6-digit mailer ID, each tracking code is 20 characters.
            std::string serial = std::to_string(1000000000 + i).substr(1);
            list.push_back({"00301" + mailerId + serial, digits(9), digits(2)});
        }
        return list;
    }();
    return pieces;
}

void BM_EncodeMillionImbs(benchmark::State& state) {
    const std::vector<Piece>& pieces = mailing();
    // Called once before the timed loop, so whatever its first call costs is not measured.
    lumatag::imb::imbCharacterTables();
    for (auto _ : state) {
        std::size_t fullBars = 0;
        for (const Piece& p : pieces) {
            lumatag::imb::ImbEncoding e =
                lumatag::imb::encodeTrackingAndRouting(p.tracking, p.zip, p.deliveryPoint);
            // Counting the pieces whose first bar letter is 'F' uses each encoding's result, so
            // the encoding cannot be optimized away.
            fullBars += e.imbBarLetters[0] == 'F';
        }
        benchmark::DoNotOptimize(fullBars);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * pieces.size()));
}
BENCHMARK(BM_EncodeMillionImbs)->Unit(benchmark::kMillisecond);

// The whole entry of a list record: tracking code from the settings, then bars.
void BM_EncodeImbFromSettings(benchmark::State& state) {
    lumatag::imb::TextList prefs("prefs.dat", std::vector<std::string>(22));
    prefs.set(9, "123456");
    prefs.set(11, "1");
    prefs.set(12, "1");
    prefs.set(13, "2");
    prefs.set(14, "f");
    std::int64_t serial = 0;
    for (auto _ : state) {
        // The counter wraps modulo 1e9, so the serial always stays nine zero-padded digits.
        std::string serialText = std::to_string(1000000000 + (serial++ % 1000000000)).substr(1);
        auto e = lumatag::imb::encodeIMB(prefs, "123456789", "01", "*****5-DIGIT 12345", serialText,
                                         "n");
        benchmark::DoNotOptimize(e);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EncodeImbFromSettings);

}  // namespace
