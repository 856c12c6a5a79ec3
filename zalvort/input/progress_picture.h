#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ui/ui.h"
#include "zalvort/input/record_lists.h"

namespace zalvort::input {

// The drawings of the progress picture as data: the core says what is drawn
// where, in the pixels of the picture's images, and the window paints it.
struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};
namespace colour {
inline constexpr Rgb teal{0, 128, 128}, white{255, 255, 255}, yellow{255, 255, 0},
    silver{192, 192, 192}, lightYellow{255, 255, 128}, black{0, 0, 0}, buttonFace{240, 240, 240};
}

struct ProgressShape {
    // A rectangle is given by two corners; a polygon is filled with the brush
    // and outlined with the pen; a polyline is only the pen.
    enum class Kind { Rectangle, Polygon, Polyline };
    Kind kind = Kind::Rectangle;
    std::vector<std::pair<int, int>> points;
    Rgb brush = colour::white;
    Rgb pen = colour::black;
    int penWidth = 1;
};

// n trays, each 9 pixels left of and 8 below the one before.
std::vector<ProgressShape> drawProgressTrays(int n);
// 5 - a sacks, each 9 pixels right of and 9 above the one before; none for a > 4.
std::vector<ProgressShape> drawProgressSacks(int a);
// Step a of the trays-and-sacks image: the ground (the window's teal), the
// sacks, then the trays over them.
std::vector<ProgressShape> progressStepDrawing(int a, int width = 200, int height = 200,
                                               Rgb ground = colour::teal);
// The sheet of the reading picture on an image of this size, each point scaled
// by the size over 100 and rounded half to even.
std::vector<ProgressShape> readingPictureDrawing(int width = 100, int height = 100);

// The progress picture of the main window: labels, the left image and the
// trays and sacks. Every change is handed to the Ui, and each step waits for
// the Ui's pacer, which waits only where a window shows it.
class ProgressPicture {
  public:
    explicit ProgressPicture(platform::ui::Ui& ui) : ui_(ui) {}

    const platform::ui::ProgressState& state() const { return state_; }
    // For the presort levels: the sticker and the preparation text.
    platform::ui::ProgressState& state() { return state_; }

    // The left image painted teal: no sheet, no sticker.
    void clearProgressImage();
    // The read counters and the three labels emptied, the left image cleared;
    // whether the picture is shown does not change.
    void resetReadProgress(ReadCounters& counters);
    // "Reading", the sheet, the list's file name without folder in lower case,
    // all shown, then step 5.
    void showReadingPicture(std::string_view listPath);
    // a trays and 5 - a sacks, shown, then one tick of the pacer.
    void showProgressStep(int a);
    // Back to rest: the labels and images hidden.
    void hide();

  private:
    platform::ui::Ui& ui_;
    platform::ui::ProgressState state_;
};

}  // namespace zalvort::input
