// The desktop media player on real GStreamer, playing small generated files
// into a null sink that consumes the sound in real time. Positions advance
// with the wall clock here, so the waits are real but short and their
// bounds generous.
#include "backends/gst/gst_media_play.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include "platform/encoding.h"
#include "sample_files.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using yy::PlayState;
using yy::test::samplePath;

const char* const kNullSink = "fakesink sync=true";

std::unique_ptr<yy::MediaPlay> makePlayer(const std::string& sink = kNullSink) {
    yy::ControlSpec spec;
    spec.kind = yy::ControlKind::MediaPlay;
    spec.name = "媒体播放1";
    return yy::makeGstMediaPlay(spec, sink);
}

bool open(yy::MediaPlay& player, const std::string& sample) {
    return player.openFile(yy::textFromUtf8(samplePath(sample)));
}

long msSince(Clock::time_point start) {
    return long(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// Polls until the player leaves `Playing`, for at most `limit`.
PlayState waitWhilePlaying(yy::MediaPlay& player, std::chrono::milliseconds limit = 6000ms) {
    const auto start = Clock::now();
    while (player.playState() == PlayState::Playing && Clock::now() - start < limit)
        std::this_thread::sleep_for(20ms);
    return player.playState();
}

void expectNothingOpen(yy::MediaPlay& player) {
    EXPECT_EQ(player.playState(), PlayState::NotOpen);
    EXPECT_EQ(player.positionMs(), -1);
    EXPECT_EQ(player.lengthMs(), 0);
    EXPECT_EQ(player.lengthSeconds(), 0);
}

TEST(GstMediaPlay, WithNothingOpenReportsNotOpenAndIgnoresTheTransport) {
    auto player = makePlayer();
    expectNothingOpen(*player);
    EXPECT_FALSE(player->playFrom(-1));
    EXPECT_FALSE(player->playFrom(500));
    EXPECT_FALSE(player->pause());
    EXPECT_FALSE(player->stopAndRewind());
    EXPECT_FALSE(player->closeFile());
    expectNothingOpen(*player);
}

// Each type of the open dialog: known length at once, real-time play, and
// the end reported as Stopped exactly at the length.
struct Format {
    const char* file;
    int minLength;  // the tone is 1.5 s; lossy encoders pad it with up to two frames
    int maxLength;
};

std::ostream& operator<<(std::ostream& out, const Format& f) {
    return out << f.file << " (" << f.minLength << " to " << f.maxLength << " ms)";
}

class EachFormat : public testing::TestWithParam<Format> {};

TEST_P(EachFormat, OpensWithItsLengthPlaysInRealTimeAndEndsStoppedAtItsLength) {
    const Format format = GetParam();
    auto player = makePlayer();
    ASSERT_TRUE(open(*player, format.file));
    EXPECT_EQ(player->playState(), PlayState::Stopped);
    EXPECT_EQ(player->positionMs(), 0);
    const int length = player->lengthMs();
    EXPECT_GE(length, format.minLength);
    EXPECT_LE(length, format.maxLength);
    EXPECT_EQ(player->lengthSeconds(), 1);

    ASSERT_TRUE(player->playFrom(-1));
    const auto started = Clock::now();
    EXPECT_EQ(player->playState(), PlayState::Playing);
    std::this_thread::sleep_for(600ms);
    const int position = player->positionMs();
    const long elapsed = msSince(started);
    EXPECT_EQ(player->playState(), PlayState::Playing);
    EXPECT_NEAR(position, elapsed, 200) << "the position follows the wall clock";
    EXPECT_LT(position, length);

    EXPECT_EQ(waitWhilePlaying(*player), PlayState::Stopped);
    EXPECT_GE(msSince(started), length - 250) << "the whole file took real time to play";
    EXPECT_EQ(player->positionMs(), length);
    EXPECT_EQ(player->lengthMs(), length);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(player->playState(), PlayState::Stopped) << "it stays at its end";
    EXPECT_EQ(player->positionMs(), length);
}

INSTANTIATE_TEST_SUITE_P(GstMediaPlay, EachFormat,
                         testing::Values(Format{"sine.wav", 1500, 1500},
                                         Format{"sine.mp3", 1500, 1560},
                                         Format{"sine.wma", 1500, 1560},
                                         Format{"sine.aac", 1500, 1560}),
                         [](const testing::TestParamInfo<Format>& info) {
                             return std::string(info.param.file).substr(5);
                         });

// The parser only estimates a raw AAC stream's length while it plays; the
// player knows it exactly at once: every frame is 1024 samples.
TEST(GstMediaPlay, AdtsLengthIsExactFromItsFramesRightAfterOpening) {
    const std::string probe = yy::test::commandOutput(
        "ffprobe -v error -count_packets -select_streams a:0 "
        "-show_entries stream=nb_read_packets,sample_rate -of csv=p=0 '" +
        samplePath("sine.aac") + "'");
    int rate = 0, frames = 0;
    ASSERT_EQ(std::sscanf(probe.c_str(), "%d,%d", &rate, &frames), 2) << "ffprobe said: " << probe;
    ASSERT_GT(rate, 0);
    auto player = makePlayer();
    ASSERT_TRUE(open(*player, "sine.aac"));
    EXPECT_EQ(player->lengthMs(), std::int64_t(frames) * 1024 * 1000 / rate);
}

TEST(GstMediaPlay, PauseHoldsThePositionAndPlayingResumesFromIt) {
    auto player = makePlayer();
    ASSERT_TRUE(open(*player, "sine.wav"));
    ASSERT_TRUE(player->playFrom(-1));
    std::this_thread::sleep_for(400ms);
    ASSERT_TRUE(player->pause());
    EXPECT_EQ(player->playState(), PlayState::Paused);
    const int paused = player->positionMs();
    EXPECT_GT(paused, 200);
    EXPECT_LT(paused, 800);
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(player->playState(), PlayState::Paused);
    EXPECT_EQ(player->positionMs(), paused);

    // How the play buttons resume: from the position read back.
    ASSERT_TRUE(player->playFrom(player->positionMs()));
    const auto resumed = Clock::now();
    EXPECT_EQ(player->playState(), PlayState::Playing);
    const int atResume = player->positionMs();
    EXPECT_GE(atResume, paused);
    EXPECT_LE(atResume, paused + 60);
    std::this_thread::sleep_for(300ms);
    EXPECT_NEAR(player->positionMs(), paused + msSince(resumed), 150);

    // Resuming with -1 goes on from the pause as well.
    ASSERT_TRUE(player->pause());
    const int pausedAgain = player->positionMs();
    ASSERT_TRUE(player->playFrom(-1));
    EXPECT_EQ(player->playState(), PlayState::Playing);
    EXPECT_GE(player->positionMs(), pausedAgain);
    EXPECT_LE(player->positionMs(), pausedAgain + 60);
}

TEST(GstMediaPlay, PlayFromAPositionSeeksThereAccurately) {
    auto player = makePlayer();
    ASSERT_TRUE(open(*player, "sine.wav"));
    ASSERT_TRUE(player->playFrom(1000));
    EXPECT_EQ(player->playState(), PlayState::Playing);
    int position = player->positionMs();
    EXPECT_GE(position, 1000);
    EXPECT_LE(position, 1060);

    ASSERT_TRUE(player->playFrom(200)) << "back while playing";
    position = player->positionMs();
    EXPECT_GE(position, 200);
    EXPECT_LE(position, 260);

    ASSERT_TRUE(player->playFrom(1300));
    EXPECT_EQ(waitWhilePlaying(*player, 2000ms), PlayState::Stopped);
    EXPECT_EQ(player->positionMs(), 1500);

    // From the end: -1 has nothing left to play; a position plays again.
    ASSERT_TRUE(player->playFrom(-1));
    EXPECT_EQ(player->playState(), PlayState::Stopped);
    EXPECT_EQ(player->positionMs(), 1500);
    ASSERT_TRUE(player->playFrom(400));
    EXPECT_EQ(player->playState(), PlayState::Playing);
    position = player->positionMs();
    EXPECT_GE(position, 400);
    EXPECT_LE(position, 460);

    // A position past the end is the end.
    ASSERT_TRUE(player->playFrom(99999));
    EXPECT_EQ(player->playState(), PlayState::Stopped);
    EXPECT_EQ(player->positionMs(), 1500);
}

TEST(GstMediaPlay, StopAndRewindGoesBackToTheStart) {
    auto player = makePlayer();
    ASSERT_TRUE(open(*player, "sine.mp3"));
    ASSERT_TRUE(player->playFrom(-1));
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(player->stopAndRewind());
    EXPECT_EQ(player->playState(), PlayState::Stopped);
    EXPECT_EQ(player->positionMs(), 0);
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(player->positionMs(), 0) << "a stopped file does not move";

    ASSERT_TRUE(player->playFrom(-1));
    EXPECT_EQ(player->playState(), PlayState::Playing);
    EXPECT_LT(player->positionMs(), 100) << "plays from the start again";

    // Also from the end, where a file stays Stopped at its length.
    ASSERT_TRUE(player->playFrom(player->lengthMs() - 100));
    ASSERT_EQ(waitWhilePlaying(*player, 2000ms), PlayState::Stopped);
    ASSERT_EQ(player->positionMs(), player->lengthMs());
    ASSERT_TRUE(player->stopAndRewind());
    EXPECT_EQ(player->playState(), PlayState::Stopped);
    EXPECT_EQ(player->positionMs(), 0);
}

TEST(GstMediaPlay, ClosingOrOpeningAnotherFileEndsTheOneOpen) {
    auto player = makePlayer();
    ASSERT_TRUE(open(*player, "sine.wav"));
    ASSERT_TRUE(player->playFrom(-1));
    ASSERT_TRUE(player->closeFile());
    expectNothingOpen(*player);

    ASSERT_TRUE(open(*player, "sine.wav"));
    ASSERT_TRUE(player->playFrom(300));
    ASSERT_TRUE(open(*player, "sine.wma"));
    EXPECT_EQ(player->playState(), PlayState::Stopped) << "opened, not started";
    EXPECT_EQ(player->positionMs(), 0);
    EXPECT_NE(player->lengthMs(), 1500) << "the new file's length";
    EXPECT_GE(player->lengthMs(), 1500);
}

TEST(GstMediaPlay, OpensAPathWithChineseCharactersAndASpace) {
    auto player = makePlayer();
    const yy::Text path = yy::textFromUtf8(samplePath("测试 歌曲.mp3"));
    ASSERT_NE(path, samplePath("测试 歌曲.mp3")) << "the player is handed code page 936 bytes";
    ASSERT_TRUE(player->openFile(path));
    EXPECT_GE(player->lengthMs(), 1500);
    ASSERT_TRUE(player->playFrom(-1));
    EXPECT_EQ(player->playState(), PlayState::Playing);
}

// Files that cannot be played leave nothing open: no message, no crash.
class UnplayableFile : public testing::TestWithParam<const char*> {};

TEST_P(UnplayableFile, LeavesNothingOpen) {
    auto player = makePlayer();
    ASSERT_TRUE(open(*player, "sine.mp3"));
    ASSERT_TRUE(player->playFrom(-1));

    EXPECT_FALSE(open(*player, GetParam()));
    expectNothingOpen(*player);
    EXPECT_FALSE(player->playFrom(-1));
    EXPECT_FALSE(player->pause());
    EXPECT_FALSE(player->stopAndRewind());
    expectNothingOpen(*player);
}

INSTANTIATE_TEST_SUITE_P(GstMediaPlay, UnplayableFile,
                         testing::Values("missing.mp3", "folder.mp3", "empty.mp3", "random.mp3",
                                         "text.wav", "picture.mp3", "header.wma"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             return name.substr(0, name.find('.'));
                         });

// A file cut in half still opens (its length estimated or taken from its
// header) and, wherever its sound runs out, ends Stopped at that length.
class TruncatedFile : public testing::TestWithParam<const char*> {};

TEST_P(TruncatedFile, PlaysToItsEnd) {
    auto player = makePlayer();
    ASSERT_TRUE(open(*player, GetParam()));
    const int length = player->lengthMs();
    EXPECT_GT(length, 600);
    EXPECT_LE(length, 1560);
    ASSERT_TRUE(player->playFrom(-1));
    EXPECT_EQ(waitWhilePlaying(*player), PlayState::Stopped);
    EXPECT_EQ(player->positionMs(), length);
}

INSTANTIATE_TEST_SUITE_P(GstMediaPlay, TruncatedFile,
                         testing::Values("half.mp3", "half.wav", "half.wma", "half.aac"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).substr(5);
                         });

// The stream breaks while playing (here: an element that fails after a
// number of buffers): the file stops where it was, calmly.
TEST(GstMediaPlay, AnErrorWhilePlayingStopsTheFileWhereItWas) {
    auto player = makePlayer("identity error-after=20 ! fakesink sync=true");
    ASSERT_TRUE(open(*player, "sine.wav"));
    ASSERT_TRUE(player->playFrom(-1));
    ASSERT_EQ(waitWhilePlaying(*player, 3000ms), PlayState::Stopped);
    const int position = player->positionMs();
    EXPECT_GE(position, 0);
    EXPECT_LT(position, player->lengthMs()) << "not taken for the end";
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(player->playState(), PlayState::Stopped);
    EXPECT_EQ(player->positionMs(), position);

    // Playing again meets the broken stream again, and stops again.
    player->playFrom(-1);
    EXPECT_EQ(waitWhilePlaying(*player, 3000ms), PlayState::Stopped);
    ASSERT_TRUE(player->closeFile());
    expectNothingOpen(*player);
}

// The output chosen once per process; opening into it makes no sound yet.
TEST(GstMediaPlay, DefaultOutputIsChosenOnceAndOpensFiles) {
    const std::string& sink = yy::defaultAudioSink();
    EXPECT_TRUE(sink == "pulsesink" || sink == "alsasink" || sink == kNullSink) << sink;
    EXPECT_EQ(&yy::defaultAudioSink(), &sink);
    yy::ControlSpec spec;
    spec.kind = yy::ControlKind::MediaPlay;
    auto player = yy::makeGstMediaPlay(spec);
    ASSERT_TRUE(open(*player, "sine.wav"));
    EXPECT_EQ(player->playState(), PlayState::Stopped);
    EXPECT_EQ(player->lengthMs(), 1500);
}

}  // namespace
