#include "zalvort/gui/screen_colormap.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QWindow>
#include <cstdlib>

#if QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

namespace zalvort::gui {

namespace {

#if QT_CONFIG(xcb)
// Points a window that was just made at the screen's colormap when its visual
// is the screen's: the pixels are the same, only the map that shows them is
// one the server always has installed.
class ScreenColormap : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::PlatformSurface ||
            static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() !=
                QPlatformSurfaceEvent::SurfaceCreated)
            return false;
        auto* window = qobject_cast<QWindow*>(watched);
        auto* x11 =
            qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        if (!window || !x11 || !x11->connection()) return false;
        xcb_connection_t* connection = x11->connection();
        const auto id = static_cast<xcb_window_t>(window->winId());
        // The window's own screen: the one whose root it was made on.
        xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr);
        xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
            connection, xcb_get_window_attributes(connection, id), nullptr);
        if (geometry && attributes) {
            for (auto screen = xcb_setup_roots_iterator(xcb_get_setup(connection)); screen.rem;
                 xcb_screen_next(&screen)) {
                if (screen.data->root != geometry->root) continue;
                if (attributes->visual == screen.data->root_visual &&
                    attributes->colormap != screen.data->default_colormap) {
                    const uint32_t colormap = screen.data->default_colormap;
                    xcb_change_window_attributes(connection, id, XCB_CW_COLORMAP, &colormap);
                    xcb_flush(connection);
                }
                break;
            }
        }
        std::free(geometry);
        std::free(attributes);
        return false;
    }
};
#endif

}  // namespace

void useScreenColormap() {
#if QT_CONFIG(xcb)
    if (!qGuiApp || !qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) return;
    qGuiApp->installEventFilter(new ScreenColormap(qGuiApp));
#endif
}

}  // namespace zalvort::gui
