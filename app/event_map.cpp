#include "app/event_map.h"

#include "about/about_window.h"
#include "app/frame.h"
#include "app/main_window_tick.h"
#include "app/startup.h"
#include "app/ways_in.h"
#include "context/about_window.h"
#include "context/app.h"
#include "playback/status_line.h"
#include "playback/transport.h"
#include "playback/volume.h"
#include "playlist/playlist.h"
#include "playlist/ways_in.h"
#include "sleep/shutdown.h"
#include "window/appearance.h"

namespace yy {

namespace {

// The desktop's media controls show the player: they hear of every event of
// the main window once it has been handled.
void TellMediaControls(App& app) {
    if (app.platform.mediaControls) app.platform.mediaControls->changed();
}

// Every handler runs as one user action: the settings it writes land in the
// file together when it returns.
template <class Handler>
auto quiet(App& app, Handler handler) {
    return [&app, handler](auto&&...) {
        SettingsFile::Batch batch(app.settings);
        handler(app);
    };
}

template <class Handler>
auto run(App& app, Handler handler) {
    return [&app, handler](auto&&... args) {
        quiet(app, handler)(args...);
        TellMediaControls(app);
    };
}

// A handler that changes the playlist, or lands changes kept while another
// running copy held the lock (the tick): what lands is merged with what that
// copy stored, and the rows then show what the file holds.
template <class Handler>
auto runThenFollowTheFile(App& app, Handler handler) {
    return [&app, handler](auto&&... args) {
        quiet(app, handler)(args...);
        if (app.main) FollowStoredPlaylist(app);
        TellMediaControls(app);
    };
}

}  // namespace

void WireMainWindow(App& app) {
    MainWindow& ui = app.ui();
    Window& w = ui.window;

    w.onCreated = run(app, OnMainWindowCreated);
    w.onShown = quiet(app, OnMainWindowShown);
    w.onPositionChanged = run(app, OnMainWindowMoved);
    w.onTray = [&app](int code) {
        {
            SettingsFile::Batch batch(app.settings);
            OnTrayEvent(app, code);
        }
        TellMediaControls(app);
    };
    w.onWillBeDestroyed = [&app] {
        OnMainWindowWillBeDestroyed(app);
        if (app.platform.mediaControls) app.platform.mediaControls->withdraw();
        if (app.platform.instances) app.platform.instances->release();
        app.main.reset();
    };

    // Window buttons and the panel.
    ui.透明标签8.onLeftDown = run(app, OpenAboutWindow);
    ui.透明标签9.onLeftDown = run(app, HideToTray);
    ui.透明标签10.onLeftDown = run(app, CloseMainWindow);
    ui.透明标签13.onLeftDown = run(app, TogglePanel);

    // Playlist and transport.
    ui.透明标签7.onLeftDown = runThenFollowTheFile(app, AddFiles);
    ui.超级列表框1.onRightClick = runThenFollowTheFile(app, DeleteSelectedEntry);
    ui.超级列表框1.onLeftClick = run(app, PlaySelectedRow);
    ui.超级列表框1.onFilesDropped = [&app](const std::vector<Text>& paths) {
        runThenFollowTheFile(app, [&paths](App& a) { AddDroppedFiles(a, paths); })();
    };
    ui.透明标签4.onLeftDown = run(app, PlayPreviousRow);
    ui.透明标签6.onLeftDown = run(app, PlayNextRow);
    ui.透明标签5.onLeftDown = run(app, PlayOrPause);
    ui.透明标签3.onLeftDown = run(app, Play);
    ui.透明标签14.onLeftDown = run(app, SwitchPlayMode);
    ui.时钟2.onTick = runThenFollowTheFile(app, MainWindowTick);

    // Status line hints.
    ui.超级列表框1.onMouseMove = run(app, ShowPlaylistHint);
    ui.透明标签7.onMouseMove = run(app, ShowAddFilesHint);

    // Colours, transparency, volume.
    for (Label* swatch : {&ui.标签1, &ui.标签3, &ui.标签4, &ui.标签5, &ui.标签6, &ui.标签7, &ui.标签8, &ui.标签9,
                          &ui.标签10})
        swatch->onDoubleClick = run(app, [swatch](App& a) { OnSwatchDoubleClick(a, *swatch); });
    ui.多功能条2.onPositionChanged = run(app, OnTransparencyChanged);
    ui.滑块条1.onPositionChanged = run(app, OnVolumeChanged);

    // Scheduled shutdown.
    ui.透明标签2.onLeftDown = run(app, ToggleShutdown);
    ui.时钟3.onTick = run(app, ShutdownCheck);
}

void OpenStartArguments(App& app, const OpenRequest& request) {
    if (!app.main || request.arguments.empty()) return;
    runThenFollowTheFile(app, [&request](App& a) { OpenArguments(a, request); })();
}

void OpenHandedOver(App& app, const OpenRequest& request) {
    if (!app.main) return;
    runThenFollowTheFile(app, [&request](App& a) { OnHandedOver(a, request); })();
}

void WireAboutWindow(App& app) {
    AboutWindow& about = *app.about;
    about.window.onCreated = quiet(app, OnAboutWindowCreated);
    about.window.onWillBeDestroyed = [&app] { app.about.reset(); };
    about.时钟8.onTick = quiet(app, AboutTick);
    about.透明标签7.onLeftDown = quiet(app, OpenStudioPage);
    about.透明标签5.onLeftDown = quiet(app, OpenUpdatePage);
    about.透明标签4.onLeftDown = quiet(app, SupportAuthor);
    about.透明标签3.onLeftDown = quiet(app, OpenMoneyPage);
    about.透明标签2.onLeftDown = quiet(app, OpenContactPage);
    about.透明标签6.onLeftDown = quiet(app, CloseAboutWindow);
}

}  // namespace yy
