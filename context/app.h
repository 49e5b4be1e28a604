#pragma once
// What every handler works on: the platform's services, the settings file,
// the program-wide state and the windows' controls. Passed in, never global.
#include <memory>

#include "context/dock_memory.h"
#include "context/globals.h"
#include "context/main_window.h"
#include "platform/services.h"
#include "store/settings.h"

namespace yy {

struct AboutWindow;

struct App : Globals {
    explicit App(Platform& platform);
    ~App();

    Platform& platform;
    SettingsFile settings;
    std::unique_ptr<MainWindow> main;    // null once the main window is gone
    std::unique_ptr<AboutWindow> about;  // null while the about window is closed
    DockMemory dock;                     // what edge docking learnt

    MainWindow& ui() { return *main; }
};

}  // namespace yy
