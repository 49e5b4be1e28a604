/*
 * Handles the main window's hide, restore, close and panel-fold actions, and opens at most one
 * about window at a time. Hiding swaps the window for a tray icon, and the tray icon's
 * double-click undoes both; BringBackMainWindow reuses that double-click path.
 */
#include "app/frame.h"

#include "about/about_window.h"
#include "app/accessible_names.h"
#include "app/event_map.h"
#include "context/about_window.h"
#include "context/app.h"
#include "platform/encoding.h"
#include "store/settings_schema.h"

namespace yy {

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

void BringBackMainWindow(App& app) {
    Window& w = app.ui().window;
    if (!w.visible()) OnTrayEvent(app, TrayLeftDoubleClick);
    w.activate();
}

void CloseMainWindow(App& app) { app.ui().window.destroyLater(); }

void OnMainWindowWillBeDestroyed(App& app) {
    Window& w = app.ui().window;
    w.setIcon({});
    w.setTrayIcon({});
}

void TogglePanel(App& app) {
    Window& w = app.ui().window;
    // Only the folded height opens the panel; any other height folds it.
    w.setHeight(w.height() == schema::kFoldedHeight ? schema::kOpenHeight : schema::kFoldedHeight);
}

void OpenAboutWindow(App& app) {
    if (app.about) {
        app.about->window.activate();
        return;
    }
    // The credits name the folder the settings file really lives in.
    const Text folder = textFromPath(app.platform.settings.folder / "");
    WindowSpec form = AboutWindowForm(folder);
    form.accessible = AccessibleNames(form.name);
    Window* window = app.platform.windows.createWindow(form, &app.ui().window);
    app.about = std::make_unique<AboutWindow>(*window);
    // Wiring comes before open(), so the created handler and the timer's tick are in place when
    // the window's events begin.
    WireAboutWindow(app);
    window->open();
}

}  // namespace yy
