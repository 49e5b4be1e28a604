#pragma once
// The platform mixer over ALSA's simple mixer interface, as other Linux
// mixer clients use it. Device 0 is the control device named at
// construction ("default" unless told otherwise); its wave-out line is the
// simple element that carries the PCM stream: "PCM" where the device has
// one, else "Master", else the first element with a playback volume. The
// line's mute control is that element's playback switch, reported as
// muted = 1 when the switch is off.
//
// The volume speaks the units the rest of the program uses: bounds 0 and
// 65535, mapped linearly onto the element's own range (often 0..87 or
// 0..255) with rounding to the nearest step; values above 65535 act as
// 65535 and values below 0 as 0.
//
// Notifications: while a handle opened with a window is open, the device's
// poll descriptors are watched through the EventLoop; when they are readable
// the events are read and each change of an element becomes one message per
// such handle to its window's listener, on the user-interface thread. The
// EventLoop must outlive this object.
//
// The handles share the device: one mixer for the values and one for the
// notifications, each of them one connection to a sound server, however
// many handles are open (MixerVolume opens two).
#include <cstdint>
#include <memory>
#include <string>

#include "mixer/mixer_api.h"
#include "platform/services.h"

namespace yy {

class AlsaMixerApi : public MixerApi {
public:
    explicit AlsaMixerApi(EventLoop& events, std::string device = "default");
    ~AlsaMixerApi() override;
    AlsaMixerApi(const AlsaMixerApi&) = delete;
    AlsaMixerApi& operator=(const AlsaMixerApi&) = delete;

    MixerResult open(MixerHandle& handle, std::uint32_t deviceId, std::uintptr_t window) override;
    MixerResult close(MixerHandle handle) override;
    MixerResult lineByComponentType(MixerHandle handle, std::uint32_t componentType,
                                    MixerLine& line) override;
    MixerResult lineControlByType(MixerHandle handle, std::uint32_t lineId,
                                  std::uint32_t controlType, MixerControl& control) override;
    MixerResult getControlValues(MixerHandle handle, std::uint32_t controlId,
                                 std::span<std::int32_t> values) override;
    MixerResult setControlValues(MixerHandle handle, std::uint32_t controlId,
                                 std::span<const std::int32_t> values) override;
    std::uint32_t deviceCount() override;
    MixerResult deviceOf(MixerHandle handle, std::uint32_t& deviceId) override;
    MixerResult deviceCaps(std::uint32_t deviceId, MixerCaps& caps) override;
    MixerListener hookWindow(std::uintptr_t window, MixerListener listener) override;

    // The volume scale between the program's 0..65535 and an element's
    // min..max.
    static constexpr std::int32_t kVolumeUnits = 65535;
    static long toElement(std::int32_t value, long min, long max);
    static std::int32_t fromElement(long raw, long min, long max);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace yy
