#pragma once
// Which control event runs which handler, for both windows, in one place.
#include "platform/instance.h"

namespace yy {

struct App;

void WireMainWindow(App& app);
void WireAboutWindow(App& app);
// The ways in that are not a control's: this start's arguments, and a later
// start's request; each one user action, like a click.
void OpenStartArguments(App& app, const OpenRequest& request);
void OpenHandedOver(App& app, const OpenRequest& request);

}  // namespace yy
