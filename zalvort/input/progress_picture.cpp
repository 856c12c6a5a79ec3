/*
 * Describes the main window's progress picture as lists of shapes, and keeps its labels and images
 * in one ProgressState. Each ProgressPicture method edits that state and then hands the whole of
 * it to the Ui. progressStepDrawing stacks the ground, the sacks and the trays for a step, and
 * readingPictureDrawing scales the sheet to the image. showReadingPicture sets the labels and then
 * calls showProgressStep, which also waits one tick of the pacer.
 */
#include "zalvort/input/progress_picture.h"

#include <filesystem>

#include "platform/text/numbers.h"

namespace zalvort::input {

using Kind = ProgressShape::Kind;

std::vector<ProgressShape> drawProgressTrays(int n) {
    std::vector<ProgressShape> shapes;
    for (int a = 0; a < n; ++a) {
        // Each tray copies the same five shapes, shifted: for a = 2 the outer rectangle runs from
        // (61,38) to (148,73).
        int dx = -9 * a, dy = 8 * a;
        auto at = [&](int x, int y) { return std::pair{x + dx, y + dy}; };
        shapes.push_back({Kind::Rectangle, {at(79, 22), at(166, 57)}, colour::white});
        shapes.push_back({Kind::Polyline, {at(85, 27), at(98, 27)}, colour::white});
        shapes.push_back({Kind::Polyline, {at(85, 31), at(98, 31)}, colour::white});
        shapes.push_back({Kind::Rectangle, {at(153, 27), at(159, 33)}, colour::yellow});
        shapes.push_back({Kind::Rectangle, {at(123, 39), at(149, 48)}, colour::silver});
    }
    return shapes;
}

std::vector<ProgressShape> drawProgressSacks(int a) {
    std::vector<ProgressShape> shapes;
    // The loop runs 5 - a times. For a = 0 there are five sacks; for any a above 4 the test k <= 4
    // - a fails at once, so there are none.
    for (int k = 0; k <= 4 - a; ++k) {
        int dx = 9 * k, dy = -9 * k;
        auto at = [&](int x, int y) { return std::pair{x + dx, y + dy}; };
        shapes.push_back(
            {Kind::Polygon, {at(54, 77), at(129, 120), at(112, 151), at(37, 107)}, colour::white});
        shapes.push_back({Kind::Polyline,
                          {at(37, 107), at(47, 102), at(112, 141), at(112, 151)},
                          colour::white});
    }
    return shapes;
}

std::vector<ProgressShape> progressStepDrawing(int a, int width, int height, Rgb ground) {
    // The ground rectangle covers the whole image and comes first, so every shape after it is
    // drawn over it, and the trays are drawn over the sacks.
    std::vector<ProgressShape> shapes{{Kind::Rectangle, {{0, 0}, {width, height}}, ground, ground}};
    for (auto& s : drawProgressSacks(a)) shapes.push_back(std::move(s));
    for (auto& s : drawProgressTrays(a)) shapes.push_back(std::move(s));
    return shapes;
}

std::vector<ProgressShape> readingPictureDrawing(int width, int height) {
    // Points are given on a 100-by-100 grid and scaled: on a 200-by-200 image, (60,10) becomes
    // (120,20).
    double w = width / 100.0, h = height / 100.0;
    auto at = [&](int x, int y) {
        return std::pair{static_cast<int>(platform::text::roundHalfEven(x * w)),
                         static_cast<int>(platform::text::roundHalfEven(y * h))};
    };
    return {
        {Kind::Polygon, {at(60, 10), at(60, 30), at(80, 30), at(60, 10)}, colour::white},
        {Kind::Polygon,
         {at(20, 10), at(60, 10), at(60, 30), at(80, 30), at(80, 90), at(20, 90), at(20, 10)},
         colour::lightYellow,
         colour::black,
         2},
    };
}

void ProgressPicture::clearProgressImage() {
    state_.readingSheet = false;
    state_.sticker.clear();
    ui_.showProgress(state_);
}

void ProgressPicture::resetReadProgress(ReadCounters& counters) {
    // Only these four counters are zeroed; noZipCount and deletedRecordCount keep their values.
    counters.recordCount = counters.rejectedCount = counters.noPlus4Count = counters.inCountyCount =
        0;
    state_.readingSheet = false;
    state_.activity.clear();
    state_.fileName.clear();
    state_.preparation.clear();
    state_.sticker.clear();
    ui_.showProgress(state_);
}

void ProgressPicture::showReadingPicture(std::string_view listPath) {
    state_.activity = "Reading";
    state_.readingSheet = true;
    // Only the file name is kept, and only ASCII capitals are lowered, byte by byte:
    // "/lists/ZIPS.TXT" gives "zips.txt".
    std::string name = std::filesystem::path(listPath).filename().string();
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    state_.fileName = name;
    state_.preparation.clear();
    state_.visible = true;
    // Step 5 draws five trays and no sacks.
    showProgressStep(5);
}

void ProgressPicture::showProgressStep(int a) {
    state_.step = a;
    state_.stepShown = true;
    ui_.showProgress(state_);
    // The state is handed to the Ui before the tick, so each step is out before the pacer waits.
    ui_.waitTick();
}

void ProgressPicture::hide() {
    state_.visible = false;
    state_.stepShown = false;
    ui_.showProgress(state_);
}

}  // namespace zalvort::input
