#pragma once
// The program's entry, independent of any backend: the backend's main()
// initialises its toolkit, builds its Platform and calls RunProgram.
#include "platform/services.h"

namespace yy {

// Creates the program-wide state, loads the main window from its form
// (whose created handler runs the start-up steps), runs the message loop
// until no window is left, releases the state and returns the exit code 0.
int RunProgram(Platform& platform);

}  // namespace yy
