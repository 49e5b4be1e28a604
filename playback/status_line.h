#pragma once
// The status line 透明标签1: while the main window's tick runs it rotates through
// the title and state, the length, the path, the played share and the play
// mode's sentence; while the tick is stopped it shows hover hints.
#include <cstdint>

#include "platform/text.h"

namespace yy {

struct App;

void StatusLineStep(App& app);
void ShowPlaylistHint(App& app);   // pointer over 超级列表框1
void ShowAddFilesHint(App& app);   // pointer over 透明标签7

// "已播放" + the share rounded half away from zero to 2 places + "%".
Text PlayedShareMessage(std::int32_t positionMs, std::int32_t lengthMs);

}  // namespace yy
