#pragma once
// Which control event runs which handler, for both windows, in one place.
namespace yy {

struct App;

void WireMainWindow(App& app);
void WireAboutWindow(App& app);

}  // namespace yy
