#include "playback/volume.h"

#include "context/app.h"
#include "mixer/mixer_volume.h"
#include "platform/numbers.h"
#include "store/settings_schema.h"

namespace yy {

void OnVolumeChanged(App& app) {
    const int volume = app.ui().滑块条1.position() * 100;
    app.MixerVolume->setVolume(volume, volume);
    app.settings.WriteSetting(schema::kOptions, schema::kVolume, app.ui().滑块条1.position());
}

void RestoreVolume(App& app) {
    // A start without a stored volume (the slider was never moved) leaves
    // the slider where it is and the system volume as the user set it.
    if (const Text volume = app.settings.ReadSetting(schema::kOptions, schema::kVolume); !volume.empty())
        app.ui().滑块条1.setPosition(TextToNumber(volume));
}

}  // namespace yy
