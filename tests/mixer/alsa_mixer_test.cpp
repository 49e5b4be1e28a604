// What only the ALSA mixer has to show, beyond the platform mixer's shared
// expectations (tests/contract): which element is the wave-out line, how the
// program's units land on the element's scale, and its watched descriptors.
// It runs through real libasound on control devices of our own
// (alsa_fixture.h); amixer, in another process, reads and changes the same
// values. The machine's own mixer is never opened.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <regex>
#include <vector>

#include "mixer/alsa_mixer_api.h"
#include "mixer/mixer_volume.h"
#include "tests/mixer/alsa_fixture.h"

namespace yy {
namespace {

// Any nonzero value counts as a window: opening with it adds a watch, and opening with 0 does not.
constexpr std::uintptr_t kWindow = 0x77;

// The -1 defaults make an unparsed channel stand out.
struct ChannelView {
    long raw = -1;
    int percent = -1;
    bool on = false;
};

class AlsaMixerTest : public ::testing::Test {
protected:
    // Each test starts with yyfake at 200/200 and yyfake87 at 10/10. The other devices' files are
    // removed, so the plugin reads their elements as 0/0 with switches on.
    void SetUp() override { test::FakeAlsaDevices::instance().reset(); }

    // Runs amixer on `device`; its standard output.
    static std::string amixer(const std::string& device, const std::string& args) {
        // stderr is merged so that amixer's complaints reach the failure message in channels().
        const std::string command =
            std::string(YY_AMIXER) + " -D " + device + " " + args + " 2>&1";
        std::string output;
        if (FILE* p = popen(command.c_str(), "r")) {
            char buf[512];
            while (fgets(buf, sizeof buf, p)) output += buf;
            // The exit status is ignored; an error shows up as text that does not match the regex.
            pclose(p);
        }
        return output;
    }

    // The two channels of a simple element as amixer shows them.
    static std::vector<ChannelView> channels(const std::string& device, const std::string& elem) {
        const std::string text = amixer(device, "sget " + elem);
        // Matches lines such as "Front Left: Playback 200 [78%] [on]". The switch group is
        // optional, so without it `on` stays false.
        static const std::regex line(
            R"((Front Left|Front Right): Playback (\d+) \[(\d+)%\](?: \[(on|off)\])?)");
        std::vector<ChannelView> out;
        for (std::sregex_iterator it(text.begin(), text.end(), line), end; it != end; ++it)
            out.push_back({std::stol((*it)[2]), std::stoi((*it)[3]), (*it)[4] == "on"});
        // Callers assert a size of 2 before indexing, so a parse failure stops the test rather
        // than reading out of range.
        if (out.size() != 2) ADD_FAILURE() << "amixer said:\n" << text;
        return out;
    }

    // One loop per test, shared by every AlsaMixerApi made in that test.
    test::PollLoop loop;
};


TEST_F(AlsaMixerTest, OpensThePcmElementInTheProgramsUnits) {
    AlsaMixerApi api(loop, "yyfake");
    MixerVolume volume(api);
    // 0 means both the volume and mute sides opened. Other tests show 1 for no card and 2 for a
    // missing switch.
    EXPECT_EQ(volume.open(kWaveOutLine, kWindow), 0u);
    EXPECT_TRUE(volume.isOpen(0));
    EXPECT_EQ(volume.minVolume(), 0);
    // The program's range is 0..65535 whatever the element's scale.
    EXPECT_EQ(volume.maxVolume(), 65535);
    EXPECT_EQ(volume.controlName(false), "PCM Playback Volume");
    EXPECT_EQ(volume.controlName(true), "PCM Playback Switch");
    EXPECT_NE(volume.controlId(false), volume.controlId(true));
    EXPECT_EQ(volume.deviceCount(), 1u);
    EXPECT_EQ(volume.deviceInfo().name, "YY Fake Card");

    std::int32_t left = -1, right = -1;
    EXPECT_TRUE(volume.getVolume(left, right));  // raw 200 of 255
    // The expected value comes from the same conversion the mixer uses, not from a literal.
    EXPECT_EQ(left, AlsaMixerApi::fromElement(200, 0, 255));
    EXPECT_EQ(right, left);
    EXPECT_FALSE(volume.getMute());
}

// `raw` is the element value expected after setting `value`, on a device whose scale is 0..max.
struct ScaleCase {
    const char* device;
    long max;
    std::int32_t value;
    long raw;
};

class AlsaScaleTest : public AlsaMixerTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(AlsaScaleTest, SetVolumeLandsOnTheElementScaledAndReadsBack) {
    const ScaleCase& c = GetParam();
    AlsaMixerApi api(loop, c.device);
    MixerVolume volume(api);
    ASSERT_EQ(volume.open(kWaveOutLine, kWindow), 0u);

    EXPECT_TRUE(volume.setVolume(c.value, c.value));
    const std::vector<ChannelView> seen = channels(c.device, "PCM");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].raw, c.raw);
    EXPECT_EQ(seen[1].raw, c.raw);

    std::int32_t left = -1, right = -1;
    ASSERT_TRUE(volume.getVolume(left, right));
    // The read-back is the conversion of the stored raw value, not the value that was sent,
    // because the element scale is coarser.
    EXPECT_EQ(left, AlsaMixerApi::fromElement(c.raw, 0, c.max));
    EXPECT_EQ(right, left);
    // Out-of-range values read back as the nearest end: 70000 gives 65535 and -5 gives 0.
    const std::int32_t expected = std::clamp<std::int32_t>(c.value, 0, 65535);
    // The tolerance is half an element step plus one: 65535/510 + 1 = 129 for 0..255, and
    // 65535/174 + 1 = 377 for 0..87.
    EXPECT_LE(std::abs(left - expected), 65535 / (2 * c.max) + 1);
}

// Rounding is to the nearest step. On 0..255 one step is 257 units, so 257 gives 1 and 32768
// (127.5 steps) gives 128. On 0..87 one step is about 753.3 units: 377 rounds up to 1, 376 rounds
// down to 0, and 32768 (43.5 steps) gives 44.
INSTANTIATE_TEST_SUITE_P(
    Values, AlsaScaleTest,
    ::testing::Values(ScaleCase{"yyfake", 255, 0, 0}, ScaleCase{"yyfake", 255, 257, 1},
                      ScaleCase{"yyfake", 255, 32768, 128}, ScaleCase{"yyfake", 255, 65535, 255},
                      ScaleCase{"yyfake", 255, 70000, 255}, ScaleCase{"yyfake", 255, -5, 0},
                      ScaleCase{"yyfake87", 87, 32768, 44}, ScaleCase{"yyfake87", 87, 377, 1},
                      ScaleCase{"yyfake87", 87, 376, 0}, ScaleCase{"yyfake87", 87, 70000, 87}),
    [](const auto& info) {
        // Negative values become "minus5" because gtest names cannot contain '-'.
        const std::int32_t v = info.param.value;
        return std::string(info.param.device) + "_" + (v < 0 ? "minus" : "") +
               std::to_string(std::abs(v));
    });

// The volume slider sends 100 x its position (0..700) to both channels.
TEST_F(AlsaMixerTest, SliderPositionsAsAmixerSeesThem) {
    struct Seen {
        int position;
        long raw255;
        int percent255;
        long raw87;
        int percent87;
    };
    // For example, position 100 sends 10000, which gives 39 of 255 (shown as 15%) or 13 of 87
    // (also 15%). Position 350 gives 136 of 255 (53%) or 46 of 87 (53%).
    for (const Seen& s : {Seen{0, 0, 0, 0, 0}, Seen{100, 39, 15, 13, 15},
                          Seen{350, 136, 53, 46, 53}, Seen{700, 255, 100, 87, 100}}) {
        for (const char* device : {"yyfake", "yyfake87"}) {
            AlsaMixerApi api(loop, device);
            MixerVolume volume(api);
            ASSERT_EQ(volume.open(kWaveOutLine, kWindow), 0u);
            EXPECT_TRUE(volume.setVolume(s.position * 100, s.position * 100));
            const std::vector<ChannelView> seen = channels(device, "PCM");
            ASSERT_EQ(seen.size(), 2u);
            const bool wide = std::string(device) == "yyfake";
            EXPECT_EQ(seen[0].raw, wide ? s.raw255 : s.raw87) << device << " " << s.position;
            EXPECT_EQ(seen[0].percent, wide ? s.percent255 : s.percent87) << device << " " << s.position;
            EXPECT_EQ(seen[1].raw, seen[0].raw);
        }
    }
}

TEST_F(AlsaMixerTest, ChannelsAreSetApartOnTheElement) {
    AlsaMixerApi api(loop, "yyfake");
    MixerVolume volume(api);
    ASSERT_EQ(volume.open(kWaveOutLine, kWindow), 0u);
    // Left at full and right at zero must reach the element as 255 and 0, not as one shared value.
    EXPECT_TRUE(volume.setVolume(65535, 0));
    const std::vector<ChannelView> seen = channels("yyfake", "PCM");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].raw, 255);
    EXPECT_EQ(seen[1].raw, 0);
}

TEST_F(AlsaMixerTest, MuteIsTheElementsSwitchTurnedOff) {
    AlsaMixerApi api(loop, "yyfake");
    MixerVolume volume(api);
    ASSERT_EQ(volume.open(kWaveOutLine, kWindow), 0u);

    EXPECT_TRUE(volume.setMute(true));
    EXPECT_TRUE(volume.getMute());
    std::vector<ChannelView> seen = channels("yyfake", "PCM");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FALSE(seen[0].on);
    EXPECT_FALSE(seen[1].on);
    // 200 is the value reset() wrote.
    EXPECT_EQ(seen[0].raw, 200);  // the volume is left alone

    EXPECT_TRUE(volume.setMute(false));
    EXPECT_FALSE(volume.getMute());
    seen = channels("yyfake", "PCM");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0].on);

    // Muted elsewhere, seen here.
    amixer("yyfake", "sset PCM mute");
    EXPECT_TRUE(volume.getMute());
}

// Only handles opened with a window are watched; what arrives is read even
// when nobody listens (the descriptor does not stay readable); closing
// stops the watching.
TEST_F(AlsaMixerTest, HandlesWithAWindowAreWatchedUntilClosed) {
    AlsaMixerApi api(loop, "yyfake");
    MixerVolume quiet(api);
    ASSERT_EQ(quiet.open(kWaveOutLine, 0), 0u);
    EXPECT_EQ(loop.watchCount(), 0u);

    MixerVolume volume(api);
    int controls = 0;
    volume.setControlChangeHandler([&] { ++controls; });
    ASSERT_EQ(volume.open(kWaveOutLine, kWindow), 0u);
    EXPECT_GT(loop.watchCount(), 0u);

    EXPECT_FALSE(volume.close(3));  // unhooks the window
    amixer("yyfake", "sset PCM 10%");
    // amixer's write reaches the watched descriptor, so a callback runs.
    EXPECT_TRUE(loop.runOnce(500));
    loop.drain();
    // The event was read even though no window was hooked, so the descriptor does not stay
    // readable.
    EXPECT_FALSE(loop.runOnce(0)) << "everything was read";
    EXPECT_EQ(controls, 0);

    // Closing the last handle opened with the window removes the watch.
    volume.close(0);
    EXPECT_EQ(loop.watchCount(), 0u);
}

// However many handles are open, the device is watched once (a sound
// server serves each mixer on a connection and a thread of its own); each
// handle opened with the window still hears every change, until the last
// of them closes.
TEST_F(AlsaMixerTest, HandlesShareOneWatchAndEachHearsEveryChange) {
    AlsaMixerApi api(loop, "yyfake");
    std::map<MixerHandle, int> heard;
    // Only controlChange messages are counted, per handle.
    api.hookWindow(kWindow, [&](MixerMessage m, MixerHandle h) { heard[h] += m == MixerMessage::controlChange; });
    auto changeElsewhere = [&](const char* level) {
        // Counts are cleared first, so each round sees only its own change.
        heard.clear();
        amixer("yyfake", std::string("sset PCM ") + level);
        EXPECT_TRUE(loop.runOnce(500));
        loop.drain();
    };
    MixerHandle a = 0, b = 0, quiet = 0;
    ASSERT_EQ(api.open(a, 0, kWindow), mixer_result::ok);
    // Recorded after the first windowed open, so the later opens can be shown to add no watch.
    const std::size_t oneWatch = loop.watchCount();
    ASSERT_GT(oneWatch, 0u);
    ASSERT_EQ(api.open(b, 0, kWindow), mixer_result::ok);
    ASSERT_EQ(api.open(quiet, 0, 0), mixer_result::ok);
    EXPECT_EQ(loop.watchCount(), oneWatch);

    changeElsewhere("10%");
    // Two entries: `quiet`, opened without a window, hears nothing.
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_GT(heard[a], 0);
    EXPECT_EQ(heard[a], heard[b]);

    EXPECT_EQ(api.close(a), mixer_result::ok);
    changeElsewhere("20%");
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_GT(heard[b], 0);
    EXPECT_EQ(api.close(b), mixer_result::ok);
    // The watch goes when the last windowed handle closes, even though `quiet` is still open.
    EXPECT_EQ(loop.watchCount(), 0u);

    // The handle without a window reads on, and a new one opens.
    MixerLine line;
    // The handle without a window still answers queries after the watch is gone.
    EXPECT_EQ(api.lineByComponentType(quiet, kWaveOutLine, line), mixer_result::ok);
    ASSERT_EQ(api.open(a, 0, 0), mixer_result::ok);
    EXPECT_EQ(api.close(quiet), mixer_result::ok);
    EXPECT_EQ(api.close(a), mixer_result::ok);
}

struct Choice {
    const char* device;
    const char* base;
};

class AlsaChoiceTest : public AlsaMixerTest, public ::testing::WithParamInterface<Choice> {};

TEST_P(AlsaChoiceTest, TheWaveOutLineIsPcmElseMasterElseTheFirstVolume) {
    const Choice& c = GetParam();
    AlsaMixerApi api(loop, c.device);
    MixerVolume volume(api);
    ASSERT_EQ(volume.open(kWaveOutLine, kWindow), 0u);
    EXPECT_EQ(volume.controlName(false), std::string(c.base) + " Playback Volume");
    EXPECT_EQ(volume.controlName(true), std::string(c.base) + " Playback Switch");

    EXPECT_TRUE(volume.setVolume(65535, 65535));
    EXPECT_TRUE(volume.setMute(true));
    const std::vector<ChannelView> seen = channels(c.device, c.base);
    ASSERT_EQ(seen.size(), 2u);
    // All of these devices use the default 0..255, so 65535 lands on 255.
    EXPECT_EQ(seen[0].raw, 255);
    EXPECT_FALSE(seen[0].on);
}

// masterpcm has both elements and PCM wins; master has Headphone and Master, so Master is chosen;
// other has neither, so its first volume, Headphone, is used.
INSTANTIATE_TEST_SUITE_P(Devices, AlsaChoiceTest,
                         ::testing::Values(Choice{"yyfake", "PCM"}, Choice{"masterpcm", "PCM"},
                                           Choice{"master", "Master"},
                                           Choice{"other", "Headphone"}),
                         [](const auto& info) { return std::string(info.param.device); });

TEST_F(AlsaMixerTest, TheOtherElementsAreLeftAlone) {
    AlsaMixerApi api(loop, "masterpcm");
    MixerVolume volume(api);
    ASSERT_EQ(volume.open(kWaveOutLine, kWindow), 0u);
    EXPECT_TRUE(volume.setVolume(65535, 65535));
    EXPECT_TRUE(volume.setMute(true));
    const std::vector<ChannelView> master = channels("masterpcm", "Master");
    ASSERT_EQ(master.size(), 2u);
    // Master's state starts absent, which the plugin reads as volume 0 with switches on; both must
    // be untouched.
    EXPECT_EQ(master[0].raw, 0);
    EXPECT_TRUE(master[0].on);
}

TEST_F(AlsaMixerTest, ALineWithoutASwitchFailsOnTheMuteSideAndKeepsTheVolume) {
    AlsaMixerApi api(loop, "noswitch");
    MixerVolume volume(api);
    // The volume side opens and the mute side does not, so open returns 2 and records
    // invalidControl.
    EXPECT_EQ(volume.open(kWaveOutLine, kWindow), 2u);
    EXPECT_EQ(volume.lastResult(), mixer_result::invalidControl);
    EXPECT_TRUE(volume.isOpen(1));
    EXPECT_FALSE(volume.isOpen(2));
    EXPECT_TRUE(volume.setVolume(65535, 65535));
    std::int32_t left = -1, right = -1;
    ASSERT_TRUE(volume.getVolume(left, right));
    // The top raw value 255 reads back as exactly 65535.
    EXPECT_EQ(left, 65535);
    EXPECT_FALSE(volume.setMute(true));
    EXPECT_FALSE(volume.getMute());
}

// The fixture's configuration is all libasound knows: "default" names no
// device here, as on a machine without a sound card.
TEST_F(AlsaMixerTest, NoCardMeansOpenReturnsOneAndNothingIsWatched) {
    for (const char* device : {"nocard", "default"}) {
        AlsaMixerApi api(loop, device);
        MixerVolume volume(api);
        EXPECT_EQ(volume.open(kWaveOutLine, kWindow), 1u) << device;
        EXPECT_EQ(volume.lastResult(), mixer_result::badDeviceId);
        // A failed open must leave no watch behind.
        EXPECT_EQ(loop.watchCount(), 0u);
    }
}

TEST(AlsaVolumeScale, MapsTheProgramsUnitsOntoAnyRange) {
    using A = AlsaMixerApi;
    // The ranges cover a negative minimum, a one-step range, the program's own range, and a range
    // finer than it.
    for (auto [min, max] : {std::pair{0L, 255L}, {0L, 87L}, {0L, 1L}, {-10239L, 400L},
                            {0L, 65535L}, {0L, 100000L}}) {
        SCOPED_TRACE(std::to_string(min) + ".." + std::to_string(max));
        EXPECT_EQ(A::toElement(0, min, max), min);
        EXPECT_EQ(A::toElement(65535, min, max), max);
        // Values beyond either end, even INT32_MAX and INT32_MIN, clamp to the element's ends.
        EXPECT_EQ(A::toElement(70000, min, max), max);
        EXPECT_EQ(A::toElement(INT32_MAX, min, max), max);
        EXPECT_EQ(A::toElement(-1, min, max), min);
        EXPECT_EQ(A::toElement(INT32_MIN, min, max), min);
        EXPECT_EQ(A::fromElement(min, min, max), 0);
        EXPECT_EQ(A::fromElement(max, min, max), 65535);
        EXPECT_EQ(A::fromElement(max + 5, min, max), 65535);
        EXPECT_EQ(A::fromElement(min - 5, min, max), 0);

        // Monotonic, and within half a step of the exact line.
        const double step = double(max - min) / 65535.0;
        long previous = min;
        for (std::int32_t v = 0; v <= 65535; ++v) {
            const long raw = A::toElement(v, min, max);
            ASSERT_GE(raw, previous) << v;
            // Within half a step of the exact line means toElement rounds to the nearest value.
            ASSERT_LE(std::abs(double(raw - min) - v * step), 0.5 + 1e-9) << v;
            previous = raw;
        }
        // Every step of a range no finer than ours survives a round trip.
        if (max - min <= 65535) {
            for (long raw = min; raw <= max; ++raw)
                ASSERT_EQ(A::toElement(A::fromElement(raw, min, max), min, max), raw) << raw;
        }
    }
    // A range of one value: every input maps to it, and it reads back as 0.
    EXPECT_EQ(A::toElement(30000, 5, 5), 5);
    EXPECT_EQ(A::fromElement(5, 5, 5), 0);
}

}  // namespace
}  // namespace yy
