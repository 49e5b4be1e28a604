#include "mixer/alsa_mixer_api.h"

#include <alsa/asoundlib.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

namespace yy {

namespace {

// libasound, bound by name when the mixer is first opened, which is after
// the window shows: the program starts without loading and relocating it.
#define YY_ALSA_FUNCTIONS(X) \
    X(snd_ctl_card_info) \
    X(snd_ctl_card_info_get_name) \
    X(snd_ctl_card_info_sizeof) \
    X(snd_ctl_close) \
    X(snd_ctl_open) \
    X(snd_hctl_close) \
    X(snd_hctl_open) \
    X(snd_lib_error_set_handler) \
    X(snd_mixer_attach_hctl) \
    X(snd_mixer_close) \
    X(snd_mixer_elem_get_callback_private) \
    X(snd_mixer_elem_next) \
    X(snd_mixer_elem_set_callback) \
    X(snd_mixer_elem_set_callback_private) \
    X(snd_mixer_first_elem) \
    X(snd_mixer_get_callback_private) \
    X(snd_mixer_handle_events) \
    X(snd_mixer_load) \
    X(snd_mixer_open) \
    X(snd_mixer_poll_descriptors) \
    X(snd_mixer_poll_descriptors_count) \
    X(snd_mixer_selem_get_name) \
    X(snd_mixer_selem_get_playback_switch) \
    X(snd_mixer_selem_get_playback_volume) \
    X(snd_mixer_selem_get_playback_volume_range) \
    X(snd_mixer_selem_has_playback_channel) \
    X(snd_mixer_selem_has_playback_switch) \
    X(snd_mixer_selem_has_playback_volume) \
    X(snd_mixer_selem_register) \
    X(snd_mixer_selem_set_playback_switch) \
    X(snd_mixer_selem_set_playback_switch_all) \
    X(snd_mixer_selem_set_playback_volume) \
    X(snd_mixer_selem_set_playback_volume_all) \
    X(snd_mixer_set_callback) \
    X(snd_mixer_set_callback_private)

struct Alsa {
#define YY_ALSA_POINTER(name) decltype(&::name) name = nullptr;
    YY_ALSA_FUNCTIONS(YY_ALSA_POINTER)
#undef YY_ALSA_POINTER
};

// The library, or null when it cannot be loaded (then no device opens).
const Alsa* boundAlsa() {
    static const Alsa* bound = [] {
        static Alsa a;
        void* library = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!library) return static_cast<const Alsa*>(nullptr);
        bool all = true;
#define YY_ALSA_BIND(name) \
    a.name = reinterpret_cast<decltype(a.name)>(::dlsym(library, #name)); \
    all = all && a.name != nullptr;
        YY_ALSA_FUNCTIONS(YY_ALSA_BIND)
#undef YY_ALSA_BIND
        return all ? static_cast<const Alsa*>(&a) : nullptr;
    }();
    return bound;
}

// Only where a device was opened, or after boundAlsa() said yes.
const Alsa& alsa() { return *boundAlsa(); }

// A control card's description, as snd_ctl_card_info_alloca makes it.
class CardInfo {
public:
    CardInfo() : bytes_((alsa().snd_ctl_card_info_sizeof() + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t)) {}
    snd_ctl_card_info_t* get() { return reinterpret_cast<snd_ctl_card_info_t*>(bytes_.data()); }

private:
    std::vector<std::max_align_t> bytes_;  // zeroed, as the macro leaves it
};


void quietAlsaErrors(const char*, int, const char*, int, const char*, ...) {}

// Keeps libasound from printing its configuration errors while it runs: a
// machine without a sound card is an ordinary case here, answered by the
// result.
class QuietAlsa {
public:
    QuietAlsa() {
        if (boundAlsa()) alsa().snd_lib_error_set_handler(quietAlsaErrors);
    }
    ~QuietAlsa() {
        if (boundAlsa()) alsa().snd_lib_error_set_handler(nullptr);
    }
};

struct MixerCloser {
    void operator()(snd_mixer_t* mixer) const { alsa().snd_mixer_close(mixer); }
};
using Mixer = std::unique_ptr<snd_mixer_t, MixerCloser>;

// The device's simple mixer, its elements loaded. Opened without blocking,
// so reading its events never waits.
Mixer openMixer(const std::string& device) {
    if (!boundAlsa()) return nullptr;
    QuietAlsa quiet;
    snd_hctl_t* hctl = nullptr;
    if (alsa().snd_hctl_open(&hctl, device.c_str(), SND_CTL_NONBLOCK) < 0) return nullptr;
    snd_mixer_t* raw = nullptr;
    if (alsa().snd_mixer_open(&raw, 0) < 0) {
        alsa().snd_hctl_close(hctl);
        return nullptr;
    }
    Mixer mixer(raw);
    if (alsa().snd_mixer_attach_hctl(raw, hctl) < 0) return nullptr;  // closes hctl
    if (alsa().snd_mixer_selem_register(raw, nullptr, nullptr) < 0 || alsa().snd_mixer_load(raw) < 0) return nullptr;
    return mixer;
}

Text cut(std::string_view text, std::size_t max) { return Text(text.substr(0, std::min(max, text.size()))); }

// Elements are named by their place in the simple mixer's (sorted) list:
// line n is the element at place n - 1; its volume control is 2n and its
// switch 2n + 1.
std::uint32_t lineIdOf(unsigned place) { return place + 1; }
std::uint32_t volumeIdOf(std::uint32_t lineId) { return lineId * 2; }
std::uint32_t switchIdOf(std::uint32_t lineId) { return lineId * 2 + 1; }

snd_mixer_elem_t* elementAt(snd_mixer_t* mixer, std::uint32_t lineId) {
    if (lineId == 0) return nullptr;
    unsigned place = 0;
    for (snd_mixer_elem_t* e = alsa().snd_mixer_first_elem(mixer); e; e = alsa().snd_mixer_elem_next(e), ++place)
        if (lineIdOf(place) == lineId) return e;
    return nullptr;
}

bool isLine(snd_mixer_elem_t* e) { return e && alsa().snd_mixer_selem_has_playback_volume(e); }

// The line that carries the PCM stream, with its id.
std::pair<snd_mixer_elem_t*, std::uint32_t> waveOutLine(snd_mixer_t* mixer) {
    for (std::string_view preferred : {"PCM", "Master"}) {
        unsigned place = 0;
        for (snd_mixer_elem_t* e = alsa().snd_mixer_first_elem(mixer); e; e = alsa().snd_mixer_elem_next(e), ++place)
            if (isLine(e) && alsa().snd_mixer_selem_get_name(e) == preferred) return {e, lineIdOf(place)};
    }
    unsigned place = 0;
    for (snd_mixer_elem_t* e = alsa().snd_mixer_first_elem(mixer); e; e = alsa().snd_mixer_elem_next(e), ++place)
        if (isLine(e)) return {e, lineIdOf(place)};
    return {nullptr, 0};
}

unsigned playbackChannels(snd_mixer_elem_t* e) {
    unsigned count = 0;
    for (int ch = 0; ch <= SND_MIXER_SCHN_LAST; ++ch)
        if (alsa().snd_mixer_selem_has_playback_channel(e, snd_mixer_selem_channel_id_t(ch))) ++count;
    return count;
}

Text cardName(const std::string& device) {
    QuietAlsa quiet;
    snd_ctl_t* ctl = nullptr;
    if (alsa().snd_ctl_open(&ctl, device.c_str(), SND_CTL_NONBLOCK) < 0) return {};
    CardInfo info;
    Text name;
    if (alsa().snd_ctl_card_info(ctl, info.get()) >= 0) name = cut(alsa().snd_ctl_card_info_get_name(info.get()), 31);
    alsa().snd_ctl_close(ctl);
    return name;
}

}  // namespace

struct AlsaMixerApi::Impl {
    // The mixer whose events become messages, with what it heard while
    // they were read.
    struct Watched {
        Mixer mixer;
        std::vector<EventLoop::WatchId> watches;
        std::vector<MixerMessage> heard;
    };

    // Every handle shares the device's two simple mixers: one that values
    // are read and written through, and, while a handle opened with a
    // window is open, one whose events become messages, one per change and
    // per such handle. Values are read from the first after taking in its
    // pending events (the simple mixer keeps the values it last heard of),
    // so reading never swallows a message. A sound server serves each
    // mixer on a connection (and a thread) of its own: two, however many
    // handles are open.
    EventLoop& events;
    std::string device;
    std::map<MixerHandle, std::uintptr_t> open;  // each handle's window, 0 for none
    Mixer values;
    Watched watched;
    std::map<std::uintptr_t, MixerListener> listeners;
    MixerHandle nextHandle = 1;

    Impl(EventLoop& e, std::string d) : events(e), device(std::move(d)) {}
    ~Impl() { unwatch(); }

    bool isOpen(MixerHandle h) const { return open.count(h) != 0; }
    bool anyWindow() const {
        return std::any_of(open.begin(), open.end(), [](const auto& entry) { return entry.second != 0; });
    }

    // The mixer a call names, up to date; null when the handle is unknown.
    // While the device is away the old mixer stays, and the call fails.
    snd_mixer_t* current(MixerHandle h) {
        if (!isOpen(h)) return nullptr;
        upToDate();
        return values.get();
    }

    // Takes in the values mixer's pending events; false when the device has
    // gone away and is not back (the old mixer stays, and calls fail).
    bool upToDate() {
        return alsa().snd_mixer_handle_events(values.get()) >= 0 || reconnect();
    }

    // The device went away, and may be back: a sound server that was
    // restarted answers only a new connection. The mixers are opened
    // afresh, the watched one when a handle has a window.
    bool reconnect() {
        Mixer fresh = openMixer(device);
        if (!fresh) return false;
        values = std::move(fresh);
        if (anyWindow()) {
            unwatch();
            watch();
        }
        return true;
    }

    // The element and side a value call names, or the result that refuses
    // the call.
    struct ValueTarget {
        MixerResult result = mixer_result::ok;
        snd_mixer_elem_t* element = nullptr;
        bool isSwitch = false;
        unsigned channels = 0;
        long min = 0;
        long max = 0;
    };
    ValueTarget valueTarget(MixerHandle h, std::uint32_t controlId, bool noValues) {
        snd_mixer_t* mixer = current(h);
        if (!mixer) return {mixer_result::invalidHandle};
        if (noValues) return {mixer_result::invalidParameter};
        ValueTarget t;
        t.isSwitch = controlId % 2 == 1;
        t.element = elementAt(mixer, controlId / 2);
        const bool known = isLine(t.element) &&
                           (!t.isSwitch || alsa().snd_mixer_selem_has_playback_switch(t.element));
        t.channels = known ? playbackChannels(t.element) : 0;
        if (t.channels == 0) return {mixer_result::invalidControl};
        if (!t.isSwitch) alsa().snd_mixer_selem_get_playback_volume_range(t.element, &t.min, &t.max);
        return t;
    }

    MixerHandle newHandle() {
        while (nextHandle == 0 || open.count(nextHandle)) ++nextHandle;
        return nextHandle++;
    }

    // Stops reading the device's events, and closes the watched mixer.
    void unwatch() {
        for (EventLoop::WatchId id : watched.watches) events.unwatch(id);
        watched.watches.clear();
        if (!watched.mixer) return;
        // Closing a mixer reports its elements removed: nobody listens any
        // more by then.
        snd_mixer_t* mixer = watched.mixer.get();
        alsa().snd_mixer_set_callback(mixer, nullptr);
        for (snd_mixer_elem_t* e = alsa().snd_mixer_first_elem(mixer); e; e = alsa().snd_mixer_elem_next(e))
            alsa().snd_mixer_elem_set_callback(e, nullptr);
        watched.mixer.reset();
    }

    static int elementEvent(snd_mixer_elem_t* element, unsigned mask) {
        auto* w = static_cast<Watched*>(alsa().snd_mixer_elem_get_callback_private(element));
        if (mask == SND_CTL_EVENT_MASK_REMOVE || (mask & (SND_CTL_EVENT_MASK_ADD | SND_CTL_EVENT_MASK_INFO)))
            w->heard.push_back(MixerMessage::lineChange);
        else if (mask & SND_CTL_EVENT_MASK_VALUE)
            w->heard.push_back(MixerMessage::controlChange);
        return 0;
    }

    static int mixerEvent(snd_mixer_t* mixer, unsigned mask, snd_mixer_elem_t* element) {
        auto* w = static_cast<Watched*>(alsa().snd_mixer_get_callback_private(mixer));
        if (mask & SND_CTL_EVENT_MASK_ADD) {
            listenTo(element, w);
            w->heard.push_back(MixerMessage::lineChange);
        }
        return 0;
    }

    static void listenTo(snd_mixer_elem_t* element, Watched* w) {
        alsa().snd_mixer_elem_set_callback(element, elementEvent);
        alsa().snd_mixer_elem_set_callback_private(element, w);
    }

    // Opens the watched mixer, unless it is open, and reads its events as
    // they come.
    void watch() {
        if (watched.mixer) return;
        watched.mixer = openMixer(device);
        if (!watched.mixer) return;
        snd_mixer_t* mixer = watched.mixer.get();
        alsa().snd_mixer_set_callback(mixer, mixerEvent);
        alsa().snd_mixer_set_callback_private(mixer, &watched);
        for (snd_mixer_elem_t* e = alsa().snd_mixer_first_elem(mixer); e; e = alsa().snd_mixer_elem_next(e))
            listenTo(e, &watched);
        const int count = alsa().snd_mixer_poll_descriptors_count(mixer);
        std::vector<pollfd> fds(count > 0 ? count : 0);
        const int filled = fds.empty() ? 0 : alsa().snd_mixer_poll_descriptors(mixer, fds.data(), fds.size());
        for (int i = 0; i < filled; ++i) watched.watches.push_back(events.watchReadable(fds[i].fd, [this] { service(); }));
    }

    // Takes in the watched mixer's events and posts each of them to every
    // handle opened with a window.
    void service() {
        if (!watched.mixer) return;
        watched.heard.clear();
        if (alsa().snd_mixer_handle_events(watched.mixer.get()) < 0) {
            // The device went away: stop listening rather than spin on a
            // descriptor that stays readable, and say the line changed. The
            // next handle opened with a window, or the device's return,
            // watches afresh.
            unwatch();
            watched.heard.push_back(MixerMessage::lineChange);
        }
        const std::vector<MixerMessage> messages = std::move(watched.heard);
        watched.heard.clear();
        std::vector<std::pair<MixerHandle, std::uintptr_t>> receivers;
        for (const auto& [handle, window] : open)
            if (window != 0) receivers.emplace_back(handle, window);
        // A listener may close handles or replace itself: both are looked
        // up afresh for every message, and a copy of the listener is called.
        for (MixerMessage m : messages)
            for (const auto& [handle, window] : receivers) {
                if (!isOpen(handle)) continue;
                auto it = listeners.find(window);
                if (it == listeners.end()) continue;
                MixerListener listener = it->second;
                listener(m, handle);
            }
    }
};

AlsaMixerApi::AlsaMixerApi(EventLoop& events, std::string device)
    : impl_(std::make_unique<Impl>(events, std::move(device))) {}

AlsaMixerApi::~AlsaMixerApi() = default;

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

MixerResult AlsaMixerApi::open(MixerHandle& handle, std::uint32_t deviceId, std::uintptr_t window) {
    handle = 0;
    if (deviceId != 0) return mixer_result::badDeviceId;
    // A device that has gone away opens no handle, with or without the
    // handles already open.
    if (!impl_->values)
        impl_->values = openMixer(impl_->device);
    else if (!impl_->upToDate())
        return mixer_result::badDeviceId;
    if (!impl_->values) return mixer_result::badDeviceId;
    const MixerHandle h = impl_->newHandle();
    impl_->open.emplace(h, window);
    if (window != 0) impl_->watch();
    handle = h;
    return mixer_result::ok;
}

MixerResult AlsaMixerApi::close(MixerHandle handle) {
    if (impl_->open.erase(handle) == 0) return mixer_result::invalidHandle;
    if (!impl_->anyWindow()) impl_->unwatch();
    if (impl_->open.empty()) impl_->values.reset();
    return mixer_result::ok;
}

MixerResult AlsaMixerApi::lineByComponentType(MixerHandle handle, std::uint32_t componentType, MixerLine& line) {
    snd_mixer_t* mixer = impl_->current(handle);
    if (!mixer) return mixer_result::invalidHandle;
    if (componentType != kWaveOutLine) return mixer_result::invalidLine;
    const auto [element, lineId] = waveOutLine(mixer);
    if (!element) return mixer_result::invalidLine;
    const std::string_view name = alsa().snd_mixer_selem_get_name(element);
    line = {};
    line.lineId = lineId;
    line.componentType = componentType;
    line.channels = playbackChannels(element);
    line.controls = alsa().snd_mixer_selem_has_playback_switch(element) ? 2 : 1;
    line.shortName = cut(name, 15);
    line.name = cut(name, 63);
    line.targetName = cardName(impl_->device);
    return mixer_result::ok;
}

MixerResult AlsaMixerApi::lineControlByType(MixerHandle handle, std::uint32_t lineId, std::uint32_t controlType,
                                            MixerControl& control) {
    snd_mixer_t* mixer = impl_->current(handle);
    if (!mixer) return mixer_result::invalidHandle;
    snd_mixer_elem_t* element = elementAt(mixer, lineId);
    if (!isLine(element)) return mixer_result::invalidLine;
    const std::string name = alsa().snd_mixer_selem_get_name(element);

    control = {};
    control.controlType = controlType;
    control.shortName = cut(name, 15);
    if (controlType == kVolumeControlType) {
        long min = 0, max = 0;
        alsa().snd_mixer_selem_get_playback_volume_range(element, &min, &max);
        control.controlId = volumeIdOf(lineId);
        control.name = cut(name + " Playback Volume", 63);
        control.minimum = 0;
        control.maximum = kVolumeUnits;
        control.steps = static_cast<std::uint32_t>(max - min);
    } else if (controlType == kMuteControlType && alsa().snd_mixer_selem_has_playback_switch(element)) {
        control.controlId = switchIdOf(lineId);
        control.name = cut(name + " Playback Switch", 63);
        control.minimum = 0;
        control.maximum = 1;
    } else {
        control = {};
        return mixer_result::invalidControl;
    }
    return mixer_result::ok;
}

MixerResult AlsaMixerApi::getControlValues(MixerHandle handle, std::uint32_t controlId,
                                           std::span<std::int32_t> values) {
    const Impl::ValueTarget t = impl_->valueTarget(handle, controlId, values.empty());
    if (t.result != mixer_result::ok) return t.result;
    // A value past the element's channels reads its last channel.
    auto channelOf = [&](std::size_t j) { return snd_mixer_selem_channel_id_t(std::min<std::size_t>(j, t.channels - 1)); };
    auto switchOn = [&](std::size_t j) {
        int on = 1;
        alsa().snd_mixer_selem_get_playback_switch(t.element, channelOf(j), &on);
        return on != 0;
    };
    if (!t.isSwitch) {
        for (std::size_t j = 0; j < values.size(); ++j) {
            long raw = 0;
            if (alsa().snd_mixer_selem_get_playback_volume(t.element, channelOf(j), &raw) < 0) return mixer_result::error;
            values[j] = fromElement(raw, t.min, t.max);
        }
    } else if (values.size() == 1) {
        // One value for the whole control: muted when every channel is off.
        bool anyOn = false;
        for (unsigned i = 0; i < t.channels; ++i) anyOn = anyOn || switchOn(i);
        values[0] = anyOn ? 0 : 1;
    } else {
        for (std::size_t j = 0; j < values.size(); ++j) values[j] = switchOn(j) ? 0 : 1;
    }
    return mixer_result::ok;
}

MixerResult AlsaMixerApi::setControlValues(MixerHandle handle, std::uint32_t controlId,
                                           std::span<const std::int32_t> values) {
    const Impl::ValueTarget t = impl_->valueTarget(handle, controlId, values.empty());
    if (t.result != mixer_result::ok) return t.result;
    // The last value given stands for the channels beyond it; one value
    // for all is written once.
    const bool same = std::all_of(values.begin(), values.end(), [&](std::int32_t v) { return v == values[0]; });
    auto write = [&](int channel, std::int32_t v) {  // -1: all channels
        if (t.isSwitch) {
            const int on = v == 0;  // muted = switch off
            return channel < 0 ? alsa().snd_mixer_selem_set_playback_switch_all(t.element, on)
                               : alsa().snd_mixer_selem_set_playback_switch(t.element, snd_mixer_selem_channel_id_t(channel), on);
        }
        const long raw = toElement(v, t.min, t.max);
        return channel < 0 ? alsa().snd_mixer_selem_set_playback_volume_all(t.element, raw)
                           : alsa().snd_mixer_selem_set_playback_volume(t.element, snd_mixer_selem_channel_id_t(channel), raw);
    };
    if (same) return write(-1, values[0]) < 0 ? mixer_result::error : mixer_result::ok;
    for (unsigned i = 0; i < t.channels; ++i)
        if (write(int(i), values[std::min<std::size_t>(i, values.size() - 1)]) < 0) return mixer_result::error;
    return mixer_result::ok;
}

std::uint32_t AlsaMixerApi::deviceCount() {
    if (!impl_->open.empty()) return 1;
    if (!boundAlsa()) return 0;
    QuietAlsa quiet;
    snd_ctl_t* ctl = nullptr;
    if (alsa().snd_ctl_open(&ctl, impl_->device.c_str(), SND_CTL_NONBLOCK) < 0) return 0;
    alsa().snd_ctl_close(ctl);
    return 1;
}

MixerResult AlsaMixerApi::deviceOf(MixerHandle handle, std::uint32_t& deviceId) {
    if (!impl_->isOpen(handle)) return mixer_result::invalidHandle;
    deviceId = 0;
    return mixer_result::ok;
}

MixerResult AlsaMixerApi::deviceCaps(std::uint32_t deviceId, MixerCaps& caps) {
    if (deviceId != 0 || !boundAlsa()) return mixer_result::badDeviceId;
    QuietAlsa quiet;
    snd_ctl_t* ctl = nullptr;
    if (alsa().snd_ctl_open(&ctl, impl_->device.c_str(), SND_CTL_NONBLOCK) < 0) return mixer_result::badDeviceId;
    CardInfo info;
    const bool read = alsa().snd_ctl_card_info(ctl, info.get()) >= 0;
    // ALSA has no maker, product or driver version numbers to report.
    if (read) {
        caps = {};
        caps.name = cut(alsa().snd_ctl_card_info_get_name(info.get()), 31);
    }
    alsa().snd_ctl_close(ctl);
    return read ? mixer_result::ok : mixer_result::error;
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
