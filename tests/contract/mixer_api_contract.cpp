// The platform mixer's expectations, first through its own calls, then
// through MixerVolume as the program uses it.
#include "tests/contract/mixer_api_contract.h"

#include <array>
#include <cstdlib>
#include <vector>

#include "mixer/mixer_volume.h"

namespace yy::contract {
namespace {

// Holds what openWaveOut finds. The tests pass the handle and the control ids back into the mixer,
// so every later call relies on these fields having been filled in order.
struct Opened {
    MixerHandle handle = 0;
    MixerLine line;
    MixerControl volume;
    MixerControl mute;
};

// Opens device 0 with `window` and finds the wave-out line's two controls.
Opened openWaveOut(MixerApi& mixer, std::uintptr_t window) {
    Opened o;
    // These are EXPECT and not ASSERT checks, so a failed open still returns. The handle is then
    // 0, and the contract makes every later call on the zero handle answer invalidHandle.
    EXPECT_EQ(mixer.open(o.handle, 0, window), mixer_result::ok);
    EXPECT_NE(o.handle, 0u);
    EXPECT_EQ(mixer.lineByComponentType(o.handle, kWaveOutLine, o.line), mixer_result::ok);
    // The line has to be looked up before its controls, because both control lookups take
    // o.line.lineId.
    EXPECT_EQ(mixer.lineControlByType(o.handle, o.line.lineId, kVolumeControlType, o.volume), mixer_result::ok);
    EXPECT_EQ(mixer.lineControlByType(o.handle, o.line.lineId, kMuteControlType, o.mute), mixer_result::ok);
    return o;
}

// How far a volume written may read back: half a step of the control, or
// exactly when it does not say its steps.
std::int32_t slack(const MixerControl& volume) {
    // A control with no step count has to read back exactly what was written.
    if (volume.steps == 0) return 0;
    // Integer division. For 0..65535 in 65535 steps this gives 65535/65535/2+1 = 1. For 64 steps
    // it gives 1023/2+1 = 512. The +1 keeps the slack at least 1 when half a step rounds down to
    // 0.
    return (volume.maximum - volume.minimum) / std::int32_t(volume.steps) / 2 + 1;
}

}  // namespace

TEST_P(MixerApiContract, DeviceZeroHasATwoChannelWaveOutLineWithVolumeAndMute) {
    MixerApi& mixer = target->mixer();
    EXPECT_EQ(mixer.deviceCount(), 1u);
    const Opened o = openWaveOut(mixer, target->window());
    EXPECT_EQ(o.line.componentType, kWaveOutLine);
    EXPECT_EQ(o.line.channels, 2u);
    EXPECT_EQ(o.line.controls, 2u);
    // The limits fit fixed character fields of 16, 64 and 32, with one byte left for a terminator.
    EXPECT_LE(o.line.shortName.size(), 15u);
    EXPECT_LE(o.line.name.size(), 63u);
    EXPECT_LE(o.line.targetName.size(), 31u);

    EXPECT_EQ(o.volume.controlType, kVolumeControlType);
    EXPECT_EQ(o.volume.minimum, 0);
    EXPECT_EQ(o.volume.maximum, 65535);
    EXPECT_EQ(o.mute.controlType, kMuteControlType);
    EXPECT_EQ(o.mute.minimum, 0);
    EXPECT_EQ(o.mute.maximum, 1);
    EXPECT_NE(o.volume.controlId, o.mute.controlId);
    EXPECT_LE(o.volume.name.size(), 63u);

    // The 99 would catch a call that reports ok without writing the device number.
    std::uint32_t device = 99;
    EXPECT_EQ(mixer.deviceOf(o.handle, device), mixer_result::ok);
    EXPECT_EQ(device, 0u);
    MixerCaps caps;
    EXPECT_EQ(mixer.deviceCaps(0, caps), mixer_result::ok);
    EXPECT_FALSE(caps.name.empty());
    EXPECT_LE(caps.name.size(), 31u);
    EXPECT_EQ(mixer.close(o.handle), mixer_result::ok);
}

TEST_P(MixerApiContract, ValuesWrittenReadBackPerChannelOrForAll) {
    MixerApi& mixer = target->mixer();
    const Opened o = openWaveOut(mixer, 0);
    const std::int32_t within = slack(o.volume);

    // The cases cover each channel at full while the other is silent, an uneven pair, and both at
    // the midpoint.
    for (const std::array<std::int32_t, 2> written : {std::array{65535, 0}, std::array{0, 65535},
                                                      std::array{12000, 40000}, std::array{32768, 32768}}) {
        // ASSERT, because reading back after a failed write would check nothing.
        ASSERT_EQ(mixer.setControlValues(o.handle, o.volume.controlId, written), mixer_result::ok);
        // The -1 values show whether the read wrote both channels.
        std::array<std::int32_t, 2> read{-1, -1};
        ASSERT_EQ(mixer.getControlValues(o.handle, o.volume.controlId, read), mixer_result::ok);
        EXPECT_NEAR(read[0], written[0], within);
        EXPECT_NEAR(read[1], written[1], within);
    }
    // One value stands for every channel.
    const std::array<std::int32_t, 1> one{65535};
    // The loop ended at 32768 on both channels, so writing 65535 changes both and makes the
    // read-back meaningful.
    ASSERT_EQ(mixer.setControlValues(o.handle, o.volume.controlId, one), mixer_result::ok);
    std::array<std::int32_t, 2> read{-1, -1};
    ASSERT_EQ(mixer.getControlValues(o.handle, o.volume.controlId, read), mixer_result::ok);
    EXPECT_EQ(read, (std::array<std::int32_t, 2>{65535, 65535}));

    // The mute control has 0 and 1; the volume stays as it was.
    for (const std::int32_t muted : {1, 0, 1}) {
        const std::array<std::int32_t, 1> value{muted};
        ASSERT_EQ(mixer.setControlValues(o.handle, o.mute.controlId, value), mixer_result::ok);
        std::array<std::int32_t, 1> back{-1};
        ASSERT_EQ(mixer.getControlValues(o.handle, o.mute.controlId, back), mixer_result::ok);
        EXPECT_EQ(back[0], muted);
    }
    // After the mute writes, the volume must still be the 65535 written above: the two controls
    // are independent.
    ASSERT_EQ(mixer.getControlValues(o.handle, o.volume.controlId, read), mixer_result::ok);
    EXPECT_EQ(read, (std::array<std::int32_t, 2>{65535, 65535}));
    mixer.close(o.handle);
}

// Each case names one unknown thing, and each must return its own result code.
TEST_P(MixerApiContract, RefusesWhatItDoesNotKnowWithTheWindowsCodes) {
    MixerApi& mixer = target->mixer();
    const Opened o = openWaveOut(mixer, 0);
    MixerLine line;
    MixerControl control;
    std::array<std::int32_t, 2> values{1, 1};
    std::uint32_t device = 0;

    // The 77 shows that a failed open sets the handle to 0.
    MixerHandle other = 77;
    EXPECT_EQ(mixer.open(other, 1, 0), mixer_result::badDeviceId);
    EXPECT_EQ(other, 0u);
    MixerCaps caps;
    EXPECT_EQ(mixer.deviceCaps(1, caps), mixer_result::badDeviceId);

    // A component type the device lacks is an unknown line.
    EXPECT_EQ(mixer.lineByComponentType(o.handle, 4 /* speakers */, line), mixer_result::invalidLine);
    // An unknown line id gets invalidLine, even when the control type is known.
    EXPECT_EQ(mixer.lineControlByType(o.handle, o.line.lineId + 1000, kVolumeControlType, control),
              mixer_result::invalidLine);
    // A known line with an unknown control type gets invalidControl, not invalidLine.
    EXPECT_EQ(mixer.lineControlByType(o.handle, o.line.lineId, 0x50030002 /* another type */, control),
              mixer_result::invalidControl);
    EXPECT_EQ(mixer.getControlValues(o.handle, 4242, values), mixer_result::invalidControl);
    EXPECT_EQ(mixer.setControlValues(o.handle, 4242, values), mixer_result::invalidControl);
    // Empty value spans are refused as parameters once the control is known.
    EXPECT_EQ(mixer.getControlValues(o.handle, o.volume.controlId, std::span<std::int32_t>()),
              mixer_result::invalidParameter);
    EXPECT_EQ(mixer.setControlValues(o.handle, o.volume.controlId, std::span<const std::int32_t>()),
              mixer_result::invalidParameter);

    // A closed handle, and the zero handle, name nothing.
    ASSERT_EQ(mixer.close(o.handle), mixer_result::ok);
    // The closed handle is tried again with close itself, so a double close must also fail.
    for (const MixerHandle h : {o.handle, MixerHandle(0)}) {
        EXPECT_EQ(mixer.close(h), mixer_result::invalidHandle);
        EXPECT_EQ(mixer.lineByComponentType(h, kWaveOutLine, line), mixer_result::invalidHandle);
        EXPECT_EQ(mixer.lineControlByType(h, o.line.lineId, kVolumeControlType, control), mixer_result::invalidHandle);
        EXPECT_EQ(mixer.getControlValues(h, o.volume.controlId, values), mixer_result::invalidHandle);
        EXPECT_EQ(mixer.setControlValues(h, o.volume.controlId, values), mixer_result::invalidHandle);
        EXPECT_EQ(mixer.deviceOf(h, device), mixer_result::invalidHandle);
    }
}

TEST_P(MixerApiContract, WithoutADeviceNothingOpens) {
    MixerApi& mixer = target->noDevice();
    EXPECT_EQ(mixer.deviceCount(), 0u);
    // The 77 sentinel again: open must clear the handle when it fails.
    MixerHandle handle = 77;
    EXPECT_EQ(mixer.open(handle, 0, target->window()), mixer_result::badDeviceId);
    EXPECT_EQ(handle, 0u);
    MixerCaps caps;
    EXPECT_EQ(mixer.deviceCaps(0, caps), mixer_result::badDeviceId);
}

TEST_P(MixerApiContract, HookingAWindowReturnsTheListenerItReplaces) {
    MixerApi& mixer = target->mixer();
    int first = 0, second = 0;
    // The first hook replaces nothing, so it returns an empty listener.
    EXPECT_FALSE(mixer.hookWindow(target->window(), [&](MixerMessage, MixerHandle) { ++first; }));
    MixerListener previous = mixer.hookWindow(target->window(), [&](MixerMessage, MixerHandle) { ++second; });
    ASSERT_TRUE(previous);
    // Calling the returned listener increments `first`, which proves it is the first hook's
    // listener.
    previous(MixerMessage::controlChange, 0);
    EXPECT_EQ(first, 1);
    // Unhooking returns the second listener, so the result is non-empty.
    EXPECT_TRUE(mixer.hookWindow(target->window(), {})) << "an empty listener unhooks";
    // Nothing is hooked now, so this returns an empty listener.
    EXPECT_FALSE(mixer.hookWindow(target->window(), {}));
    // `second` was never called, because no notification was delivered while it was hooked.
    EXPECT_EQ(second, 0);
}

// A change by another program posts one control change per handle opened
// with the window, delivered on the user-interface loop; a handle opened
// without a window posts nothing, nor does an unhooked window receive.
TEST_P(MixerApiContract, AChangeElsewhereReachesEveryHandleOpenedWithTheWindow) {
    MixerApi& mixer = target->mixer();
    // a and b are opened with the window; quiet is opened without one and must post nothing.
    const Opened a = openWaveOut(mixer, target->window());
    const Opened b = openWaveOut(mixer, target->window());
    const Opened quiet = openWaveOut(mixer, 0);
    std::vector<std::pair<MixerMessage, MixerHandle>> seen;
    mixer.hookWindow(target->window(), [&](MixerMessage m, MixerHandle h) { seen.emplace_back(m, h); });
    target->deliverNotifications();
    // Whatever was pending from the opens is delivered and then discarded, so only the change
    // below is counted.
    seen.clear();

    target->changeVolumeElsewhere(65535, 0);
    target->deliverNotifications();
    // There are exactly two notifications, one for each windowed handle, carried on two different
    // handles.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, MixerMessage::controlChange);
    EXPECT_EQ(seen[1].first, MixerMessage::controlChange);
    EXPECT_NE(seen[0].second, seen[1].second);
    for (const auto& [message, handle] : seen) EXPECT_TRUE(handle == a.handle || handle == b.handle) << handle;
    std::array<std::int32_t, 2> read{-1, -1};
    // The handle without a window still reads the new value: the change is on the device, not on
    // one handle.
    ASSERT_EQ(mixer.getControlValues(quiet.handle, quiet.volume.controlId, read), mixer_result::ok);
    EXPECT_EQ(read, (std::array<std::int32_t, 2>{65535, 0}));

    // Unhooked: nothing arrives.
    mixer.hookWindow(target->window(), {});
    seen.clear();
    target->changeVolumeElsewhere(0, 0);
    target->deliverNotifications();
    EXPECT_TRUE(seen.empty());
    for (const Opened* o : {&a, &b, &quiet}) EXPECT_EQ(mixer.close(o->handle), mixer_result::ok);
}

// A mixer that remembers values must not take a write for "no change"
// when another program has changed the value meanwhile.
TEST_P(MixerApiContract, AWriteLandsAfterAChangeElsewhere) {
    MixerApi& mixer = target->mixer();
    const Opened o = openWaveOut(mixer, 0);
    const std::array<std::int32_t, 2> full{65535, 65535};
    ASSERT_EQ(mixer.setControlValues(o.handle, o.volume.controlId, full), mixer_result::ok);
    target->changeVolumeElsewhere(0, 0);
    ASSERT_EQ(mixer.setControlValues(o.handle, o.volume.controlId, full), mixer_result::ok);

    // A second handle reads the device's state rather than anything remembered for o.
    const Opened reader = openWaveOut(mixer, 0);
    std::array<std::int32_t, 2> read{-1, -1};
    ASSERT_EQ(mixer.getControlValues(reader.handle, reader.volume.controlId, read), mixer_result::ok);
    EXPECT_EQ(read, full);
    mixer.close(reader.handle);
    mixer.close(o.handle);
}

// MixerVolume, as the program uses it, over this mixer.
TEST_P(MixerApiContract, MixerVolumeOpensSetsAndReadsBack) {
    MixerVolume volume(target->mixer());
    int changes = 0;
    volume.setControlChangeHandler([&] { ++changes; });
    // open returns 0 on success and 1 when there is no device (see the test below). lastResult
    // carries the mixer code.
    ASSERT_EQ(volume.open(kWaveOutLine, target->window()), 0u);
    EXPECT_EQ(volume.lastResult(), mixer_result::ok);
    // After a successful open, kinds 0, 1 and 2 all report open.
    for (const int kind : {0, 1, 2}) EXPECT_TRUE(volume.isOpen(kind)) << kind;
    EXPECT_EQ(volume.minVolume(), 0);
    EXPECT_EQ(volume.maxVolume(), 65535);
    EXPECT_EQ(volume.deviceCount(), 1u);
    EXPECT_FALSE(volume.deviceInfo().name.empty());

    // The volume is uneven, so a swap of left and right would show.
    EXPECT_TRUE(volume.setVolume(65535, 0));
    std::int32_t left = -1, right = -1;
    EXPECT_TRUE(volume.getVolume(left, right));
    EXPECT_EQ(left, 65535);
    EXPECT_EQ(right, 0);
    EXPECT_FALSE(volume.getMute());
    EXPECT_TRUE(volume.setMute(true));
    EXPECT_TRUE(volume.getMute());
    EXPECT_TRUE(volume.setMute(false));
    EXPECT_FALSE(volume.getMute());

    // Both handles were opened with the window: one call from each.
    target->deliverNotifications();
    // The notifications from the volume and mute writes above are drained and the count reset
    // first, so only the change elsewhere is counted.
    changes = 0;
    target->changeVolumeElsewhere(0, 0);
    target->deliverNotifications();
    EXPECT_EQ(changes, 2);
    // After close(0), kinds 0, 1 and 2 all report closed.
    EXPECT_TRUE(volume.close(0));
    for (const int kind : {0, 1, 2}) EXPECT_FALSE(volume.isOpen(kind)) << kind;
}

TEST_P(MixerApiContract, MixerVolumeWithoutADeviceFailsCalmly) {
    MixerVolume volume(target->noDevice());
    // The failed open keeps the mixer's own code in lastResult.
    EXPECT_EQ(volume.open(kWaveOutLine, target->window()), 1u);
    EXPECT_EQ(volume.lastResult(), mixer_result::badDeviceId);
    for (const int kind : {0, 1, 2}) EXPECT_FALSE(volume.isOpen(kind)) << kind;
    EXPECT_EQ(volume.deviceCount(), 0u);
    // With nothing open, the write fails and lastResult is no longer ok.
    EXPECT_FALSE(volume.setVolume(70000, 70000));
    EXPECT_NE(volume.lastResult(), mixer_result::ok);
    EXPECT_EQ(volume.deviceInfo().name, "");
}

}  // namespace yy::contract
