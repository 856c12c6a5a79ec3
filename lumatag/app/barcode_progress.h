#pragma once
#include <string_view>

#include "platform/ui/ui.h"

// The progress picture of the barcode road on the main window: "Calculating
// Barcodes For" over the document, the list's name under it, and the trays
// turning into sacks step by step.
namespace lumatag::app {

inline constexpr std::string_view calculatingText = "Calculating Barcodes For";

class BarcodeProgress {
  public:
    explicit BarcodeProgress(platform::ui::Ui& ui) : ui_(ui) {}

    const platform::ui::ProgressState& state() const { return state_; }

    // The labels and the document shown for the list at `listPath`.
    void showDocument(std::string_view listPath);
    // n trays and 5 - n sacks, shown, then one tick of the pacer.
    void showBarcodeProgressStep(int n);
    // The document taken off the picture.
    void clearPictureArea();
    // The end of a road: the labels, the document and the trays and sacks
    // hidden.
    void endRoad();

  private:
    platform::ui::Ui& ui_;
    platform::ui::ProgressState state_;
};

}  // namespace lumatag::app
