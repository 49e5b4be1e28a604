// What only the GStreamer player has to show, beyond the media player's
// shared expectations (tests/contract): the exact length of a raw AAC
// stream, a stream that breaks while playing, and the choice of output.
// Small generated files play into a null sink that consumes the sound in
// real time, so the waits are real but short and their bounds generous.
#include "backends/gst/gst_media_play.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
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
