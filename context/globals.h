#pragma once
// The program-wide state. It lives for the whole process and is touched only
// on the user-interface thread; each value is kept up to date by the handlers
// that own it (playlist, transport, shutdown timer, status line).
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/text.h"

namespace yy {

class MixerVolume;
class MixerApi;

struct Globals {
    Globals();
    ~Globals();

    // Full path of each playlist row. The next free key of section "列表"
    // ("cici") is always PlaylistPaths.size() + 1.
    std::vector<Text> PlaylistPaths;
    std::uint64_t PlaylistSeenVersions = 0;  // the settings file's foreign versions the rows follow
    Text CurrentFile;                  // the file last opened in the player
    std::int32_t StartPosition = 0;    // position read right after a start
    std::array<Text, 2> ShutdownTime;  // hour and minute of the shutdown
    std::unique_ptr<yy::MixerVolume> MixerVolume;
    std::int32_t PlayMode = 0;         // 1..4, see playback/play_mode.h
    std::int32_t StatusTick = 0;       // drives the rotating status line
};

void InitGlobals(Globals& globals, MixerApi& mixer);
void ReleaseGlobals(Globals& globals);

}  // namespace yy
