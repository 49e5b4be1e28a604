// Which decoders playing loads. mp3, wav and aac go through GStreamer's own
// decoders, so the libav plugin, and all of FFmpeg behind it, stays out of
// the process until a wma needs it. A process of its own: a plugin once
// loaded stays loaded.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "backends/gst/gst_media_play.h"
#include "platform/encoding.h"
#include "sample_files.h"

namespace {

using namespace std::chrono_literals;

bool mapped(const std::string& library) {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find(library) != std::string::npos) return true;
    return false;
}

// Opens and plays the sample until its position has moved.
void playAWhile(const std::string& sample) {
    SCOPED_TRACE(sample);
    yy::ControlSpec spec;
    spec.kind = yy::ControlKind::MediaPlay;
    spec.name = "媒体播放1";
    auto player = yy::makeGstMediaPlay(spec, "fakesink sync=true");
    ASSERT_TRUE(player->openFile(yy::textFromUtf8(yy::test::samplePath(sample))));
    ASSERT_TRUE(player->playFrom(-1));
    for (int i = 0; i < 100 && player->positionMs() < 100; ++i) std::this_thread::sleep_for(20ms);
    EXPECT_GE(player->positionMs(), 100);
    EXPECT_EQ(player->playState(), yy::PlayState::Playing);
}

TEST(GstDecoders, Mp3WavAndAacPlayWithoutFfmpegOnlyWmaLoadsIt) {
    for (const char* sample : {"sine.mp3", "sine.wav", "sine.aac"}) playAWhile(sample);
    EXPECT_FALSE(mapped("libgstlibav")) << "the libav plugin was loaded";
    EXPECT_FALSE(mapped("libavfilter")) << "FFmpeg's filter library is in the process";

    playAWhile("sine.wma");
    EXPECT_TRUE(mapped("libgstlibav")) << "wma has no other decoder";
}

}  // namespace
