// Which decoders playing loads. mp3, wav and aac go through GStreamer's own
// decoders, so the libav plugin, and all of FFmpeg behind it, stays out of
// the process until a wma needs it. A process of its own: a plugin once
// loaded stays loaded.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "backends/gst/audio_sink.h"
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

// Sets environment variables for one scope and puts the old values back.
class Environment {
public:
    ~Environment() {
        for (auto& [name, value] : saved_) value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
    }
    void set(const std::string& name, const std::optional<std::string>& value) {
        const char* old = std::getenv(name.c_str());
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// The sound server's client library is big; it is loaded only where a
// server could answer.
TEST(GstDecoders, SoundServerIsAskedOnlyWhereOneCouldAnswer) {
    namespace fs = std::filesystem;
    for (const char* system : {"/run/pulse/native", "/var/run/pulse/native"})
        if (fs::exists(system)) GTEST_SKIP() << "this machine runs a system-wide sound server";
    const fs::path root = fs::path(yy::test::sampleDir()) / "sound-server";
    fs::create_directories(root / "bin");
    fs::create_directories(root / "runtime" / "pulse");
    fs::create_directories(root / "config" / "pulse");
    Environment env;
    env.set("PATH", (root / "bin").string());
    env.set("XDG_RUNTIME_DIR", (root / "runtime").string());
    env.set("XDG_CONFIG_HOME", (root / "config").string());
    for (const char* name : {"PULSE_SERVER", "PULSE_CLIENTCONFIG", "PULSE_RUNTIME_PATH"}) env.set(name, std::nullopt);

    EXPECT_FALSE(yy::gst::soundServerMayAnswer());
    const std::string& sink = yy::defaultAudioSink();
    EXPECT_NE(sink, "pulsesink");
    EXPECT_FALSE(mapped("libpulse")) << "asked a sound server that cannot be there";

    // Each of these makes a server possible.
    const std::vector<fs::path> hints = {root / "runtime" / "pulse" / "native", root / "config" / "pulse" / "client.conf",
                                         root / "bin" / "pulseaudio"};
    for (const fs::path& hint : hints) {
        SCOPED_TRACE(hint.string());
        std::ofstream(hint).put('\n');
        EXPECT_TRUE(yy::gst::soundServerMayAnswer());
        fs::remove(hint);
    }
    EXPECT_FALSE(yy::gst::soundServerMayAnswer());
    env.set("PULSE_SERVER", "unix:/nowhere");
    EXPECT_TRUE(yy::gst::soundServerMayAnswer());
}

}  // namespace
