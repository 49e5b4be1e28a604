#include "mixer/mixer_volume.h"

#include <array>
#include <utility>

namespace yy {

namespace {

// A record's text field ends at its first zero byte and never exceeds the
// record's array.
Text fieldText(const Text& text, std::size_t capacity) {
    Text t = text.substr(0, text.find('\0'));
    if (t.size() > capacity) t.resize(capacity);
    return t;
}

}  // namespace

MixerVolume::MixerVolume(MixerApi& api) : api_(&api), hook_(std::make_shared<Hook>()) {}

MixerVolume::~MixerVolume() = default;

void MixerVolume::destroy() {
    line_ = {};
    volumeControl_ = {};
    muteControl_ = {};
}

std::unique_ptr<MixerVolume> MixerVolume::copy() const {
    return std::unique_ptr<MixerVolume>(new MixerVolume(*this));
}

void MixerVolume::closeHandle(MixerHandle& handle) {
    if (handle != 0) api_->close(handle);
    handle = 0;
}

std::uint32_t MixerVolume::open(std::uint32_t componentType, std::uintptr_t window) {
    // A second open must not leave the first one's handles behind.
    closeHandle(volumeMixer_);
    closeHandle(muteMixer_);

    // 1, 2: two handles on device 0, both with the notification window.
    lastResult_ = api_->open(volumeMixer_, 0, window);
    if (lastResult_ != 0) {
        volumeMixer_ = 0;
        return 1;
    }
    lastResult_ = api_->open(muteMixer_, 0, window);
    if (lastResult_ != 0) {
        muteMixer_ = 0;
        return 2;
    }

    // 3, 4: the line, looked up through each handle. On a failure the
    // failing call's code stays in lastResult, not the cleanup close's.
    line_ = {};
    lastResult_ = api_->lineByComponentType(volumeMixer_, componentType, line_);
    if (lastResult_ != 0) {
        closeHandle(volumeMixer_);
        return 1;
    }
    lastResult_ = api_->lineByComponentType(muteMixer_, componentType, line_);
    if (lastResult_ != 0) {
        closeHandle(muteMixer_);
        return 2;
    }

    // 5, 6: the volume and the mute control of that line. A record is only
    // replaced by a successful lookup.
    MixerControl found;
    lastResult_ = api_->lineControlByType(volumeMixer_, line_.lineId, kVolumeControlType, found);
    if (lastResult_ != 0) {
        closeHandle(volumeMixer_);
        return 1;
    }
    volumeControl_ = found;
    found = {};
    lastResult_ = api_->lineControlByType(muteMixer_, line_.lineId, kMuteControlType, found);
    if (lastResult_ != 0) {
        closeHandle(muteMixer_);
        return 2;
    }
    muteControl_ = found;

    // 7: route the device's notifications to the handlers.
    if (window != 0) hook(window);
    return 0;
}

void MixerVolume::hook(std::uintptr_t window) {
    if (hook_->installed && hook_->window == window) return;  // never chain to ourselves
    unhook();
    // The listener keeps the hook alive: the window stays hooked when the
    // object goes away, and its messages still reach the previous listener.
    std::shared_ptr<Hook> state = hook_;
    hook_->previous = api_->hookWindow(window, [state](MixerMessage message, MixerHandle handle) {
        deliver(state, message, handle);
    });
    hook_->installed = true;
    hook_->window = window;
}

void MixerVolume::unhook() {
    if (!hook_->installed) return;
    api_->hookWindow(hook_->window, std::move(hook_->previous));
    hook_->previous = nullptr;
    hook_->installed = false;
    hook_->window = 0;
}

void MixerVolume::deliver(const std::shared_ptr<Hook>& hook, MixerMessage message,
                          MixerHandle handle) {
    // Copies: a handler may replace the handlers or unhook while it runs.
    const MixerListener previous = hook->previous;
    if (message == MixerMessage::controlChange) {
        if (Handler h = hook->controlChange) h();
    } else if (message == MixerMessage::lineChange) {
        if (Handler h = hook->lineChange) h();
    }
    // Every message then goes on to the listener that was there before.
    if (previous) previous(message, handle);
}

bool MixerVolume::isOpen(std::int32_t kind) const {
    switch (kind) {
    case 0: return volumeMixer_ != 0 && muteMixer_ != 0;
    case 1: return volumeMixer_ != 0;
    case 2: return muteMixer_ != 0;
    default: return false;
    }
}

bool MixerVolume::close(std::int32_t kind) {
    switch (kind) {
    case 0:
        lastResult_ = api_->close(volumeMixer_);
        volumeMixer_ = 0;
        lastResult_ = api_->close(muteMixer_);
        muteMixer_ = 0;
        return lastResult_ == 0;
    case 1:
        lastResult_ = api_->close(volumeMixer_);
        volumeMixer_ = 0;
        return lastResult_ == 0;
    case 2:
        lastResult_ = api_->close(muteMixer_);
        muteMixer_ = 0;
        return lastResult_ == 0;
    default:
        unhook();
        return false;
    }
}

bool MixerVolume::getVolume(std::int32_t& left, std::int32_t& right) {
    std::array<std::int32_t, 2> values{};
    lastResult_ = api_->getControlValues(volumeMixer_, volumeControl_.controlId, values);
    if (lastResult_ != 0) return false;
    left = values[0];
    right = values[1];
    return true;
}

bool MixerVolume::setVolume(std::int32_t left, std::int32_t right) {
    const std::array<std::int32_t, 2> values{left, right};
    lastResult_ = api_->setControlValues(volumeMixer_, volumeControl_.controlId, values);
    return lastResult_ == 0;
}

bool MixerVolume::getMute() {
    std::array<std::int32_t, 1> value{};
    lastResult_ = api_->getControlValues(muteMixer_, muteControl_.controlId, value);
    return lastResult_ == 0 && value[0] == 1;
}

bool MixerVolume::setMute(bool muted) {
    const std::array<std::int32_t, 1> value{muted ? 1 : 0};
    lastResult_ = api_->setControlValues(muteMixer_, muteControl_.controlId, value);
    return lastResult_ == 0;
}

std::int32_t MixerVolume::maxVolume() const { return volumeControl_.maximum; }

std::int32_t MixerVolume::minVolume() const { return volumeControl_.minimum; }

std::uint32_t MixerVolume::controlId(bool ofMute) const {
    return ofMute ? muteControl_.controlId : volumeControl_.controlId;
}

Text MixerVolume::controlName(bool ofMute) const {
    return fieldText(ofMute ? muteControl_.name : volumeControl_.name, 64);
}

std::uint32_t MixerVolume::deviceCount() { return api_->deviceCount(); }

MixerDeviceInfo MixerVolume::deviceInfo() {
    // Both results are ignored: an unknown handle describes device 0, and
    // failed capabilities describe an empty device.
    std::uint32_t device = 0;
    api_->deviceOf(volumeMixer_, device);
    MixerCaps caps;
    api_->deviceCaps(device, caps);
    MixerDeviceInfo info;
    info.manufacturerId = static_cast<std::int16_t>(caps.manufacturerId);
    info.productId = static_cast<std::int16_t>(caps.productId);
    info.driverMajor = static_cast<std::int32_t>(caps.driverVersion / 256);
    info.driverMinor = static_cast<std::int32_t>(caps.driverVersion % 256);
    info.name = fieldText(caps.name, 32);
    return info;
}

void MixerVolume::setControlChangeHandler(Handler handler) {
    hook_->controlChange = std::move(handler);
}

void MixerVolume::setLineChangeHandler(Handler handler) { hook_->lineChange = std::move(handler); }

}  // namespace yy
