#include "app/startup.h"

#include "context/app.h"
#include "mixer/mixer_api.h"
#include "mixer/mixer_volume.h"
#include "platform/numbers.h"
#include "playback/play_mode.h"
#include "playback/volume.h"
#include "playlist/playlist.h"
#include "store/settings_schema.h"
#include "window/appearance.h"

namespace yy {

void OnMainWindowCreated(App& app) {
    MainWindow& ui = app.ui();
    // Themed drawing of standard controls is the backend's own styling. The
    // mixer opens once the window shows (OnMainWindowShown).
    ui.window.setIcon(app.platform.assets.bytes("app.ico"));
    ui.window.setHeight(schema::kFoldedHeight);

    // A missing mode means the one the label shows as built.
    const Text storedMode = app.settings.ReadSetting(schema::kOptions, schema::kPlayMode);
    app.PlayMode = storedMode.empty() ? PlayListOnce : TextToNumber(storedMode);

    const SettingsPlace& place = app.platform.settings;
    if (!app.platform.files.exists(place.folder)) app.platform.files.createDirectory(place.folder);
    if (!app.platform.files.exists(place.file))
        FirstRunSetup(app);
    else
        RestoreSettings(app);
}

void OnMainWindowShown(App& app) {
    // Opening the mixer can take longer than the whole window (on some
    // systems its driver loads and enumerates devices first): the user sees
    // the window before it, and the volume restored meanwhile follows.
    app.MixerVolume->open(kWaveOutLine, app.ui().window.nativeHandle());
    ApplyRestoredVolume(app);
}

void FirstRunSetup(App& app) {
    if (app.platform.dialogs.askYesNo("欢迎使用，您是第一次运行柚柚音乐，是否创建一个桌面快捷方式？", "信息："))
        app.platform.shell.createDesktopShortcut("柚柚音乐");
    app.PlayMode = PlayListOnce;
    StoreFirstRunAppearance(app);
}

void RestoreSettings(App& app) {
    LoadPlaylist(app);
    if (auto name = PlayModeName(app.PlayMode)) app.ui().透明标签15.setText(*name);
    RestoreAppearance(app);
    RestoreVolume(app);
}

}  // namespace yy
