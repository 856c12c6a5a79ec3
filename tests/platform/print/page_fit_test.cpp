#include <gtest/gtest.h>

#include <vector>

#include "platform/print/page_fit.h"

namespace {

using platform::print::letterFormHeight;
using platform::print::letterFormWidth;
using platform::print::placeForm;

// A Letter portrait form on the printable areas of the pages Page Setup
// offers: as it is where it fits, turned onto a landscape page, smaller where
// it does not fit whole either way.
TEST(PlaceForm, GoesOntoThePageWholeAndAsLargeAsItFits) {
    struct Case {
        const char* page;
        double width, height;
        bool turned;
        double scale;
    };
    const std::vector<Case> cases = {
        {"Letter portrait, quarter-inch margins", 576, 756, false, 1},
        {"Letter portrait, no margins", 612, 792, false, 1},
        {"Legal portrait", 576, 972, false, 1},
        {"Letter landscape", 756, 576, true, 1},
        // Margins given in millimetres: a hair short of the form in points.
        {"Letter landscape, 6.35 mm margins", 755.9999, 575.9999, true, 1},
        {"Legal landscape", 972, 576, true, 1},
        {"A4 portrait", 559.28, 805.89, false, 559.28 / 576},
        {"A4 landscape", 805.89, 559.28, true, 559.28 / 576},
        {"Letter portrait, half-inch margins", 540, 720, false, 540.0 / 576},
        {"Letter landscape, half-inch margins", 720, 540, true, 540.0 / 576},
        {"A5 portrait", 383.53, 559.28, false, 383.53 / 576},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        const auto place = placeForm(letterFormWidth, letterFormHeight, c.width, c.height);
        EXPECT_EQ(place.turned, c.turned);
        EXPECT_NEAR(place.scale, c.scale, 1e-9);
    }
}

}  // namespace
