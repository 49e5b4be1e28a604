#pragma once
// The platform mixer that MixerVolume talks to. Its calls follow the Windows
// multimedia mixer (open a device with a notification window, find a line by
// component type, find one control of a line by type, read and write a
// control's values, close, count devices, ask a handle's device and a
// device's capabilities), with small records of our own and the same 32-bit
// result codes. The Windows backend implements it over winmm, AlsaMixerApi
// over ALSA, and the simulated platform scripts it.
#include <cstdint>
#include <functional>
#include <span>

#include "platform/text.h"

namespace yy {

// 0 is success; the other codes are the Windows mixer's own numbers.
using MixerResult = std::uint32_t;
// A mixer handle; 0 is none, and every call given it fails with
// invalidHandle.
using MixerHandle = std::uint32_t;

namespace mixer_result {
inline constexpr MixerResult ok = 0;                // MMSYSERR_NOERROR
inline constexpr MixerResult error = 1;             // MMSYSERR_ERROR
inline constexpr MixerResult badDeviceId = 2;       // MMSYSERR_BADDEVICEID
inline constexpr MixerResult invalidHandle = 5;     // MMSYSERR_INVALHANDLE
inline constexpr MixerResult noMemory = 7;          // MMSYSERR_NOMEM
inline constexpr MixerResult invalidParameter = 11; // MMSYSERR_INVALPARAM
inline constexpr MixerResult invalidLine = 1024;    // MIXERR_INVALLINE
inline constexpr MixerResult invalidControl = 1025; // MIXERR_INVALCONTROL
}  // namespace mixer_result

// Line component types and control types, with the Windows values.
inline constexpr std::uint32_t kWaveOutLine = 4104;             // SRC_WAVEOUT
inline constexpr std::uint32_t kVolumeControlType = 0x50030001; // VOLUME
inline constexpr std::uint32_t kMuteControlType = 0x20010002;   // MUTE

// The notifications posted to a device's notification window.
enum class MixerMessage : std::uint32_t {
    lineChange = 0x3D0,     // MM_MIXM_LINE_CHANGE
    controlChange = 0x3D1,  // MM_MIXM_CONTROL_CHANGE
};

struct MixerLine {
    std::uint32_t lineId = 0;
    std::uint32_t componentType = 0;
    std::uint32_t channels = 0;
    std::uint32_t controls = 0;
    Text shortName;   // at most 15 bytes
    Text name;        // at most 63 bytes
    Text targetName;  // the device's name, at most 31 bytes
};

struct MixerControl {
    std::uint32_t controlId = 0;
    std::uint32_t controlType = 0;
    std::uint32_t flags = 0;
    std::uint32_t multipleItems = 0;
    Text shortName;  // at most 15 bytes
    Text name;       // at most 63 bytes
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    std::uint32_t steps = 0;
};

struct MixerCaps {
    std::uint16_t manufacturerId = 0;
    std::uint16_t productId = 0;
    std::uint32_t driverVersion = 0;  // major in the high byte, minor in the low
    Text name;                        // at most 31 bytes
};

// Receives the mixer messages posted to one window, with the handle that
// posted them.
using MixerListener = std::function<void(MixerMessage, MixerHandle)>;

class MixerApi {
public:
    virtual ~MixerApi() = default;

    // Opens device `deviceId`. A non-zero `window` (the platform's own
    // window handle where windows are real) becomes the handle's
    // notification window: changes on the device post messages to it, one
    // per change and per handle opened with that window. On failure
    // `handle` is 0.
    virtual MixerResult open(MixerHandle& handle, std::uint32_t deviceId,
                             std::uintptr_t window) = 0;
    virtual MixerResult close(MixerHandle handle) = 0;

    // The device's line of that component type.
    virtual MixerResult lineByComponentType(MixerHandle handle, std::uint32_t componentType,
                                            MixerLine& line) = 0;
    // The first control of that type on line `lineId`.
    virtual MixerResult lineControlByType(MixerHandle handle, std::uint32_t lineId,
                                          std::uint32_t controlType, MixerControl& control) = 0;

    // A control's values, one per channel (values.size() channels; one value
    // stands for all channels). Values are in the control's own units as
    // its bounds give them; a boolean control has 0 and 1.
    virtual MixerResult getControlValues(MixerHandle handle, std::uint32_t controlId,
                                         std::span<std::int32_t> values) = 0;
    virtual MixerResult setControlValues(MixerHandle handle, std::uint32_t controlId,
                                         std::span<const std::int32_t> values) = 0;

    virtual std::uint32_t deviceCount() = 0;
    // The device a handle was opened on.
    virtual MixerResult deviceOf(MixerHandle handle, std::uint32_t& deviceId) = 0;
    virtual MixerResult deviceCaps(std::uint32_t deviceId, MixerCaps& caps) = 0;

    // Routes the messages posted to `window` to `listener` and returns the
    // listener it replaces (empty when there was none). An empty listener
    // leaves the window's messages undelivered. Messages are delivered on
    // the user-interface thread; a listener may replace itself (or close
    // handles) while it runs.
    virtual MixerListener hookWindow(std::uintptr_t window, MixerListener listener) = 0;
};

}  // namespace yy
