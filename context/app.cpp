/*
 * Builds the handlers' context from the platform and its settings file.
 */
#include "context/app.h"

#include "context/about_window.h"

namespace yy {

App::App(Platform& p) : platform(p), settings(p.settings.file) {}
// Defined here, where AboutWindow is complete, so the unique_ptr can delete it.
App::~App() = default;

}  // namespace yy
