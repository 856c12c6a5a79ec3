#pragma once
#include <QColor>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "platform/ui/ui.h"
#include "zalvort/input/progress_picture.h"

class QLabel;

namespace zalvort::gui {

// Pixels of a form at 96 per inch on the screen.
int scaled(int pixels, double scale);
// A bold label placed like the form's, in pixels at 96 per inch; hidden.
QLabel* placedLabel(QWidget* parent, double scale, int x, int y, int w, int h, int fontPixels,
                    const QColor& colour);

// The level sticker on the left image: a teal shadow, the coloured label and
// its bar lines, in the pixels of an image of this size.
std::vector<input::ProgressShape> stickerDrawing(std::uint32_t colour, int width = 100,
                                                 int height = 100);

// One image of the progress picture: paints its shapes over a teal ground.
// The shapes are in the image's pixels at 96 per inch; `scale` brings them to
// the screen.
class ProgressImage : public QWidget {
    Q_OBJECT
  public:
    ProgressImage(int width, int height, double scale, QWidget* parent = nullptr);
    void setShapes(std::vector<input::ProgressShape> shapes);
    // The colour under the shapes.
    void setGround(input::Rgb ground) {
        ground_ = ground;
        update();
    }
    input::Rgb ground() const { return ground_; }
    const std::vector<input::ProgressShape>& shapes() const { return shapes_; }
    // The image's size in its own pixels.
    int imageWidth() const { return width_; }
    int imageHeight() const { return height_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int width_, height_;
    double scale_;
    input::Rgb ground_ = input::colour::teal;
    std::vector<input::ProgressShape> shapes_;
};

// The teal surface of the main window with the progress picture of long runs:
// the activity word, the left image with the reading sheet or the level
// sticker, the trays and sacks, and the file name or preparation text.
class ProgressView : public QWidget {
    Q_OBJECT
  public:
    explicit ProgressView(double scale, QWidget* parent = nullptr);
    void showProgress(const platform::ui::ProgressState& state);

    QLabel* TopLabel;
    ProgressImage* Image1;
    QLabel* Stckr;
    QLabel* BottomLabel;
    ProgressImage* Image2;

  private:
    double scale_;
};

}  // namespace zalvort::gui
