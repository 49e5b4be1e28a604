#include "app/frame.h"

#include "app/app.h"

namespace yy {

namespace {
constexpr int kFoldedHeight = 400;
constexpr int kOpenHeight = 504;
}  // namespace

void HideToTray(App& app) {
    Window& w = app.ui().window;
    w.setVisible(false);
    w.setTrayIcon(app.platform.assets.bytes("app.ico"), "在听吗？");
}

void OnTrayEvent(App& app, int code) {
    if (code != TrayLeftDoubleClick) return;
    Window& w = app.ui().window;
    w.setVisible(true);
    w.setTrayIcon({});
}

void CloseMainWindow(App& app) { app.ui().window.destroyLater(); }

void OnMainWindowWillBeDestroyed(App& app) {
    Window& w = app.ui().window;
    w.setIcon({});
    w.setTrayIcon({});
}

void TogglePanel(App& app) {
    Window& w = app.ui().window;
    w.setHeight(w.height() == kFoldedHeight ? kOpenHeight : kFoldedHeight);
}

}  // namespace yy
