#pragma once
// The start-up steps that run when the main window has been created (the
// one place where stored settings are applied to the window) and when it
// has first shown.
namespace yy {

struct App;

void OnMainWindowCreated(App& app);
// The steps that wait until the window has shown: the mixer line.
void OnMainWindowShown(App& app);
void FirstRunSetup(App& app);
void RestoreSettings(App& app);

}  // namespace yy
