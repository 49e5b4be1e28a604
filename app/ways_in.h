#pragma once
// A start's arguments, and the later starts that hand theirs to the running
// player (platform/instance.h): the files join the list as the eject
// button's do (playlist/ways_in.h) and the first of them plays, as a click
// on its row would play it.
#include "platform/instance.h"

namespace yy {

struct App;

// Nothing happens when no argument names a usable file (false).
bool OpenArguments(App& app, const OpenRequest& request);
// A later start: its files, or, when it named none at all, the window
// brought back (out of the notification area too).
void OnHandedOver(App& app, const OpenRequest& request);

}  // namespace yy
