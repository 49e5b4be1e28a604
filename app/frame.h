#pragma once
// The window's own buttons: hide to the notification area, close, the fold
// chevron of the panel, the about ring; and what the window does with its
// notification icon and when it is destroyed.
namespace yy {

struct App;

void HideToTray(App& app);                   // 透明标签9
void OnTrayEvent(App& app, int code);        // the window's tray event
// The window back in front: out of the notification area first, as the
// icon's double-click brings it.
void BringBackMainWindow(App& app);
void CloseMainWindow(App& app);              // 透明标签10
void OnMainWindowWillBeDestroyed(App& app);  // the window's will-be-destroyed event
void TogglePanel(App& app);                  // 透明标签13
// Opens the about window owned by the main window, or brings the open one
// to the front.
void OpenAboutWindow(App& app);              // 透明标签8

}  // namespace yy
