#pragma once
// The main window's tick (时钟2, once a second while something plays or the
// window has moved): the list shows what another running copy stored, the
// window docks at a screen edge, the playback moves on, the status line
// rotates, in that order.
namespace yy {

struct App;

void MainWindowTick(App& app);
// Moving the window starts the tick, so a window dragged to an edge docks
// even when nothing plays.
void OnMainWindowMoved(App& app);

}  // namespace yy
