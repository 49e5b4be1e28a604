/*
 * Runs the main window's per-tick steps on 时钟2 and sets that timer's period whenever the window
 * moves.
 */
#include "app/main_window_tick.h"

#include "context/app.h"
#include "playlist/playlist.h"
#include "playback/status_line.h"
#include "playback/transport.h"
#include "window/edge_dock.h"

namespace yy {

void MainWindowTick(App& app) {
    FollowStoredPlaylist(app);
    EdgeDockStep(app);
    PlaybackStep(app);
    StatusLineStep(app);
}

void OnMainWindowMoved(App& app) { app.ui().时钟2.setPeriod(kMainTickMs); }

}  // namespace yy
