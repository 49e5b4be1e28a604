#include "app/media_commands.h"

#include <algorithm>
#include <cmath>

#include "context/app.h"
#include "app/frame.h"
#include "app/ways_in.h"
#include "playback/transport.h"
#include "playlist/playlist.h"

namespace yy {

// Like a click: one settings batch, then the controls hear what changed.
// Once the main window is gone there is nothing left to act on.
template <class Action>
void AppMediaCommands::act(Action action) {
    if (!app_.main) return;
    {
        SettingsFile::Batch batch(app_.settings);
        action(app_);
    }
    if (app_.platform.mediaControls) app_.platform.mediaControls->changed();
}

MediaStatus AppMediaCommands::status() {
    MediaStatus s;
    if (!app_.main) return s;
    MainWindow& ui = app_.ui();
    s.state = ui.媒体播放1.playState();
    if (s.state != PlayState::NotOpen && !app_.CurrentFile.empty()) {
        s.path = app_.CurrentFile;
        s.title = DisplayName(app_.CurrentFile, app_.platform.pathSeparator);
        s.lengthMs = ui.媒体播放1.lengthMs();
        s.positionMs = ui.媒体播放1.positionMs();
    }
    const SuperBar& volume = ui.滑块条1;
    s.volume = double(volume.position() - volume.minimum()) / double(volume.maximum() - volume.minimum());
    s.hasRows = ui.超级列表框1.rowCount() > 0;
    s.windowVisible = ui.window.visible();
    return s;
}

void AppMediaCommands::play() { act(Play); }

// ‖ pauses what plays and resumes what is paused; a pause only pauses.
void AppMediaCommands::pause() {
    act([](App& app) {
        if (app.ui().媒体播放1.playState() == PlayState::Playing) PlayOrPause(app);
    });
}

// ‖ leaves a stopped file alone; ▶ plays it again from the start.
void AppMediaCommands::playPause() {
    act([](App& app) {
        if (app.ui().媒体播放1.playState() == PlayState::Stopped)
            Play(app);
        else
            PlayOrPause(app);
    });
}

// There is no stop button: the nearest the buttons offer is a pause.
void AppMediaCommands::stop() { pause(); }

void AppMediaCommands::next() { act(PlayNextRow); }

void AppMediaCommands::previous() { act(PlayPreviousRow); }

// Written to the slider, whose change event drives the mixer and the file.
void AppMediaCommands::setVolume(double volume) {
    if (std::isnan(volume)) return;
    act([volume](App& app) {
        SuperBar& bar = app.ui().滑块条1;
        const double share = std::clamp(volume, 0.0, 1.0);
        bar.setPosition(bar.minimum() + int(std::lround(share * (bar.maximum() - bar.minimum()))));
    });
}

void AppMediaCommands::raise() { act(BringBackMainWindow); }

void AppMediaCommands::quit() { act(CloseMainWindow); }

// Changes the list: the rows then follow what the file holds, as after the
// eject button.
bool AppMediaCommands::openUri(const Text& uri) {
    if (!app_.main) return false;
    bool opened = false;
    {
        SettingsFile::Batch batch(app_.settings);
        opened = OpenArguments(app_, OpenRequest{{}, {uri}});
    }
    if (app_.main) FollowStoredPlaylist(app_);
    if (app_.platform.mediaControls) app_.platform.mediaControls->changed();
    return opened;
}

}  // namespace yy
