/*
 * Maps play-mode numbers and player states to the Chinese texts the interface shows. Unknown modes
 * give no text, and a player with nothing open gives an empty word.
 */
#include "playback/play_mode.h"

namespace yy {

std::optional<Text> PlayModeName(std::int32_t mode) {
    switch (mode) {
    case PlayListOnce: return Text("循环一次");
    case RepeatOne: return Text("单曲循环");
    case RepeatList: return Text("列表循环");
    case PlayOne: return Text("单曲播放");
    default: return std::nullopt;
    }
}

std::optional<Text> PlayModeSentence(std::int32_t mode) {
    switch (mode) {
    case PlayListOnce: return Text("播放模式为列表播放一次");
    case RepeatOne: return Text("播放模式为单曲循环播放");
    case RepeatList: return Text("播放模式为列表循环播放");
    case PlayOne: return Text("播放模式为单曲播放一次");
    default: return std::nullopt;
    }
}

Text PlayStateWord(PlayState state) {
    switch (state) {
    case PlayState::Playing: return "正在播放";
    case PlayState::Stopped: return "已停止";
    case PlayState::Paused: return "已暂停";
    // NotOpen breaks out to the empty text below, and listing it keeps the switch covering every
    // state.
    case PlayState::NotOpen: break;
    }
    return {};
}

}  // namespace yy
