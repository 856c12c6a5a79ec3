// zv-make-list N FORMAT OUT [SEED [WEIGHTS]]: writes a realistic mailing list of
// N addresses. FORMAT is comma, tab, bar, merge or dbf. The ZIP code weights
// come from data/zip_weights.csv of the source tree ($ZV_SOURCE_DIR overrides),
// or from WEIGHTS.
#include <iostream>

#include "platform/text/errors.h"
#include "platform/text/numbers.h"
#include "tools/listgen/list_generator.h"

int main(int argc, char** argv) {
    if (argc < 4 || argc > 6) {
        std::cerr << "usage: zv-make-list N comma|tab|bar|merge|dbf OUT [SEED [WEIGHTS]]\n";
        return 2;
    }
    auto count = platform::text::parseInt(argv[1]);
    auto format = listgen::parseFormat(argv[2]);
    auto seed = argc > 4 ? platform::text::parseInt(argv[4]) : std::optional<std::int64_t>(1);
    if (!count || *count < 0 || !format || !seed || *seed < 0) {
        std::cerr << "zv-make-list: N and SEED must be whole numbers of 0 or more, FORMAT one of "
                     "comma, tab, bar, merge, dbf\n";
        return 2;
    }
    try {
        auto weights = listgen::loadZipWeights(argc > 5 ? std::filesystem::path(argv[5])
                                                        : listgen::defaultZipWeightsPath());
        auto records = listgen::makeRecords(weights, static_cast<std::size_t>(*count),
                                            static_cast<std::uint64_t>(*seed));
        listgen::writeList(records, *format, argv[3]);
    } catch (const platform::UserError& e) {
        std::cerr << "zv-make-list: " << e.what() << "\n";
        return 1;
    }
    std::cout << "wrote " << *count << " addresses to " << argv[3] << "\n";
    return 0;
}
