/*
 * Keeps one progress state and hands all of it to the Ui after every change; showDocument turns
 * the picture on, each step is paced by a tick, and endRoad hides it.
 */
#include "lumatag/app/barcode_progress.h"

#include <filesystem>

namespace lumatag::app {

void BarcodeProgress::showDocument(std::string_view listPath) {
    state_.activity = std::string(calculatingText);
    std::string name = std::filesystem::path(listPath).filename().string();
    // Only ASCII capitals are lowered, so REPORT.TXT shows as report.txt.
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    state_.fileName = name;
    state_.readingSheet = true;
    state_.visible = true;
    ui_.showProgress(state_);
}

void BarcodeProgress::showBarcodeProgressStep(int n) {
    state_.step = n;
    state_.stepShown = true;
    ui_.showProgress(state_);
    ui_.waitTick();
}

void BarcodeProgress::clearPictureArea() {
    state_.readingSheet = false;
    ui_.showProgress(state_);
}

void BarcodeProgress::endRoad() {
    state_.readingSheet = false;
    state_.visible = false;
    state_.stepShown = false;
    ui_.showProgress(state_);
}

}  // namespace lumatag::app
