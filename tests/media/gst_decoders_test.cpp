// Which decoders playing loads. mp3, wav and aac go through GStreamer's own
// decoders, so FFmpeg stays out of the process until a wma needs it, and
// then only its codec library; and GStreamer's registry holds only the
// plugins that were needed. A process of its own: a plugin once loaded
// stays loaded.
#include <gst/gst.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "backends/gst/audio_sink.h"
#include "backends/gst/direct_chain.h"
#include "backends/gst/gst_init.h"
#include "backends/gst/gst_media_play.h"
#include "backends/gst/wma_decoder.h"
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

// Whether GStreamer's registry describes the plugin, loaded or not.
bool described(const char* plugin) {
    GstPlugin* found = gst_registry_find_plugin(gst_registry_get(), plugin);
    if (found) gst_object_unref(found);
    return found != nullptr;
}

// Opens and plays the sample until its position has moved.
void playAWhile(const std::string& sample, const std::string& sink = "fakesink sync=true") {
    SCOPED_TRACE(sample);
    yy::ControlSpec spec;
    spec.kind = yy::ControlKind::MediaPlay;
    spec.name = "媒体播放1";
    auto player = yy::makeGstMediaPlay(spec, sink);
    ASSERT_TRUE(player->openFile(yy::textFromUtf8(yy::test::samplePath(sample))));
    ASSERT_TRUE(player->playFrom(-1));
    for (int i = 0; i < 100 && player->positionMs() < 100; ++i) std::this_thread::sleep_for(20ms);
    EXPECT_GE(player->positionMs(), 100);
    EXPECT_EQ(player->playState(), yy::PlayState::Playing);
}

// The element names of a file's short chain, separated by blanks (the names
// are compared as text: two equal literals need not share an address).
std::string chainOf(const std::string& file) {
    std::string chain;
    for (const char* name : yy::gst::directChainFor(file)) chain += (chain.empty() ? "" : " ") + std::string(name);
    return chain;
}

// A player on a null output that runs in real time, with `file` open and
// its length about the 1.5 s of the samples; null when it cannot open it.
std::unique_ptr<yy::MediaPlay> openedWithANullSink(const std::string& file) {
    yy::ControlSpec spec;
    spec.kind = yy::ControlKind::MediaPlay;
    auto player = yy::makeGstMediaPlay(spec, "fakesink sync=true");
    if (!player->openFile(yy::textFromUtf8(file))) return nullptr;
    EXPECT_NEAR(player->lengthMs(), 1500, 100) << file;
    return player;
}

// Plays from `from` and waits for the end, where the player stops at the
// file's length.
void playsToItsEnd(yy::MediaPlay& player, std::int32_t from) {
    ASSERT_TRUE(player.playFrom(from));
    for (int i = 0; i < 150 && player.playState() == yy::PlayState::Playing; ++i) std::this_thread::sleep_for(20ms);
    EXPECT_EQ(player.playState(), yy::PlayState::Stopped) << "did not reach its end";
    EXPECT_EQ(player.positionMs(), player.lengthMs());
}

// Every type takes a short chain: mp3, wav and aac through GStreamer's own
// decoders, so none of FFmpeg comes into the process until a wma needs it,
// and a wma through the program's decoder over libavcodec alone, without
// the libav plugin and the rest of FFmpeg it links.
TEST(GstDecoders, EveryTypePlaysWithoutPlaybinAndOnlyWmaLoadsLibavcodec) {
    for (const char* sample : {"sine.mp3", "sine.wav", "sine.aac"}) playAWhile(sample);
    EXPECT_FALSE(mapped("libavcodec")) << "FFmpeg was loaded before a wma played";
    EXPECT_FALSE(described("libav")) << "the registry was read whole";
    EXPECT_FALSE(described("typefindfunctions"));

    playAWhile("sine.wma");
    EXPECT_TRUE(mapped("libavcodec"));
    for (const char* library : {"libgstlibav", "libavfilter", "libavformat", "libgstplayback"})
        EXPECT_FALSE(mapped(library)) << library;
    EXPECT_FALSE(yy::gst::everyPluginProvided()) << "a wma brought in every installed plugin";
}

// Each WMA version FFmpeg writes, in mono and stereo, at a low and a usual
// rate, plays through the program's decoder to its end, and seeks.
TEST(GstDecoders, TheWmaDecoderPlaysEveryVersionAndLayout) {
    struct Case {
        const char* codec;
        int channels;
        int rate;
    };
    for (const Case c : {Case{"wmav1", 1, 22050}, Case{"wmav1", 2, 44100}, Case{"wmav2", 1, 44100},
                         Case{"wmav2", 2, 22050}, Case{"wmav2", 2, 48000}}) {
        const std::string file = yy::test::sampleDir() + "/" + c.codec + "-" + std::to_string(c.channels) + "-" +
                                 std::to_string(c.rate) + ".wma";
        SCOPED_TRACE(file);
        yy::test::commandOutput("ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i "
                                "sine=frequency=440:duration=1.5:sample_rate=" + std::to_string(c.rate) +
                                " -ac " + std::to_string(c.channels) + " -c:a " + c.codec + " '" + file + "'");
        ASSERT_EQ(chainOf(file), std::string("asfdemux ") + yy::gst::kWmaDecoder);
        auto player = openedWithANullSink(file);
        ASSERT_TRUE(player);
        playsToItsEnd(*player, player->lengthMs() - 300);
    }
    EXPECT_FALSE(mapped("libgstplayback")) << "a wma needed playbin";
}

// A wma with a stretch of garbage in the middle of its sound plays on
// through it to its end.
TEST(GstDecoders, AWmaWithADamagedStretchPlaysToItsEnd) {
    const std::string file = yy::test::sampleDir() + "/damaged.wma";
    std::ifstream in(yy::test::samplePath("sine.wma"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::mt19937 random(7);
    for (std::size_t i = bytes.size() / 2; i < bytes.size() / 2 + 300; ++i) bytes[i] = char(random() & 0xFF);
    std::ofstream(file, std::ios::binary) << bytes;
    auto player = openedWithANullSink(file);
    ASSERT_TRUE(player);
    playsToItsEnd(*player, 0);
}

// An ASF file whose sound is not WMA (here mp3) is not the program's
// decoder's: the short chain gives it up, and playbin plays it.
TEST(GstDecoders, AnAsfFileOfAnotherCodecIsPlayedByPlaybin) {
    const std::string file = yy::test::sampleDir() + "/mp3-in-asf.wma";
    yy::test::commandOutput("ffmpeg -nostdin -hide_banner -loglevel error -y -i '" + yy::test::samplePath("sine.mp3") +
                            "' -c:a libmp3lame -f asf '" + file + "'");
    ASSERT_EQ(chainOf(file), std::string("asfdemux ") + yy::gst::kWmaDecoder);
    auto player = openedWithANullSink(file);
    ASSERT_TRUE(player);
    ASSERT_TRUE(player->playFrom(-1));
    for (int i = 0; i < 100 && player->positionMs() < 100; ++i) std::this_thread::sleep_for(20ms);
    EXPECT_GE(player->positionMs(), 100);
    EXPECT_TRUE(mapped("libgstplayback"));
}

// An output that takes every rate (here a null sink, on a desktop the sound
// server) is given the sound as it is; one that takes a single rate gets a
// resampler in front, still in the short chain.
TEST(GstDecoders, OnlyAnOutputOfFewRatesGetsAResampler) {
    if (mapped("libgstaudioresample") || mapped("libgstplayback"))
        GTEST_SKIP() << "needs a process of its own (ctest runs each test alone)";
    playAWhile("sine.mp3");
    EXPECT_FALSE(mapped("libgstaudioresample"));
    playAWhile("sine.mp3", "capsfilter caps=audio/x-raw,rate=48000 ! fakesink sync=true");
    EXPECT_TRUE(mapped("libgstaudioresample"));
    EXPECT_FALSE(mapped("libgstplayback")) << "the short chain could not play it";
}

// A file's content decides, not its name; anything else is left to playbin.
TEST(GstDecoders, TheShortChainFollowsWhatTheFileIs) {
    const std::string dir = yy::test::sampleDir();
    const std::string tagged = dir + "/tagged.aac", untagged = dir + "/untagged.mp3", named = dir + "/wav-named.mp3";
    yy::test::commandOutput("ffmpeg -nostdin -hide_banner -loglevel error -y -i '" + yy::test::samplePath("sine.aac") +
                            "' -c copy -f adts -write_id3v2 1 -metadata title=tagged '" + tagged + "'");
    yy::test::commandOutput("ffmpeg -nostdin -hide_banner -loglevel error -y -i '" + yy::test::samplePath("sine.mp3") +
                            "' -c copy -id3v2_version 0 '" + untagged + "'");
    std::filesystem::copy_file(yy::test::samplePath("sine.wav"), named,
                               std::filesystem::copy_options::overwrite_existing);
    const std::pair<std::string, std::string> cases[] = {
        {yy::test::samplePath("sine.wav"), "wavparse"},
        {yy::test::samplePath("sine.mp3"), "id3demux mpegaudioparse mpg123audiodec"},  // ffmpeg tags its mp3s
        {untagged, "mpegaudioparse mpg123audiodec"},
        {yy::test::samplePath("sine.aac"), "aacparse faad"},
        {tagged, "id3demux aacparse faad"},
        {named, "wavparse"},
        {yy::test::samplePath("sine.wma"), "asfdemux yywmadec"},
        {yy::test::samplePath("random.mp3"), ""},
        {yy::test::samplePath("picture.mp3"), ""},
        {yy::test::samplePath("text.wav"), ""},
        {yy::test::samplePath("header.wma"), "asfdemux yywmadec"},
    };
    for (const auto& [file, expected] : cases) {
        ASSERT_TRUE(std::filesystem::exists(file)) << file;
        EXPECT_EQ(chainOf(file), expected) << file;
    }

    // When its short chain cannot start, an ASF file (wma) names the
    // plugins of its playbin; anything else needs them all.
    const std::vector<std::string> asf = {"playback", "typefindfunctions", "asf", "libav"};
    const auto pluginsOf = [](const char* sample) {
        const std::vector<const char*> names = yy::gst::playbinPluginsFor(yy::test::samplePath(sample));
        return std::vector<std::string>(names.begin(), names.end());
    };
    for (const char* sample : {"sine.wma", "header.wma"}) EXPECT_EQ(pluginsOf(sample), asf) << sample;
    for (const char* sample : {"sine.mp3", "random.mp3", "text.wav", "missing.mp3"})
        EXPECT_TRUE(pluginsOf(sample).empty()) << sample;
}

// A file that the short chain of its type cannot play (here a WAV file
// holding A-law sound, which wavparse hands on undecoded) is played all the
// same, by playbin.
TEST(GstDecoders, AFileTheShortChainCannotStartIsPlayedByPlaybin) {
    const std::string file = yy::test::sampleDir() + "/alaw.wav";
    yy::test::commandOutput("ffmpeg -nostdin -hide_banner -loglevel error -y -i '" +
                            yy::test::samplePath("sine.wav") + "' -c:a pcm_alaw '" + file + "'");
    ASSERT_EQ(chainOf(file), "wavparse");
    yy::ControlSpec spec;
    spec.kind = yy::ControlKind::MediaPlay;
    auto player = yy::makeGstMediaPlay(spec, "fakesink sync=true");
    ASSERT_TRUE(player->openFile(yy::textFromUtf8(file)));
    EXPECT_EQ(player->lengthMs(), 1500);
    ASSERT_TRUE(player->playFrom(-1));
    for (int i = 0; i < 100 && player->positionMs() < 100; ++i) std::this_thread::sleep_for(20ms);
    EXPECT_GE(player->positionMs(), 100);
    EXPECT_EQ(player->playState(), yy::PlayState::Playing);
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

// Someone who points GStreamer at plugins of their own gets GStreamer as
// they configured it: its registry read whole at the start, and the same
// choice of decoders.
TEST(GstDecoders, SteeringGstreamersPluginsKeepsItsWholeRegistry) {
    if (gst_is_initialized()) GTEST_SKIP() << "needs a process of its own (ctest runs each test alone)";
    const std::filesystem::path own = std::filesystem::path(yy::test::sampleDir()) / "own-plugins";
    std::filesystem::create_directories(own);
    Environment env;
    env.set("GST_PLUGIN_PATH_1_0", own.string());
    ASSERT_TRUE(yy::gst::initGstreamer());
    EXPECT_TRUE(yy::gst::everyPluginProvided());
    EXPECT_TRUE(described("coreelements")) << "the registry was not read";
    playAWhile("sine.mp3");
    EXPECT_FALSE(mapped("libavfilter")) << "FFmpeg's filter library is in the process";
}

// The sound server's client library is big; the player asks for pulsesink,
// which loads it, only where a server could answer. Where ALSA's own
// configuration sends `default` to the server (a desktop with PulseAudio's
// ALSA plugin), alsasink loads the library on its own: that is the
// machine's choice, so the test looks at GStreamer's plugin for the server,
// which only the player's asking brings in.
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
    if (!yy::gst::everyPluginProvided()) {  // a registry filled as the player asks
        EXPECT_FALSE(described("pulseaudio")) << "looked for pulsesink where no server can be";
    }
    EXPECT_FALSE(mapped("libgstpulseaudio")) << "asked a sound server that cannot be there";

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
