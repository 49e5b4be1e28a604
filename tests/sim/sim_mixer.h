#pragma once
// The simulated platform's mixer: device 0 has a wave-out line with a
// two-channel volume control (bounds 0..65535 unless set otherwise) and a
// mute control. It records every call and every value written, so a test
// can say "setVolume(70000, 70000) reached the mixer" or "the mixer was
// never touched", and it can be told to have no device or to fail chosen
// calls. Values are stored as written: nothing is clamped.
#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "mixer/mixer_api.h"

namespace yy {

class SimMixer : public MixerApi {
public:
    static constexpr std::uint32_t kLineId = 0x10000;
    static constexpr std::uint32_t kVolumeControlId = 1;
    static constexpr std::uint32_t kMuteControlId = 2;

    enum class Call { open, close, line, control, get, set, count, deviceOf, caps, hook };

    // --- scripting ---------------------------------------------------------
    // false: the machine has no mixer; open fails with badDeviceId and the
    // device count is 0.
    bool present = true;
    std::int32_t volumeMinimum = 0;
    std::int32_t volumeMaximum = 65535;
    Text volumeName = "Wave Volume";
    Text muteName = "Wave Mute";
    MixerCaps caps{0x0001, 0x0068, 0x0105, "Sim Mixer"};
    // The occurrence-th call of that kind from now on (1 = the next one)
    // fails with `code` and changes nothing.
    void fail(Call call, int occurrence, MixerResult code);

    // --- device state ------------------------------------------------------
    std::array<std::int32_t, 2> volume{32768, 32768};
    std::int32_t mute = 0;

    // --- what happened -----------------------------------------------------
    struct Write {
        std::uint32_t controlId = 0;
        std::vector<std::int32_t> values;
    };
    const std::vector<Call>& calls() const { return calls_; }
    const std::vector<Write>& writes() const { return writes_; }
    // The successful writes of the volume control as (left, right).
    std::vector<std::pair<std::int32_t, std::int32_t>> volumeWrites() const;
    bool touched() const { return !calls_.empty(); }
    const std::set<MixerHandle>& openHandles() const { return openHandles_; }
    bool hooked(std::uintptr_t window) const { return listeners_.count(window) != 0; }

    // --- notifications -----------------------------------------------------
    // One message from one handle to the window it was opened with.
    void post(MixerHandle handle, MixerMessage message);
    // Another program sets the volume: every handle opened with a window
    // posts one control change.
    void changeVolumeElsewhere(std::int32_t left, std::int32_t right);

    // --- MixerApi ------------------------------------------------------------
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

private:
    // Logs the call; a scripted failure's code, else 0.
    MixerResult enter(Call call);
    // The same for a call on a handle: then an invalid handle's code, else 0.
    MixerResult enter(Call call, MixerHandle handle);
    bool isOpen(MixerHandle handle) const { return openHandles_.count(handle) != 0; }

    struct Failure {
        Call call;
        int remaining;
        MixerResult code;
    };
    std::vector<Failure> failures_;
    std::vector<Call> calls_;
    std::vector<Write> writes_;
    std::set<MixerHandle> openHandles_;
    std::map<MixerHandle, std::uintptr_t> windows_;
    std::map<std::uintptr_t, MixerListener> listeners_;
    MixerHandle nextHandle_ = 0x100;
};

}  // namespace yy
