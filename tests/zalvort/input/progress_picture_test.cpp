/*
 * Checks the progress drawing and the ProgressPicture that holds its state. Each step from 0 to 6
 * is drawn as a teal background, one white tray rectangle per step, and white sack polygons for
 * the rest of five. The reading sheet's points scale to the image size asked for. Showing the
 * reading picture sets the activity and a lower-cased file name without its folders. Resetting
 * empties both and the counters, but leaves the picture visible.
 */
#include "zalvort/input/progress_picture.h"

#include <gtest/gtest.h>

#include "platform/ui/scripted_ui.h"

using namespace zalvort::input;
using Kind = ProgressShape::Kind;

namespace {
// Counts shapes of one kind and one brush; trays and sacks are both white, so their kind alone
// tells them apart.
int count(const std::vector<ProgressShape>& shapes, Kind kind, Rgb brush) {
    int n = 0;
    for (const auto& s : shapes)
        if (s.kind == kind && s.brush == brush) ++n;
    return n;
}
}  // namespace

TEST(ProgressPicture, EachStepShowsItsTraysAndSacks) {
    struct Case {
        int step, trays, sacks;
    };
    // Step 6 gives six trays and no sacks, so the sack count stops at zero rather than going
    // negative; step 0 gives five sacks and no trays.
    for (Case c : std::vector<Case>{{5, 5, 0}, {0, 0, 5}, {2, 2, 3}, {6, 6, 0}}) {
        auto shapes = progressStepDrawing(c.step);
        // a tray is one white rectangle; a sack one white polygon
        EXPECT_EQ(count(shapes, Kind::Rectangle, colour::white), c.trays) << c.step;
        EXPECT_EQ(count(shapes, Kind::Polygon, colour::white), c.sacks) << c.step;
        EXPECT_EQ(shapes.front().brush, colour::teal);
    }
    EXPECT_TRUE(drawProgressSacks(5).empty());
    EXPECT_TRUE(drawProgressTrays(0).empty());
    auto trays = drawProgressTrays(2);
    EXPECT_EQ(trays[5].points, (std::vector<std::pair<int, int>>{{70, 30}, {157, 65}}));
    auto sacks = drawProgressSacks(3);
    EXPECT_EQ(sacks[2].points[0], (std::pair<int, int>{63, 68}));
}

TEST(ProgressPicture, TheReadingSheetScalesWithItsImage) {
    // Each axis is scaled on its own: an image 150 wide and 50 high multiplies x by 1.5 and y by
    // 0.5.
    auto sheet = readingPictureDrawing(150, 50);
    ASSERT_EQ(sheet.size(), 2u);
    // 60 x 1.5 = 90; 10 x 0.5 = 5; 30 x 0.5 = 15; 90 x 0.5 = 45; 20 x 1.5 = 30
    EXPECT_EQ(sheet[0].points[0], (std::pair<int, int>{90, 5}));
    EXPECT_EQ(sheet[1].points[4], (std::pair<int, int>{120, 45}));
    EXPECT_EQ(sheet[1].penWidth, 2);
    EXPECT_EQ(sheet[1].brush, colour::lightYellow);
    // halves to even: 10 x 0.25 = 2.5 -> 2, 30 x 0.25 = 7.5 -> 8
    auto small = readingPictureDrawing(25, 25);
    EXPECT_EQ(small[0].points[0], (std::pair<int, int>{15, 2}));
    EXPECT_EQ(small[0].points[1], (std::pair<int, int>{15, 8}));
}

TEST(ProgressPicture, ResetEmptiesLabelsAndCountersButKeepsTheVisibility) {
    platform::ui::ScriptedUi ui;
    ProgressPicture picture(ui);
    picture.showReadingPicture("/home/u/Lists/MyList.CSV");
    EXPECT_EQ(picture.state().activity, "Reading");
    EXPECT_EQ(picture.state().fileName, "mylist.csv");
    EXPECT_TRUE(picture.state().visible);
    EXPECT_EQ(ui.ticks(), 1);
    ReadCounters counters{7, 3, 2, 1, 4};
    // All four counters summed here fall to zero, yet visibility is kept, and the UI's last
    // progress report already carries the empty activity.
    picture.resetReadProgress(counters);
    EXPECT_EQ(counters.recordCount + counters.rejectedCount + counters.noPlus4Count +
                  counters.inCountyCount,
              0);
    EXPECT_EQ(picture.state().activity, "");
    EXPECT_EQ(picture.state().fileName, "");
    EXPECT_FALSE(picture.state().readingSheet);
    EXPECT_TRUE(picture.state().visible);
    EXPECT_EQ(ui.progress().back().activity, "");
}
