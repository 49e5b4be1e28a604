/*
 * Sets the program-wide state to its start values and empties it again at shutdown, creating the
 * mixer volume object in between.
 */
#include "context/globals.h"

#include "mixer/mixer_volume.h"

namespace yy {

Globals::Globals() = default;
Globals::~Globals() = default;

void InitGlobals(Globals& g, MixerApi& mixer) {
    g.PlaylistPaths.clear();
    g.PlaylistSeenVersions = 0;
    g.CurrentFile.clear();
    g.StartPosition = 0;
    g.ShutdownTime = {Text{}, Text{}};
    g.MixerVolume = std::make_unique<yy::MixerVolume>(mixer);
    g.PlayMode = 0;
    g.StatusTick = 0;
}

// The null check lets this run even when InitGlobals never made a mixer volume; destroy() runs
// before the object is freed.
void ReleaseGlobals(Globals& g) {
    g.PlaylistPaths.clear();
    g.CurrentFile.clear();
    g.ShutdownTime = {Text{}, Text{}};
    if (g.MixerVolume) g.MixerVolume->destroy();
    g.MixerVolume.reset();
}

}  // namespace yy
