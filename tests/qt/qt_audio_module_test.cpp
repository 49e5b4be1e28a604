// The audio module as the installed program loads it: found by place,
// loaded at the first player, and its players work across the boundary.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdint>
#include <fstream>

#include "backends/qt/lazy_media_play.h"
#include "backends/qt/qt_audio_module.h"
#include "backends/qt/qt_text.h"

namespace yy::qt {
namespace {

namespace fs = std::filesystem;

// A hidden media player spec with a negative top, enough for the factory to build a player from.
ControlSpec mediaSpec() {
    ControlSpec c;
    c.kind = ControlKind::MediaPlay;
    c.name = "media";
    c.place = {304, -40, 26, 26};
    c.visible = false;
    return c;
}

// Two seconds of silence, 8 kHz mono 16-bit PCM.
void writeWave(const fs::path& file) {
    // 8000 samples a second for 2 s gives 16000 samples; at 2 bytes each, 32000 data bytes.
    const std::uint32_t rate = 8000, samples = 2 * rate, dataBytes = samples * 2;
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size counts everything after these first 8 bytes: 36 header bytes plus the data.
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    // Byte rate and block align for one 16-bit channel: 16000 bytes a second and 2 bytes a frame.
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    std::string silence(dataBytes, '\0');
    out.write(silence.data(), std::streamsize(silence.size()));
}

TEST(AudioModuleTest, TheModuleLoadsAtTheFirstPlayerAndOpensAFileOutsideGbk) {
    QTemporaryDir dir;
    const fs::path folder(dir.path().toStdString());
    // The file name holds Hangul and an emoji, outside GBK as the test name says.
    const fs::path wave = folder / "소리 🎵.wav";
    writeWave(wave);

    // The first place does not exist, so the module must come from the second.
    auto factory = audioModuleFactory({folder / "missing.so", fs::path(YY_AUDIO_MODULE_FILE)});
    LazyMediaPlay play(mediaSpec(), factory);
    // Nothing is loaded until a file is opened.
    EXPECT_FALSE(play.made());
    ASSERT_TRUE(play.openFile(textFromPath(wave)));
    EXPECT_TRUE(play.made());
    // 16000 samples at 8 kHz make 2000 ms.
    EXPECT_NEAR(play.lengthMs(), 2000, 50);
    EXPECT_EQ(play.playState(), PlayState::Stopped);
    EXPECT_TRUE(play.closeFile());
    EXPECT_EQ(play.playState(), PlayState::NotOpen);
    // A second player comes from the module already loaded.
    EXPECT_NE(factory(mediaSpec()), nullptr);
}

TEST(AudioModuleTest, NoModuleMeansNoPlayerAndNoCrash) {
    // With its only place missing, the factory gives null and the lazy player refuses files,
    // staying NotOpen.
    auto factory = audioModuleFactory({"/nonexistent/youyou-music-audio.so"});
    EXPECT_EQ(factory(mediaSpec()), nullptr);
    LazyMediaPlay play(mediaSpec(), factory);
    EXPECT_FALSE(play.openFile("a.wav"));
    EXPECT_EQ(play.playState(), PlayState::NotOpen);
}

TEST(AudioModuleTest, TheProgramLooksBesideItselfThenInItsLibraryFolder) {
    const auto places = audioModulePlaces("/opt/yy/bin");
    // Beside the program first, then a youyou-music folder under a lib folder next to bin.
    ASSERT_EQ(places.size(), 2u);
    EXPECT_EQ(places[0], fs::path("/opt/yy/bin/youyou-music-audio.so"));
    EXPECT_EQ(places[1].filename(), "youyou-music-audio.so");
    EXPECT_EQ(places[1].parent_path().filename(), "youyou-music");
    EXPECT_NE(places[1].string().find("/opt/yy/lib"), std::string::npos) << places[1];
}

}  // namespace
}  // namespace yy::qt
