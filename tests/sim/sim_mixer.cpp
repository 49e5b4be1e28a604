/*
 * Simulates a mixer device in memory behind MixerApi. Each call but hookWindow goes through enter,
 * which logs it and applies any scripted failure before a handle-taking call is checked against
 * the set of open handles; only calls that get past these change state. open records which window
 * a handle belongs to and hookWindow which listener a window has, and post follows handle to
 * window to listener, so a notification needs both an open with a window and a hook.
 */
#include "tests/sim/sim_mixer.h"

#include <algorithm>

namespace yy {

void SimMixer::fail(Call call, int occurrence, MixerResult code) {
    failures_.push_back({call, occurrence, code});
}

// Every scripted failure for this call counts down, not just the first; one reaching zero gives
// its code and is removed. For fail(get, 2, code), the next get leaves 1 and succeeds, the one
// after reaches 0 and fails. If two reach zero together, the later one's code is returned.
MixerResult SimMixer::enter(Call call) {
    calls_.push_back(call);
    MixerResult result = mixer_result::ok;
    for (auto it = failures_.begin(); it != failures_.end();) {
        if (it->call == call && --it->remaining == 0) {
            result = it->code;
            it = failures_.erase(it);
        } else {
            ++it;
        }
    }
    return result;
}

MixerResult SimMixer::enter(Call call, MixerHandle handle) {
    // A scripted failure wins over the handle check, and both return before the caller touches any
    // state.
    if (MixerResult r = enter(call)) return r;
    return isOpen(handle) ? mixer_result::ok : mixer_result::invalidHandle;
}

// Mute writes and volume writes of a single value are left out.
std::vector<std::pair<std::int32_t, std::int32_t>> SimMixer::volumeWrites() const {
    std::vector<std::pair<std::int32_t, std::int32_t>> out;
    for (const Write& w : writes_)
        if (w.controlId == kVolumeControlId && w.values.size() >= 2)
            out.emplace_back(w.values[0], w.values[1]);
    return out;
}

void SimMixer::post(MixerHandle handle, MixerMessage message) {
    auto w = windows_.find(handle);
    // A handle opened with window 0 or already closed, or a window with no listener, drops the
    // message.
    if (w == windows_.end() || w->second == 0) return;
    auto l = listeners_.find(w->second);
    if (l == listeners_.end()) return;
    // The copy keeps the listener alive if it calls hookWindow and replaces its own map entry
    // while running.
    MixerListener listener = l->second;  // it may replace itself
    listener(message, handle);
}

void SimMixer::changeVolumeElsewhere(std::int32_t left, std::int32_t right) {
    volume = {left, right};
    // The handle set is copied because a listener may close or open handles; isOpen skips any
    // closed by an earlier listener in this loop.
    const std::set<MixerHandle> handles = openHandles_;
    for (MixerHandle h : handles)
        if (isOpen(h)) post(h, MixerMessage::controlChange);
}

MixerResult SimMixer::open(MixerHandle& handle, std::uint32_t deviceId, std::uintptr_t window) {
    // The handle is zeroed before anything can fail, so a failed open leaves 0; handles otherwise
    // count up from 0x100.
    handle = 0;
    if (MixerResult r = enter(Call::open)) return r;
    if (!present || deviceId != 0) return mixer_result::badDeviceId;
    handle = nextHandle_++;
    openHandles_.insert(handle);
    windows_[handle] = window;
    return mixer_result::ok;
}

MixerResult SimMixer::close(MixerHandle handle) {
    if (MixerResult r = enter(Call::close, handle)) return r;
    openHandles_.erase(handle);
    windows_.erase(handle);
    return mixer_result::ok;
}

MixerResult SimMixer::lineByComponentType(MixerHandle handle, std::uint32_t componentType,
                                          MixerLine& line) {
    if (MixerResult r = enter(Call::line, handle)) return r;
    if (componentType != kWaveOutLine) return mixer_result::invalidLine;
    line = {};
    line.lineId = kLineId;
    line.componentType = componentType;
    line.channels = 2;
    line.controls = 2;
    line.shortName = "Wave";
    line.name = "Wave";
    line.targetName = caps.name;
    return mixer_result::ok;
}

MixerResult SimMixer::lineControlByType(MixerHandle handle, std::uint32_t lineId,
                                        std::uint32_t controlType, MixerControl& control) {
    if (MixerResult r = enter(Call::control, handle)) return r;
    if (lineId != kLineId) return mixer_result::invalidLine;
    control = {};
    control.controlType = controlType;
    if (controlType == kVolumeControlType) {
        control.controlId = kVolumeControlId;
        control.shortName = "Volume";
        control.name = volumeName;
        control.minimum = volumeMinimum;
        control.maximum = volumeMaximum;
    } else if (controlType == kMuteControlType) {
        control.controlId = kMuteControlId;
        control.shortName = "Mute";
        control.name = muteName;
        control.maximum = 1;
    } else {
        return mixer_result::invalidControl;
    }
    return mixer_result::ok;
}

MixerResult SimMixer::getControlValues(MixerHandle handle, std::uint32_t controlId,
                                       std::span<std::int32_t> values) {
    if (MixerResult r = enter(Call::get, handle)) return r;
    if (values.empty()) return mixer_result::invalidParameter;
    if (controlId == kVolumeControlId) {
        // Slots past the second repeat the right channel: three slots get left, right, right.
        for (std::size_t i = 0; i < values.size(); ++i) values[i] = volume[std::min<std::size_t>(i, 1)];
    } else if (controlId == kMuteControlId) {
        std::fill(values.begin(), values.end(), mute);
    } else {
        return mixer_result::invalidControl;
    }
    return mixer_result::ok;
}

MixerResult SimMixer::setControlValues(MixerHandle handle, std::uint32_t controlId,
                                       std::span<const std::int32_t> values) {
    if (MixerResult r = enter(Call::set, handle)) return r;
    if (values.empty()) return mixer_result::invalidParameter;
    if (controlId == kVolumeControlId) {
        // A single value sets both channels to it; values past the second are ignored, though all
        // of them are logged in writes_.
        volume = {values[0], values[values.size() > 1 ? 1 : 0]};
    } else if (controlId == kMuteControlId) {
        mute = values[0];
    } else {
        return mixer_result::invalidControl;
    }
    writes_.push_back({controlId, std::vector<std::int32_t>(values.begin(), values.end())});
    return mixer_result::ok;
}

std::uint32_t SimMixer::deviceCount() {
    // This call has no result code, so a scripted failure shows as no devices.
    if (enter(Call::count)) return 0;
    return present ? 1 : 0;
}

MixerResult SimMixer::deviceOf(MixerHandle handle, std::uint32_t& deviceId) {
    if (MixerResult r = enter(Call::deviceOf, handle)) return r;
    deviceId = 0;
    return mixer_result::ok;
}

MixerResult SimMixer::deviceCaps(std::uint32_t deviceId, MixerCaps& out) {
    if (MixerResult r = enter(Call::caps)) return r;
    if (!present || deviceId != 0) return mixer_result::badDeviceId;
    out = caps;
    return mixer_result::ok;
}

MixerListener SimMixer::hookWindow(std::uintptr_t window, MixerListener listener) {
    // Hooking is logged but bypasses enter, so it cannot be scripted to fail. An empty listener
    // just unhooks; the previous listener is returned either way, empty if there was none.
    calls_.push_back(Call::hook);
    MixerListener previous;
    auto it = listeners_.find(window);
    if (it != listeners_.end()) {
        previous = std::move(it->second);
        listeners_.erase(it);
    }
    if (listener) listeners_.emplace(window, std::move(listener));
    return previous;
}

}  // namespace yy
