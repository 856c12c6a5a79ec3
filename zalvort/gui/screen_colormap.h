#pragma once

namespace zalvort::gui {

// Every window the program opens on an X screen from here on shows its
// pixels through the screen's own colormap wherever it uses the screen's
// visual. Qt gives each window a private colormap that only a window manager
// installs; without one, an X server can leave a window black that opens over
// two or more of the program's own windows (a dialog opened from a dialog),
// however often it is drawn. Does nothing on another platform. Call it once,
// right after the QApplication is made and before any window.
void useScreenColormap();

}  // namespace zalvort::gui
