#include "mixer/alsa_mixer_api.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace yy {

namespace {

void quietAlsaErrors(const char*, int, const char*, int, const char*, ...) {}

constexpr std::string_view kVolumeSuffix = " Playback Volume";
constexpr std::string_view kSwitchSuffix = " Playback Switch";
// Events read from one handle in one go; more stay for the next round.
constexpr int kEventsPerService = 256;

struct CtlCloser {
    void operator()(snd_ctl_t* ctl) const { snd_ctl_close(ctl); }
};
using Ctl = std::unique_ptr<snd_ctl_t, CtlCloser>;

Text cut(std::string_view text, std::size_t max) {
    return Text(text.substr(0, std::min(max, text.size())));
}

bool endsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

struct Element {
    unsigned numid = 0;
    std::string name;
    snd_ctl_elem_type_t type = SND_CTL_ELEM_TYPE_NONE;
    unsigned count = 0;
    long min = 0;
    long max = 0;
    bool readWrite = false;

    bool isVolume() const {
        return type == SND_CTL_ELEM_TYPE_INTEGER && readWrite && count > 0 &&
               endsWith(name, kVolumeSuffix);
    }
    bool isSwitch() const {
        return type == SND_CTL_ELEM_TYPE_BOOLEAN && readWrite && count > 0 &&
               endsWith(name, kSwitchSuffix);
    }
    // "PCM" of "PCM Playback Volume".
    std::string base() const { return name.substr(0, name.size() - kVolumeSuffix.size()); }
};

std::optional<Element> elementOf(snd_ctl_t* ctl, unsigned numid) {
    if (numid == 0) return std::nullopt;
    snd_ctl_elem_info_t* info;
    snd_ctl_elem_info_alloca(&info);
    snd_ctl_elem_info_set_numid(info, numid);
    if (snd_ctl_elem_info(ctl, info) < 0) return std::nullopt;
    if (snd_ctl_elem_info_get_interface(info) != SND_CTL_ELEM_IFACE_MIXER) return std::nullopt;
    Element e;
    e.numid = snd_ctl_elem_info_get_numid(info);
    e.name = snd_ctl_elem_info_get_name(info);
    e.type = snd_ctl_elem_info_get_type(info);
    e.count = snd_ctl_elem_info_get_count(info);
    e.readWrite = snd_ctl_elem_info_is_readable(info) && snd_ctl_elem_info_is_writable(info);
    if (e.type == SND_CTL_ELEM_TYPE_INTEGER) {
        e.min = snd_ctl_elem_info_get_min(info);
        e.max = snd_ctl_elem_info_get_max(info);
    } else if (e.type == SND_CTL_ELEM_TYPE_BOOLEAN) {
        e.min = 0;
        e.max = 1;
    }
    // A value holds at most this many channels.
    e.count = std::min(e.count, 128u);
    return e;
}

std::vector<Element> mixerElements(snd_ctl_t* ctl) {
    std::vector<Element> out;
    snd_ctl_elem_list_t* list;
    snd_ctl_elem_list_alloca(&list);
    if (snd_ctl_elem_list(ctl, list) < 0) return out;
    const unsigned count = snd_ctl_elem_list_get_count(list);
    if (count == 0 || snd_ctl_elem_list_alloc_space(list, count) < 0) return out;
    if (snd_ctl_elem_list(ctl, list) >= 0) {
        const unsigned used = snd_ctl_elem_list_get_used(list);
        for (unsigned i = 0; i < used; ++i) {
            if (snd_ctl_elem_list_get_interface(list, i) != SND_CTL_ELEM_IFACE_MIXER) continue;
            if (auto e = elementOf(ctl, snd_ctl_elem_list_get_numid(list, i))) out.push_back(*e);
        }
    }
    snd_ctl_elem_list_free_space(list);
    return out;
}

// The element that carries the PCM stream.
std::optional<Element> waveOutVolume(snd_ctl_t* ctl) {
    const std::vector<Element> elements = mixerElements(ctl);
    for (std::string_view preferred : {"PCM Playback Volume", "Master Playback Volume"}) {
        for (const Element& e : elements)
            if (e.isVolume() && e.name == preferred) return e;
    }
    for (const Element& e : elements)
        if (e.isVolume()) return e;
    return std::nullopt;
}

std::optional<Element> switchOf(snd_ctl_t* ctl, const Element& volume) {
    const std::string wanted = volume.base() + std::string(kSwitchSuffix);
    for (const Element& e : mixerElements(ctl))
        if (e.isSwitch() && e.name == wanted) return e;
    return std::nullopt;
}

Text cardName(snd_ctl_t* ctl) {
    snd_ctl_card_info_t* info;
    snd_ctl_card_info_alloca(&info);
    if (snd_ctl_card_info(ctl, info) < 0) return {};
    return cut(snd_ctl_card_info_get_name(info), 31);
}

}  // namespace

struct AlsaMixerApi::Impl {
    struct Open {
        Ctl ctl;
        std::uintptr_t window = 0;
        std::vector<EventLoop::WatchId> watches;
    };

    EventLoop& events;
    std::string device;
    std::map<MixerHandle, Open> open;
    std::map<std::uintptr_t, MixerListener> listeners;
    MixerHandle nextHandle = 1;

    Impl(EventLoop& e, std::string d) : events(e), device(std::move(d)) {}

    Open* find(MixerHandle h) {
        auto it = open.find(h);
        return it == open.end() ? nullptr : &it->second;
    }

    Ctl openCtl() const {
        // A machine without a sound card is an ordinary case here, answered
        // by the result: keep libasound from printing its configuration
        // errors about it on the terminal.
        snd_lib_error_set_handler(quietAlsaErrors);
        snd_ctl_t* ctl = nullptr;
        const int opened = snd_ctl_open(&ctl, device.c_str(), SND_CTL_NONBLOCK);
        snd_lib_error_set_handler(nullptr);
        if (opened < 0) return nullptr;
        return Ctl(ctl);
    }

    // The device and the volume or switch element that a value call names,
    // or the result that refuses the call.
    struct ValueTarget {
        MixerResult result = mixer_result::ok;
        snd_ctl_t* ctl = nullptr;
        Element element;
    };
    ValueTarget valueTarget(MixerHandle h, std::uint32_t controlId, bool noValues) {
        Open* o = find(h);
        if (!o) return {mixer_result::invalidHandle};
        if (noValues) return {mixer_result::invalidParameter};
        const std::optional<Element> e = elementOf(o->ctl.get(), controlId);
        if (!e || !(e->isVolume() || e->isSwitch())) return {mixer_result::invalidControl};
        return {mixer_result::ok, o->ctl.get(), *e};
    }

    MixerHandle newHandle() {
        while (nextHandle == 0 || open.count(nextHandle)) ++nextHandle;
        return nextHandle++;
    }

    void stopWatching(Open& o) {
        for (EventLoop::WatchId id : o.watches) events.unwatch(id);
        o.watches.clear();
    }

    // Reads the handle's pending events and posts one message per event.
    void service(MixerHandle h) {
        Open* o = find(h);
        if (!o) return;
        const std::uintptr_t window = o->window;
        std::vector<MixerMessage> messages;
        snd_ctl_event_t* event;
        snd_ctl_event_alloca(&event);
        for (int i = 0; i < kEventsPerService; ++i) {
            const int r = snd_ctl_read(o->ctl.get(), event);
            if (r == 0 || r == -EAGAIN) break;
            if (r < 0) {
                // The device went away: stop listening rather than spin on a
                // descriptor that stays readable, and say the line changed.
                stopWatching(*o);
                messages.push_back(MixerMessage::lineChange);
                break;
            }
            if (snd_ctl_event_get_type(event) != SND_CTL_EVENT_ELEM) continue;
            const unsigned mask = snd_ctl_event_elem_get_mask(event);
            if (mask == SND_CTL_EVENT_MASK_REMOVE ||
                (mask & (SND_CTL_EVENT_MASK_ADD | SND_CTL_EVENT_MASK_INFO)))
                messages.push_back(MixerMessage::lineChange);
            else if (mask & (SND_CTL_EVENT_MASK_VALUE | SND_CTL_EVENT_MASK_TLV))
                messages.push_back(MixerMessage::controlChange);
        }
        // A listener may close this handle or replace itself: look it up
        // afresh for every message and call a copy.
        for (MixerMessage m : messages) {
            auto it = listeners.find(window);
            if (it == listeners.end()) continue;
            MixerListener listener = it->second;
            listener(m, h);
        }
    }
};

AlsaMixerApi::AlsaMixerApi(EventLoop& events, std::string device)
    : impl_(std::make_unique<Impl>(events, std::move(device))) {}

AlsaMixerApi::~AlsaMixerApi() {
    for (auto& [handle, o] : impl_->open) impl_->stopWatching(o);
}

std::jthread AlsaMixerApi::warmUp(std::string device) {
    return std::jthread([device = std::move(device)] {
        snd_ctl_t* ctl = nullptr;
        snd_lib_error_set_handler(quietAlsaErrors);
        if (snd_ctl_open(&ctl, device.c_str(), SND_CTL_NONBLOCK) >= 0) snd_ctl_close(ctl);
        snd_lib_error_set_handler(nullptr);
    });
}

long AlsaMixerApi::toElement(std::int32_t value, long min, long max) {
    if (max <= min || value <= 0) return min;
    if (value >= kVolumeUnits) return max;
    const long long range = static_cast<long long>(max) - min;
    return min + static_cast<long>((value * range + kVolumeUnits / 2) / kVolumeUnits);
}

std::int32_t AlsaMixerApi::fromElement(long raw, long min, long max) {
    if (max <= min || raw <= min) return 0;
    if (raw >= max) return kVolumeUnits;
    const long long range = static_cast<long long>(max) - min;
    const long long offset = static_cast<long long>(raw) - min;
    return static_cast<std::int32_t>((offset * kVolumeUnits + range / 2) / range);
}

MixerResult AlsaMixerApi::open(MixerHandle& handle, std::uint32_t deviceId,
                               std::uintptr_t window) {
    handle = 0;
    if (deviceId != 0) return mixer_result::badDeviceId;
    Ctl ctl = impl_->openCtl();
    if (!ctl) return mixer_result::badDeviceId;

    Impl::Open o;
    o.window = window;
    const MixerHandle h = impl_->newHandle();
    if (window != 0) {
        snd_ctl_subscribe_events(ctl.get(), 1);
        const int count = snd_ctl_poll_descriptors_count(ctl.get());
        std::vector<pollfd> fds(count > 0 ? count : 0);
        const int filled =
            fds.empty() ? 0 : snd_ctl_poll_descriptors(ctl.get(), fds.data(), fds.size());
        for (int i = 0; i < filled; ++i) {
            Impl* impl = impl_.get();
            o.watches.push_back(
                impl_->events.watchReadable(fds[i].fd, [impl, h] { impl->service(h); }));
        }
    }
    o.ctl = std::move(ctl);
    impl_->open.emplace(h, std::move(o));
    handle = h;
    return mixer_result::ok;
}

MixerResult AlsaMixerApi::close(MixerHandle handle) {
    auto it = impl_->open.find(handle);
    if (it == impl_->open.end()) return mixer_result::invalidHandle;
    impl_->stopWatching(it->second);
    impl_->open.erase(it);
    return mixer_result::ok;
}

MixerResult AlsaMixerApi::lineByComponentType(MixerHandle handle, std::uint32_t componentType,
                                              MixerLine& line) {
    Impl::Open* o = impl_->find(handle);
    if (!o) return mixer_result::invalidHandle;
    if (componentType != kWaveOutLine) return mixer_result::invalidLine;
    const std::optional<Element> volume = waveOutVolume(o->ctl.get());
    if (!volume) return mixer_result::invalidLine;
    const bool hasSwitch = switchOf(o->ctl.get(), *volume).has_value();
    line = {};
    line.lineId = volume->numid;
    line.componentType = componentType;
    line.channels = volume->count;
    line.controls = hasSwitch ? 2 : 1;
    line.shortName = cut(volume->base(), 15);
    line.name = cut(volume->base(), 63);
    line.targetName = cardName(o->ctl.get());
    return mixer_result::ok;
}

MixerResult AlsaMixerApi::lineControlByType(MixerHandle handle, std::uint32_t lineId,
                                            std::uint32_t controlType, MixerControl& control) {
    Impl::Open* o = impl_->find(handle);
    if (!o) return mixer_result::invalidHandle;
    const std::optional<Element> volume = elementOf(o->ctl.get(), lineId);
    if (!volume || !volume->isVolume()) return mixer_result::invalidLine;

    std::optional<Element> element;
    if (controlType == kVolumeControlType) element = volume;
    else if (controlType == kMuteControlType) element = switchOf(o->ctl.get(), *volume);
    if (!element) return mixer_result::invalidControl;

    control = {};
    control.controlId = element->numid;
    control.controlType = controlType;
    control.shortName = cut(volume->base(), 15);
    control.name = cut(element->name, 63);
    if (controlType == kVolumeControlType) {
        control.minimum = 0;
        control.maximum = kVolumeUnits;
        control.steps = static_cast<std::uint32_t>(element->max - element->min);
    } else {
        control.minimum = 0;
        control.maximum = 1;
    }
    return mixer_result::ok;
}

MixerResult AlsaMixerApi::getControlValues(MixerHandle handle, std::uint32_t controlId,
                                           std::span<std::int32_t> values) {
    const Impl::ValueTarget t = impl_->valueTarget(handle, controlId, values.empty());
    if (t.result != mixer_result::ok) return t.result;
    const Element* e = &t.element;

    snd_ctl_elem_value_t* value;
    snd_ctl_elem_value_alloca(&value);
    snd_ctl_elem_value_set_numid(value, e->numid);
    if (snd_ctl_elem_read(t.ctl, value) < 0) return mixer_result::error;

    auto channelOf = [&](std::size_t j) { return static_cast<unsigned>(std::min<std::size_t>(j, e->count - 1)); };
    if (e->isVolume()) {
        for (std::size_t j = 0; j < values.size(); ++j)
            values[j] = fromElement(snd_ctl_elem_value_get_integer(value, channelOf(j)), e->min, e->max);
    } else if (values.size() == 1) {
        // One value for the whole control: muted when every channel is off.
        bool anyOn = false;
        for (unsigned i = 0; i < e->count; ++i) anyOn = anyOn || snd_ctl_elem_value_get_boolean(value, i);
        values[0] = anyOn ? 0 : 1;
    } else {
        for (std::size_t j = 0; j < values.size(); ++j)
            values[j] = snd_ctl_elem_value_get_boolean(value, channelOf(j)) ? 0 : 1;
    }
    return mixer_result::ok;
}

MixerResult AlsaMixerApi::setControlValues(MixerHandle handle, std::uint32_t controlId,
                                           std::span<const std::int32_t> values) {
    const Impl::ValueTarget t = impl_->valueTarget(handle, controlId, values.empty());
    if (t.result != mixer_result::ok) return t.result;
    const Element* e = &t.element;

    snd_ctl_elem_value_t* value;
    snd_ctl_elem_value_alloca(&value);
    snd_ctl_elem_value_set_numid(value, e->numid);
    for (unsigned i = 0; i < e->count; ++i) {
        // The last value given stands for the channels beyond it.
        const std::int32_t v = values[std::min<std::size_t>(i, values.size() - 1)];
        if (e->isVolume())
            snd_ctl_elem_value_set_integer(value, i, toElement(v, e->min, e->max));
        else
            snd_ctl_elem_value_set_boolean(value, i, v == 0);  // muted = switch off
    }
    if (snd_ctl_elem_write(t.ctl, value) < 0) return mixer_result::error;
    return mixer_result::ok;
}

std::uint32_t AlsaMixerApi::deviceCount() {
    if (!impl_->open.empty()) return 1;
    return impl_->openCtl() ? 1 : 0;
}

MixerResult AlsaMixerApi::deviceOf(MixerHandle handle, std::uint32_t& deviceId) {
    if (!impl_->find(handle)) return mixer_result::invalidHandle;
    deviceId = 0;
    return mixer_result::ok;
}

MixerResult AlsaMixerApi::deviceCaps(std::uint32_t deviceId, MixerCaps& caps) {
    if (deviceId != 0) return mixer_result::badDeviceId;
    Ctl ctl = impl_->openCtl();
    if (!ctl) return mixer_result::badDeviceId;
    snd_ctl_card_info_t* info;
    snd_ctl_card_info_alloca(&info);
    if (snd_ctl_card_info(ctl.get(), info) < 0) return mixer_result::error;
    // ALSA has no maker, product or driver version numbers to report.
    caps = {};
    caps.name = cut(snd_ctl_card_info_get_name(info), 31);
    return mixer_result::ok;
}

MixerListener AlsaMixerApi::hookWindow(std::uintptr_t window, MixerListener listener) {
    MixerListener previous;
    auto it = impl_->listeners.find(window);
    if (it != impl_->listeners.end()) {
        previous = std::move(it->second);
        impl_->listeners.erase(it);
    }
    if (listener) impl_->listeners.emplace(window, std::move(listener));
    return previous;
}

}  // namespace yy
