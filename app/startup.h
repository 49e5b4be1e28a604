#pragma once
// The start-up steps that run when the main window has been created: the
// one place where stored settings are applied to the window.
namespace yy {

struct App;

void OnMainWindowCreated(App& app);
void FirstRunSetup(App& app);
void RestoreSettings(App& app);

}  // namespace yy
