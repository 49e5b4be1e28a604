#pragma once
// The four play modes: what the mode label shows and what the status line
// says of each; and the words for the player's states.
#include <cstdint>
#include <optional>

#include "platform/components.h"
#include "platform/text.h"

namespace yy {

enum PlayModeValue : std::int32_t {
    RepeatOne = 1,   // "单曲循环": the selected row starts again
    RepeatList = 2,  // "列表循环": the next row, after the last the first
    PlayOne = 3,     // "单曲播放": the tick stops, the player rewinds
    PlayListOnce = 4 // "循环一次": the next row, after the last the tick stops
};

// The name the mode label shows, or nothing outside 1..4.
std::optional<Text> PlayModeName(std::int32_t mode);
// The status line's sentence, or nothing outside 1..4.
std::optional<Text> PlayModeSentence(std::int32_t mode);
// The word for the player's state: "正在播放", "已停止", "已暂停"; empty
// while nothing is open.
Text PlayStateWord(PlayState state);

}  // namespace yy
