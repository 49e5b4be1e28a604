// The Windows program: the crash log, the services over Win32, the mixer
// over winmm, the player over MCI, the keyboard's media keys, then the
// program itself.
#include <windows.h>

#include "app/program.h"
#include "backends/win32/crash_log.h"
#include "backends/win32/mci_media_play.h"
#include "backends/win32/settings_place.h"
#include "backends/win32/win32_media_keys.h"
#include "backends/win32/win32_power.h"
#include "backends/win32/win32_services.h"
#include "mixer/winmm_mixer_api.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    using namespace yy::win32;
    // First, so that a crash anywhere after leaves its reason behind.
    installCrashLog();
    ResourceAssets assets;
    Win32MediaKeys mediaKeys;
    Win32WindowSystem windows(assets, makeMciMediaPlay);
    windows.setMediaKeys(&mediaKeys);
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
    return yy::RunProgram(platform);
}
