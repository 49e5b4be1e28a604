#pragma once
// The volume slider 滑块条1 sets the wave-out volume of the system mixer
// (MixerVolume, mixer/) on both channels; every change is stored at once.
namespace yy {

struct App;

void OnVolumeChanged(App& app);  // 滑块条1
// Start-up: the stored slider position, when there is one.
void RestoreVolume(App& app);
// Start-up, once the mixer has opened: the restored position's volume.
void ApplyRestoredVolume(App& app);

}  // namespace yy
