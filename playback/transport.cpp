#include "playback/transport.h"

#include "context/app.h"
#include "playback/play_mode.h"
#include "store/settings_schema.h"

namespace yy {

namespace {

void SelectRow(App& app, int row) { app.ui().超级列表框1.setSelection(row); }

// The list marks the row the player holds with the player's state, for
// screen readers; nothing while no file is open.
void MarkPlayerRow(App& app, int row) {
    const PlayState state = app.ui().媒体播放1.playState();
    app.ui().超级列表框1.setPlayerRow(state == PlayState::NotOpen ? -1 : row, PlayStateWord(state));
}

void ShowPlayerState(App& app) { MarkPlayerRow(app, app.ui().超级列表框1.playerRow()); }

bool SelectedRowIsLast(App& app) {
    const ListView& list = app.ui().超级列表框1;
    return list.selection() + 1 == list.rowCount();
}

// The next row, or (at the end of the list) what the mode says.
void AdvanceAfterFinishedFile(App& app, bool wrapAround) {
    MainWindow& ui = app.ui();
    if (!SelectedRowIsLast(app)) {
        SelectRow(app, ui.超级列表框1.selection() + 1);
        PlaySelectedRow(app);
    } else if (wrapAround) {
        SelectRow(app, 0);
        PlaySelectedRow(app);
    } else {
        ui.时钟2.setPeriod(0);
        ui.媒体播放1.closeFile();
    }
}

void ApplyPlayMode(App& app) {
    MediaPlay& player = app.ui().媒体播放1;
    const std::int32_t position = player.positionMs();
    const std::int32_t length = player.lengthMs();
    const bool atEnd = position == length;
    // Short of its end, a file is finished only when the player is not
    // playing it and it cannot go on by itself: one that could not be
    // opened (nothing open, position -1 as at its start), or one that
    // stopped where its stream broke (a damaged file, the sound server gone
    // mid-song). A real player that has just started, or that the user
    // paused right away, may not have moved yet at this tick, and skipping
    // it would be wrong.
    const PlayState state = player.playState();
    const bool fileFinished = atEnd || state == PlayState::Stopped ||
                              (state == PlayState::NotOpen && position == app.StartPosition);
    switch (app.PlayMode) {
    case PlayListOnce:
        if (fileFinished) AdvanceAfterFinishedFile(app, /*wrapAround=*/false);
        break;
    case RepeatOne:
        if (atEnd) PlaySelectedRow(app);
        break;
    case RepeatList:
        if (fileFinished) AdvanceAfterFinishedFile(app, /*wrapAround=*/true);
        break;
    case PlayOne:
        if (atEnd) {
            app.ui().时钟2.setPeriod(0);
            player.stopAndRewind();
        }
        break;
    default:
        break;
    }
}

}  // namespace

void PlaySelectedRow(App& app) {
    MainWindow& ui = app.ui();
    ListView& list = ui.超级列表框1;
    if (list.rowCount() == 0 || list.selection() == -1) return;
    const auto row = std::size_t(list.selection());
    if (row >= app.PlaylistPaths.size()) return;  // cannot happen while the playlist is in step
    const Text path = app.PlaylistPaths[row];
    MediaPlay& player = ui.媒体播放1;
    player.openFile(path);
    app.CurrentFile = path;
    player.playFrom(-1);
    ui.时钟2.setPeriod(kMainTickMs);
    ui.多功能条1.setMaximum(player.lengthMs());
    app.StartPosition = player.positionMs();
    MarkPlayerRow(app, int(row));
}

void PlayPreviousRow(App& app) {
    SelectRow(app, app.ui().超级列表框1.selection() - 1);
    PlaySelectedRow(app);
}

void PlayNextRow(App& app) {
    SelectRow(app, app.ui().超级列表框1.selection() + 1);
    PlaySelectedRow(app);
}

void PlayOrPause(App& app) {
    MediaPlay& player = app.ui().媒体播放1;
    switch (player.playState()) {
    case PlayState::Playing: player.pause(); break;
    case PlayState::Paused:
        player.playFrom(player.positionMs());
        app.ui().时钟2.setPeriod(kMainTickMs);
        break;
    case PlayState::Stopped:
    case PlayState::NotOpen: break;
    }
    ShowPlayerState(app);
}

void Play(App& app) {
    MediaPlay& player = app.ui().媒体播放1;
    switch (player.playState()) {
    case PlayState::Stopped:
        player.openFile(app.CurrentFile);
        player.playFrom(-1);
        app.ui().时钟2.setPeriod(kMainTickMs);
        break;
    case PlayState::Paused: player.playFrom(player.positionMs()); break;
    case PlayState::Playing:
    case PlayState::NotOpen: break;
    }
    ShowPlayerState(app);
}

void SwitchPlayMode(App& app) {
    // The label's text is the switch's state: each name leads to the next.
    static const struct {
        const char* shown;
        std::int32_t next;
    } kCycle[] = {
        {"循环一次", RepeatOne},
        {"单曲循环", RepeatList},
        {"列表循环", PlayOne},
        {"单曲播放", PlayListOnce},
    };
    TransLabel& label = app.ui().透明标签15;
    for (const auto& step : kCycle) {
        if (label.text() != step.shown) continue;
        app.PlayMode = step.next;
        label.setText(*PlayModeName(step.next));
        app.settings.WriteSetting(schema::kOptions, schema::kPlayMode, app.PlayMode);
        return;
    }
}

void PlaybackStep(App& app) {
    MainWindow& ui = app.ui();
    ui.多功能条1.setPosition(ui.媒体播放1.positionMs());
    ApplyPlayMode(app);
    ShowPlayerState(app);
}

}  // namespace yy
