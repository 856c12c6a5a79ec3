#include "platform/print/page_fit.h"

#include <algorithm>

namespace platform::print {

double widthScale(double areaWidth, double layoutWidth) {
    // Margins given in millimetres come back as points a hair off.
    constexpr double slack = 1e-6;
    if (layoutWidth <= 0 || areaWidth <= 0 || areaWidth + slack >= layoutWidth) return 1;
    return areaWidth / layoutWidth;
}

FormPlacement placeForm(double formWidth, double formHeight, double width, double height) {
    // Margins given in millimetres come back as points a hair off.
    constexpr double slack = 1e-6;
    const double upright = std::min(width / formWidth, height / formHeight);
    const double turned = std::min(width / formHeight, height / formWidth);
    if (upright + slack >= 1) return {};
    if (turned > upright) return {true, turned + slack >= 1 ? 1 : turned};
    return {false, upright};
}

}  // namespace platform::print
