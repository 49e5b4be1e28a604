// MixerVolume's rules on the simulated mixer: the order of the open steps
// and which handle each failure leaves open, the close kinds, the value
// exchanges and the notification hook.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "mixer/mixer_volume.h"
#include "tests/sim/sim_mixer.h"

namespace yy {
namespace {

using Call = SimMixer::Call;
// Any nonzero window value will do; with window 0, open hooks nothing, as
// WindowZeroOpensWithoutHookingAnything shows.
constexpr std::uintptr_t kWindow = 0x5150;

// Each test gets a fresh simulated mixer and a MixerVolume bound to it. Members are built in
// declaration order, so sim must stay declared above volume: volume is constructed from sim, and
// swapping the two fields would hand it an object not yet built.
class MixerVolumeTest : public ::testing::Test {
protected:
    SimMixer sim;
    MixerVolume volume{sim};

    // Counts the entries of the given kind in the simulator's call log.
    int countCalls(Call call) const {
        return static_cast<int>(std::count(sim.calls().begin(), sim.calls().end(), call));
    }
};

// Kinds 1 and 2 name the volume and mute handles. Kind 0 reads as open here only because both are;
// OpenFailureTest shows it false as soon as either side is closed. Kinds outside 0 to 2, such as 3
// and -1, are not reported open.
TEST_F(MixerVolumeTest, OpenFindsTheLineAndItsTwoControlsThroughTwoHandles) {
    EXPECT_EQ(volume.open(kWaveOutLine, kWindow), 0u);
    EXPECT_EQ(volume.lastResult(), 0u);
    EXPECT_TRUE(volume.isOpen(0));
    EXPECT_TRUE(volume.isOpen(1));
    EXPECT_TRUE(volume.isOpen(2));
    EXPECT_FALSE(volume.isOpen(3));
    EXPECT_FALSE(volume.isOpen(-1));
    // Both controls sit on one line, but each gets its own mixer handle, so a successful open
    // leaves exactly two handles open in the simulator.
    EXPECT_EQ(sim.openHandles().size(), 2u);
    // The bounds come from the volume control record that the simulator returns, not from
    // constants in MixerVolume.
    EXPECT_EQ(volume.maxVolume(), 65535);
    EXPECT_EQ(volume.minVolume(), 0);
    EXPECT_EQ(volume.controlId(false), SimMixer::kVolumeControlId);
    EXPECT_EQ(volume.controlId(true), SimMixer::kMuteControlId);
    EXPECT_EQ(volume.controlName(false), "Wave Volume");
    EXPECT_EQ(volume.controlName(true), "Wave Mute");
    EXPECT_TRUE(sim.hooked(kWindow));
    EXPECT_EQ(volume.deviceCount(), 1u);
}

// Line type 4 has no match in the simulator, so the volume side's line query fails. Open returns 1
// for the volume side and closes that handle. The mute handle, opened before the failing query,
// stays open.
TEST_F(MixerVolumeTest, OpenOnAnotherLineTypeFailsOnTheVolumeSide) {
    EXPECT_EQ(volume.open(4, kWindow), 1u);  // speakers: the sim has none
    EXPECT_EQ(volume.lastResult(), mixer_result::invalidLine);
    EXPECT_FALSE(volume.isOpen(1));
    EXPECT_TRUE(volume.isOpen(2));
}

// One row per failing step. call and occurrence choose which simulator call fails, for example the
// second line query. result is what open returns: 1 when the volume side failed, 2 when the mute
// side did. volumeOpen and muteOpen are the handles left open afterwards.
struct OpenFailure {
    const char* step;
    Call call;
    int occurrence;
    std::uint32_t result;
    bool volumeOpen;
    bool muteOpen;
    std::int32_t maxVolume;  // the volume record is filled by step 5 only
};

class OpenFailureTest : public MixerVolumeTest,
                        public ::testing::WithParamInterface<OpenFailure> {};

TEST_P(OpenFailureTest, ReportsItsSideAndLeavesTheOtherHandleOpen) {
    const OpenFailure& f = GetParam();
    // An arbitrary nonzero code, returned by the simulator from the failing call.
    constexpr MixerResult code = 7;
    sim.fail(f.call, f.occurrence, code);

    EXPECT_EQ(volume.open(kWaveOutLine, kWindow), f.result);
    EXPECT_EQ(volume.lastResult(), code);  // the failing call's, not the cleanup's
    EXPECT_EQ(volume.isOpen(1), f.volumeOpen);
    EXPECT_EQ(volume.isOpen(2), f.muteOpen);
    // Kind 0 needs both handles, so it is false in every row, even where one handle stays open.
    EXPECT_FALSE(volume.isOpen(0));
    // The simulator's count of live handles must agree with the two flags: one handle per flag
    // that is true.
    EXPECT_EQ(sim.openHandles().size(), (f.volumeOpen ? 1u : 0u) + (f.muteOpen ? 1u : 0u));
    EXPECT_EQ(volume.maxVolume(), f.maxVolume);
    // No failing step leaves the window hooked, even when one handle stays open.
    EXPECT_FALSE(sim.hooked(kWindow));
}

// The rows trace the order of the six steps: open volume, open mute, query the volume line, query
// the mute line, read the volume control, read the mute control. In line1, the first line query
// fails after both opens, so open returns 1, the volume handle is closed and the mute handle stays
// open. In control2, the volume control was already read, so maxVolume is 65535.
INSTANTIATE_TEST_SUITE_P(
    EachStep, OpenFailureTest,
    ::testing::Values(OpenFailure{"open1", Call::open, 1, 1, false, false, 0},
                      OpenFailure{"open2", Call::open, 2, 2, true, false, 0},
                      OpenFailure{"line1", Call::line, 1, 1, false, true, 0},
                      OpenFailure{"line2", Call::line, 2, 2, true, false, 0},
                      OpenFailure{"control1", Call::control, 1, 1, false, true, 0},
                      OpenFailure{"control2", Call::control, 2, 2, true, false, 65535}),
    [](const auto& info) { return std::string(info.param.step); });

// With no device, open fails at its first step with badDeviceId and returns 1, the volume side.
// Nothing is opened, so nothing is hooked.
TEST_F(MixerVolumeTest, NoMixerMeansOpenFailsHooksNothingAndWritesGoNowhere) {
    sim.present = false;
    EXPECT_EQ(volume.open(kWaveOutLine, kWindow), 1u);
    EXPECT_EQ(volume.lastResult(), mixer_result::badDeviceId);
    for (int kind : {0, 1, 2}) EXPECT_FALSE(volume.isOpen(kind)) << kind;
    EXPECT_FALSE(sim.hooked(kWindow));
    EXPECT_EQ(countCalls(Call::hook), 0);

    // The slider still calls setVolume: it fails quietly on the zero handle.
    EXPECT_FALSE(volume.setVolume(70000, 70000));
    // The failed write still sets lastResult to a nonzero code, and the simulator records no write
    // at all.
    EXPECT_NE(volume.lastResult(), 0u);
    EXPECT_TRUE(sim.writes().empty());
    // deviceCount reports zero when the simulator has no device.
    EXPECT_EQ(volume.deviceCount(), 0u);
}

// Window 0 skips the hook step, yet open still succeeds; a volume change made elsewhere then never
// reaches the handler.
TEST_F(MixerVolumeTest, WindowZeroOpensWithoutHookingAnything) {
    EXPECT_EQ(volume.open(kWaveOutLine, 0), 0u);
    EXPECT_EQ(countCalls(Call::hook), 0);
    int calls = 0;
    volume.setControlChangeHandler([&] { ++calls; });
    sim.changeVolumeElsewhere(100, 100);
    EXPECT_EQ(calls, 0);
}

// kind selects what close acts on. failingClose picks which simulator close call fails. result is
// close's return value.
struct CloseCase {
    std::int32_t kind;
    int failingClose;  // which close call fails (0: none)
    bool result;
    bool volumeOpen;
    bool muteOpen;
};

class CloseTest : public MixerVolumeTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseTest, ClosesWhatTheKindSaysAndReportsTheRightClose) {
    const CloseCase& c = GetParam();
    ASSERT_EQ(volume.open(kWaveOutLine, kWindow), 0u);
    // Only the chosen close call fails, with the generic error code.
    if (c.failingClose) sim.fail(Call::close, c.failingClose, mixer_result::error);

    EXPECT_EQ(volume.close(c.kind), c.result);
    EXPECT_EQ(volume.isOpen(1), c.volumeOpen);
    EXPECT_EQ(volume.isOpen(2), c.muteOpen);
}

// Kind 0 closes both handles, the volume handle first, and both read closed even when one of their
// closes fails. Kind 1 closes only the volume handle and kind 2 only the mute handle. Kinds 3 and
// -1 close nothing and return false.
INSTANTIATE_TEST_SUITE_P(Kinds, CloseTest,
                         ::testing::Values(CloseCase{0, 0, true, false, false},
                                           // kind 0 reports the mute handle's close only
                                           CloseCase{0, 1, true, false, false},
                                           CloseCase{0, 2, false, false, false},
                                           CloseCase{1, 0, true, false, true},
                                           CloseCase{1, 1, false, false, true},
                                           CloseCase{2, 0, true, true, false},
                                           CloseCase{3, 0, false, true, true},
                                           CloseCase{-1, 0, false, true, true}));

// Close with kind 3 returns false and closes no handle, but it unhooks the window; both handles
// stay open and usable.
TEST_F(MixerVolumeTest, CloseOutsideTheKindsUnhooksTheWindowAndKeepsTheHandles) {
    int calls = 0;
    volume.setControlChangeHandler([&] { ++calls; });
    ASSERT_EQ(volume.open(kWaveOutLine, kWindow), 0u);
    sim.changeVolumeElsewhere(1, 1);
    EXPECT_EQ(calls, 2);  // one message from each of the two handles

    EXPECT_FALSE(volume.close(3));
    EXPECT_FALSE(sim.hooked(kWindow));
    EXPECT_EQ(sim.openHandles().size(), 2u);
    // After the unhook, changes made elsewhere no longer reach the handler, so the count stays at
    // 2.
    sim.changeVolumeElsewhere(2, 2);
    EXPECT_EQ(calls, 2);
    // The volume handle still takes writes after the unhook.
    EXPECT_TRUE(volume.setVolume(5, 5));
}

TEST_F(MixerVolumeTest, VolumeGoesToTheMixerUnchangedAndComesBack) {
    ASSERT_EQ(volume.open(kWaveOutLine, kWindow), 0u);
    // The slider's top position sends 70000: beyond the bounds, not clamped.
    EXPECT_TRUE(volume.setVolume(70000, 70000));
    // Values below 0 and above 65535 pass through as well, with no range check in MixerVolume.
    EXPECT_TRUE(volume.setVolume(-5, 65536));
    EXPECT_TRUE(volume.setVolume(12, 34));
    using V = std::pair<std::int32_t, std::int32_t>;
    // The simulator logs each left/right pair in call order, so the three writes are seen to
    // arrive unchanged.
    EXPECT_EQ(sim.volumeWrites(), (std::vector<V>{{70000, 70000}, {-5, 65536}, {12, 34}}));

    std::int32_t left = -1, right = -1;
    // getVolume reads back the last pair written, 12 and 34.
    EXPECT_TRUE(volume.getVolume(left, right));
    EXPECT_EQ(left, 12);
    EXPECT_EQ(right, 34);
}

// On a failed read, getVolume returns false and leaves both out values as the caller set them.
TEST_F(MixerVolumeTest, FailedVolumeCallsReportTheCodeAndLeaveTheOutValues) {
    ASSERT_EQ(volume.open(kWaveOutLine, kWindow), 0u);
    sim.fail(Call::get, 1, mixer_result::invalidControl);
    std::int32_t left = 111, right = 222;
    EXPECT_FALSE(volume.getVolume(left, right));
    EXPECT_EQ(left, 111);
    EXPECT_EQ(right, 222);
    EXPECT_EQ(volume.lastResult(), mixer_result::invalidControl);

    sim.fail(Call::set, 1, mixer_result::error);
    EXPECT_FALSE(volume.setVolume(1, 1));
    // lastResult follows the most recent call: the failed set reports error, and the next
    // successful get sets it back to 0.
    EXPECT_EQ(volume.lastResult(), mixer_result::error);
    EXPECT_TRUE(volume.getVolume(left, right));
    EXPECT_EQ(volume.lastResult(), 0u);
}

// getMute compares the value read with 1 exactly, so 2 and -1 read as unmuted.
TEST_F(MixerVolumeTest, MuteReadsTrueOnlyForExactlyOne) {
    ASSERT_EQ(volume.open(kWaveOutLine, kWindow), 0u);
    for (auto [value, muted] : {std::pair{0, false}, {1, true}, {2, false}, {-1, false}}) {
        sim.mute = value;
        EXPECT_EQ(volume.getMute(), muted) << value;
    }
    sim.mute = 1;
    sim.fail(Call::get, 1, mixer_result::error);
    EXPECT_FALSE(volume.getMute());  // a failed read looks unmuted

    EXPECT_TRUE(volume.setMute(true));
    EXPECT_TRUE(volume.setMute(false));
    // setMute(true) and setMute(false) each write one value, 1 or 0, to the mute control; these
    // are the only writes since open.
    ASSERT_EQ(sim.writes().size(), 2u);
    EXPECT_EQ(sim.writes()[0].controlId, SimMixer::kMuteControlId);
    EXPECT_EQ(sim.writes()[0].values, std::vector<std::int32_t>{1});
    EXPECT_EQ(sim.writes()[1].values, std::vector<std::int32_t>{0});
}

// manufacturerId 0xFFFE widens with its sign to -2, while 0x0068 stays 104. The driver version
// 0x0105 splits into its high byte 1 as major and its low byte 5 as minor. The name ends at its
// first zero byte, so the tail is dropped.
TEST_F(MixerVolumeTest, DeviceInfoSplitsTheDriverVersionAndWidensIdsWithTheirSign) {
    ASSERT_EQ(volume.open(kWaveOutLine, kWindow), 0u);
    sim.caps = {0xFFFE, 0x0068, 0x0105, Text("Sim Mixer\0tail", 14)};
    MixerDeviceInfo info = volume.deviceInfo();
    EXPECT_EQ(info.manufacturerId, -2);
    EXPECT_EQ(info.productId, 0x68);
    EXPECT_EQ(info.driverMajor, 1);
    EXPECT_EQ(info.driverMinor, 5);
    EXPECT_EQ(info.name, "Sim Mixer");

    // Unknown handle: still device 0. Failed capabilities: an empty device.
    volume.close(0);
    EXPECT_EQ(volume.deviceInfo().driverMajor, 1);
    // When the capabilities query fails, every numeric field of the result is zero and the name is
    // empty.
    sim.fail(Call::caps, 1, mixer_result::error);
    info = volume.deviceInfo();
    EXPECT_EQ(info.manufacturerId, 0);
    EXPECT_EQ(info.driverMajor, 0);
    EXPECT_EQ(info.driverMinor, 0);
    EXPECT_EQ(info.name, "");
}

// A listener hooked before open stands for the window's previous listener; each message
// MixerVolume receives must also reach it.
TEST_F(MixerVolumeTest, HandlersRunOncePerMessageAndMessagesGoOnToThePreviousListener) {
    std::vector<MixerMessage> previous;
    sim.hookWindow(kWindow, [&](MixerMessage m, MixerHandle) { previous.push_back(m); });
    ASSERT_EQ(volume.open(kWaveOutLine, kWindow), 0u);
    // Either of the two open handles will do here.
    const MixerHandle h = *sim.openHandles().begin();

    // No handler yet: the messages only go on.
    sim.post(h, MixerMessage::controlChange);
    EXPECT_EQ(previous.size(), 1u);

    int controls = 0, lines = 0;
    volume.setControlChangeHandler([&] { ++controls; });
    volume.setLineChangeHandler([&] { ++lines; });
    sim.post(h, MixerMessage::controlChange);
    sim.post(h, MixerMessage::controlChange);
    sim.post(h, MixerMessage::lineChange);
    EXPECT_EQ(controls, 2);
    EXPECT_EQ(lines, 1);
    // Four messages so far, all passed on: one before the handlers were set and three after.
    EXPECT_EQ(previous.size(), 4u);

    // Unhooking gives the window back to the previous listener.
    volume.close(3);
    sim.post(h, MixerMessage::controlChange);
    EXPECT_EQ(controls, 2);
    // Only the previous listener sees this fifth message, so controls stays at 2.
    EXPECT_EQ(previous.size(), 5u);

    // Reopening hooks the window again. With the handler cleared, a message runs no handler but is
    // still passed on, which makes six.
    volume.setControlChangeHandler(nullptr);
    ASSERT_EQ(volume.open(kWaveOutLine, kWindow), 0u);
    sim.post(*sim.openHandles().begin(), MixerMessage::controlChange);
    EXPECT_EQ(controls, 2);
    EXPECT_EQ(previous.size(), 6u);
}

// Opening twice on the same window must not hook on top of its own hook, or each message would run
// the handler twice; the handle count also stays at two.
TEST_F(MixerVolumeTest, ASecondOpenNeitherChainsToItselfNorLeaksHandles) {
    int calls = 0;
    volume.setControlChangeHandler([&] { ++calls; });
    ASSERT_EQ(volume.open(kWaveOutLine, kWindow), 0u);
    ASSERT_EQ(volume.open(kWaveOutLine, kWindow), 0u);
    EXPECT_EQ(sim.openHandles().size(), 2u);
    sim.post(*sim.openHandles().begin(), MixerMessage::controlChange);
    EXPECT_EQ(calls, 1);

    // A different window: the first is given back, the second hooked.
    ASSERT_EQ(volume.open(kWaveOutLine, kWindow + 1), 0u);
    EXPECT_FALSE(sim.hooked(kWindow));
    EXPECT_TRUE(sim.hooked(kWindow + 1));
    sim.post(*sim.openHandles().begin(), MixerMessage::controlChange);
    // After the move, messages reach the handler through the new window's hook, one call per
    // message.
    EXPECT_EQ(calls, 2);
}

// Close with kind 3 from inside the handler unhooks the window during dispatch. The second of the
// two messages then reaches no handler, so calls stays at 1.
TEST_F(MixerVolumeTest, AHandlerMayUnhookWhileItRuns) {
    ASSERT_EQ(volume.open(kWaveOutLine, kWindow), 0u);
    int calls = 0;
    volume.setControlChangeHandler([&] {
        ++calls;
        volume.close(3);
        volume.setControlChangeHandler(nullptr);
    });
    sim.changeVolumeElsewhere(9, 9);  // two messages; the first unhooks
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(sim.hooked(kWindow));
}

// The copy starts from the same handles and records, so writes through it reach the same simulated
// control.
TEST_F(MixerVolumeTest, CopyHoldsTheSameHandlesAndRecords) {
    ASSERT_EQ(volume.open(kWaveOutLine, kWindow), 0u);
    std::unique_ptr<MixerVolume> copy = volume.copy();
    EXPECT_TRUE(copy->isOpen(0));
    EXPECT_EQ(copy->controlName(false), "Wave Volume");
    EXPECT_TRUE(copy->setVolume(300, 400));
    EXPECT_EQ(sim.volume, (std::array<std::int32_t, 2>{300, 400}));

    // The fields are the copy's own: closing it leaves the original's.
    EXPECT_TRUE(copy->close(0));
    EXPECT_TRUE(volume.isOpen(0));
}

// destroy only frees the control records: the bounds read 0 and the names read empty afterwards.
// Both handles stay open in the simulator, the window stays hooked and no close call is logged.
TEST_F(MixerVolumeTest, DestroyReleasesTheRecordsButClosesAndUnhooksNothing) {
    ASSERT_EQ(volume.open(kWaveOutLine, kWindow), 0u);
    volume.destroy();
    EXPECT_EQ(sim.openHandles().size(), 2u);
    EXPECT_TRUE(sim.hooked(kWindow));
    EXPECT_EQ(volume.maxVolume(), 0);
    EXPECT_EQ(volume.controlName(false), "");
    EXPECT_EQ(countCalls(Call::close), 0);
}

// A control name ends at its first zero byte, and a longer name is cut to 64 characters, as the
// 80-character mute name shows.
TEST_F(MixerVolumeTest, ControlNamesEndAtTheirFirstZeroByteAndFitTheRecord) {
    sim.volumeName = Text("Front\0junk", 10);
    sim.muteName = std::string(80, 'm');
    ASSERT_EQ(volume.open(kWaveOutLine, kWindow), 0u);
    EXPECT_EQ(volume.controlName(false), "Front");
    EXPECT_EQ(volume.controlName(true), std::string(64, 'm'));
}

}  // namespace
}  // namespace yy
