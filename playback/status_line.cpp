/*
 * Drives the status line from a counter that StatusLineStep raises once per tick. Each band of
 * ticks shows one item, the ticks between bands leave the previous text in place, and past 15 the
 * counter restarts. The hover hints write only while tick 时钟2 is stopped, so they never overwrite
 * the rotation.
 */
#include "playback/status_line.h"

#include "context/app.h"
#include "platform/numbers.h"
#include "playback/play_mode.h"

namespace yy {

namespace {

void ShowHintWhileTickStopped(App& app, const Text& hint) {
    if (app.ui().时钟2.period() == 0) app.ui().透明标签1.setText(hint);
}

}  // namespace

Text PlayedShareMessage(std::int32_t positionMs, std::int32_t lengthMs) {
    // A player that claims to play a file of no length has played none of it.
    const double share = lengthMs == 0 ? 0.0 : double(positionMs) / double(lengthMs) * 100.0;
    // With 30000 of 120000 ms the share is 25, which %.13g prints as 25, giving 已播放25%.
    return "已播放" + FormatG13(RoundHalfAway(share, 2)) + "%";
}

void StatusLineStep(App& app) {
    MainWindow& ui = app.ui();
    MediaPlay& player = ui.媒体播放1;
    TransLabel& line = ui.透明标签1;
    const std::int32_t h = ++app.StatusTick;
    const PlayState state = player.playState();
    const bool playing = state == PlayState::Playing;

    if (h < 3) {
        if (state != PlayState::NotOpen)
            line.setText(ui.超级列表框1.rowTitle(ui.超级列表框1.selection()) + PlayStateWord(state));
    } else if (3 < h && h < 6 && playing) {
        line.setText("歌曲时间 " + NumberToText(player.lengthSeconds()) + " 秒");
    } else if (6 < h && h < 9 && playing) {
        line.setText(app.CurrentFile);
    } else if (9 < h && h < 12 && playing) {
        line.setText(PlayedShareMessage(player.positionMs(), player.lengthMs()));
    } else if (12 < h && h < 15) {
        if (auto sentence = PlayModeSentence(app.PlayMode)) line.setText(*sentence);
    } else if (h > 15) {
        // Reset to 1, so the next step counts 2, and later rounds show the title for one tick
        // instead of two.
        app.StatusTick = 1;
    }
}

void ShowPlaylistHint(App& app) { ShowHintWhileTickStopped(app, "单击左键播放，单击右键删除"); }

void ShowAddFilesHint(App& app) { ShowHintWhileTickStopped(app, "单击添加音乐文件，可多选"); }

}  // namespace yy
