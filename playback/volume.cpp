#include "playback/volume.h"

#include "context/app.h"
#include "mixer/mixer_volume.h"
#include "platform/numbers.h"
#include "store/settings_schema.h"

namespace yy {

namespace {

void ApplyVolume(App& app) {
    const int volume = app.ui().滑块条1.position() * 100;
    app.MixerVolume->setVolume(volume, volume);
}

}  // namespace

void OnVolumeChanged(App& app) {
    // At start-up the slider is restored before the mixer opens: that call
    // fails, and ApplyRestoredVolume gives the line its volume.
    ApplyVolume(app);
    app.settings.WriteSetting(schema::kOptions, schema::kVolume, app.ui().滑块条1.position());
}

void RestoreVolume(App& app) {
    // A start without a stored volume (the slider was never moved) leaves
    // the slider where it is and the system volume as the user set it.
    if (const Text volume = app.settings.ReadSetting(schema::kOptions, schema::kVolume); !volume.empty())
        app.ui().滑块条1.setPosition(TextToNumber(volume));
}

void ApplyRestoredVolume(App& app) {
    // A slider still where the form put it was not moved by a stored
    // volume: the line keeps the volume it had.
    const SuperBar& slider = app.ui().滑块条1;
    if (slider.position() != slider.spec().position) ApplyVolume(app);
}

}  // namespace yy
