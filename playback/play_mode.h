#pragma once
// The four play modes: what the mode label shows and what the status line
// says of each.
#include <cstdint>
#include <optional>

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

}  // namespace yy
