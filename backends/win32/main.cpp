// The Windows program: the crash log, the claim on the desktop session, the
// services over Win32, the mixer over winmm, the player over MCI, the
// keyboard's media keys, then the program itself with the files it was
// given:
//   youyou-music.exe [FILE | FOLDER | file:///ADDRESS]...
#include <windows.h>

#include "app/program.h"
#include "backends/win32/crash_log.h"
#include "backends/win32/mci_media_play.h"
#include "backends/win32/settings_place.h"
#include "backends/win32/win32_instance.h"
#include "backends/win32/win32_media_keys.h"
#include "backends/win32/win32_power.h"
#include "backends/win32/win32_services.h"
#include "mixer/winmm_mixer_api.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    using namespace yy::win32;
    // First, so that a crash anywhere after leaves its reason behind.
    installCrashLog();
    // What this start was given to open; a start that finds the player
    // running hands it over here, before any window is made.
    const yy::OpenRequest request = CommandLine();
    Win32Instances instances(request);
    ResourceAssets assets;
    Win32MediaKeys mediaKeys;
    Win32WindowSystem windows(assets, makeMciMediaPlay);
    windows.setMediaKeys(&mediaKeys);
    windows.setInstances(&instances);
    Win32Dialogs dialogs;
    Win32Shell shell;
    Win32Screen screen;
    Win32Clock clock;
    Win32Power power;
    Win32Random random;
    Win32Files files;
    Win32EventLoop events;
    yy::WinmmMixerApi mixer;
    yy::Platform platform{windows, dialogs, shell, screen, clock,  power,
                          random,  files,   events, assets, mixer, chooseSettingsPlace(defaultSettingsFolder(), applicationDataFolder)};
    platform.pathSeparator = '\\';
    platform.mediaControls = &mediaKeys;
    platform.instances = &instances;
    platform.startRequest = request;
    return yy::RunProgram(platform);
}
