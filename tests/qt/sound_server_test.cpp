// The whole program on a desktop with a sound server, as nearly every Linux
// desktop plays today: a private PulseAudio server with a null sink
// (tests/qt/private_sound_server.h), the real player choosing its output,
// ALSA's `default` mixer routed to the server by ALSA's pulse plugin, and a
// recording of the sink's monitor to hear what plays. Needs the desktop's
// packages (scripts/install-deps-desktop.sh); CTest label `desktop`.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractScrollArea>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/program_run.h"
#include "backends/gst/gst_media_play.h"
#include "backends/qt/qt_list_view.h"
#include "mixer/mixer_volume.h"
#include "platform/encoding.h"
#include "tests/media/sample_files.h"
#include "tests/qt/desktop_program.h"
#include "tests/qt/private_sound_server.h"
#include "tests/qt/qt_test_support.h"

namespace yy::qt {
namespace {

using test::pumpUntil;
using yy::test::PrivateSoundServer;

// A tone long enough to be stopped in the middle: 440 Hz, 8 s, of the type
// its name says.
std::string longTone(const std::string& name) {
    const std::string path = yy::test::sampleDir() + "/" + name;
    if (!std::filesystem::exists(path))
        yy::test::commandOutput("ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i "
                                "sine=frequency=440:duration=8:sample_rate=44100 '" + path + "'");
    EXPECT_TRUE(std::filesystem::exists(path)) << "ffmpeg made no " << path;
    return path;
}

// The program started on a stored list of two long tones in play mode 4
// (the list once), volume slider at 100, with the real player and ALSA's
// `default` mixer, after the private server is up (ALSA's pulse plugin
// takes `default` only when a server answers as its configuration loads).
class SoundServer : public ::testing::Test {
protected:
    void SetUp() override {
        test::testApp();
        ASSERT_TRUE(server.start()) << server.error().toStdString();
        ASSERT_TRUE(home.isValid());
        files = tones();
        desktop = std::make_unique<test::Desktop>(
            std::filesystem::path(home.path().toStdString()),
            test::DesktopChoices{.alsaDevice = "default",
                                 .players = [](const ControlSpec& spec) { return makeGstMediaPlay(spec); }});
        std::filesystem::create_directories(desktop->platform->settings.folder);
        std::string ini = "[配置]\r\n透明度=240\r\n音量=100\r\n播放模式=4\r\ncici=" + std::to_string(files.size() + 1) +
                          "\r\n[列表]\r\n";
        for (std::size_t i = 0; i < files.size(); ++i) ini += std::to_string(i + 1) + "=" + files[i] + "\r\n";
        std::ofstream(desktop->platform->settings.file, std::ios::binary) << textFromUtf8(ini);
        program = std::make_unique<Program>(*desktop->platform);
        program->start();
        ASSERT_TRUE(pumpUntil([&] { return program->app().MixerVolume->isOpen(0); }, 5000))
            << "the mixer did not open on ALSA's default device";
    }
    void TearDown() override {
        if (program) {
            program->app().ui().window.destroyLater();
            EXPECT_EQ(desktop->platform->windows.run(), 0);
            program->finish();
        }
    }

    virtual std::vector<std::string> tones() { return {longTone("tone-a.wav"), longTone("tone-b.wav")}; }

    MainWindow& ui() { return program->app().ui(); }
    MediaPlay& player() { return ui().媒体播放1; }

    // A real click on a row of the list.
    void clickRow(int row) {
        auto& list = static_cast<QtListView&>(ui().超级列表框1);
        QTest::mouseClick(list.scrollArea()->viewport(), Qt::LeftButton, {},
                          QPoint(20, row * list.rowHeight() + list.rowHeight() / 2));
        ASSERT_EQ(list.selection(), row);
    }
    bool playsOn(int ms) {
        return pumpUntil([&] { return player().playState() == PlayState::Playing && player().positionMs() > ms; },
                         5000);
    }
    // Whether the sink carries the tone now.
    void expectToneOnTheSink(const char* when) {
        const PrivateSoundServer::Heard heard = server.listen(1.2);
        EXPECT_NEAR(heard.frequency, 440, 20) << when << "\n" << heard.report;
        EXPECT_GT(heard.rms, 0.03) << when << "\n" << heard.report;
    }

    PrivateSoundServer server;  // first: it points the environment at itself
    QTemporaryDir home;
    std::vector<std::string> files;
    std::unique_ptr<test::Desktop> desktop;
    std::unique_ptr<Program> program;
};

TEST_F(SoundServer, ThePlayerChoosesTheServerAndItsToneReachesTheSink) {
    clickRow(0);
    ASSERT_TRUE(playsOn(200));
    EXPECT_EQ(defaultAudioSink(), "pulsesink");
    const std::string streams = server.pactl("list sink-inputs");
    EXPECT_NE(streams.find("application.process.id = \"" + std::to_string(::getpid()) + "\""), std::string::npos)
        << "no stream of ours on the server:\n" << streams;
    expectToneOnTheSink("while the first row plays");
}

// A wma goes through the program's own decoder to the same output.
class SoundServerWma : public SoundServer {
protected:
    std::vector<std::string> tones() override { return {longTone("tone-c.wma")}; }
};

TEST_F(SoundServerWma, AWmaIsHeardThroughTheProgramsDecoder) {
    clickRow(0);
    ASSERT_TRUE(playsOn(1200));
    expectToneOnTheSink("while the wma plays");
}

// The slider's position p sends 100 p on both channels (0..65535, the top
// positions beyond it act as 65535), mapped onto the server's 0..65536 (its
// 100 %) and read back through the same control; what plays gets louder and
// quieter with it. A change on the server is read back the same way.
TEST_F(SoundServer, TheVolumeSliderMovesTheSinksVolume) {
    clickRow(0);
    ASSERT_TRUE(playsOn(200));
    yy::MixerVolume& mixer = *program->app().MixerVolume;
    for (const int position : {350, 1, 0, 655, 700, 100}) {
        SCOPED_TRACE(position);
        ui().滑块条1.setPosition(position);
        const std::int32_t sent = std::min(position * 100, 65535);
        const long expected = std::lround(sent * 65536.0 / 65535.0);
        EXPECT_EQ(server.sinkVolume(), std::make_pair(expected, expected));
        std::int32_t left = -1, right = -1;
        ASSERT_TRUE(mixer.getVolume(left, right));
        EXPECT_EQ(left, sent);
        EXPECT_EQ(right, sent);
        if (position == 0) {
            EXPECT_LT(server.listen(0.6).rms, 0.001) << "heard at volume 0";
        } else if (position == 700) {
            expectToneOnTheSink("at full volume");
        }
    }

    // Another program's change reaches this one as an event from the server.
    server.pactl(std::string("set-sink-volume ") + PrivateSoundServer::kSink + " 16384 49152");
    const std::pair<std::int32_t, std::int32_t> changed(std::lround(16384 * 65535.0 / 65536.0),
                                                        std::lround(49152 * 65535.0 / 65536.0));
    std::pair<std::int32_t, std::int32_t> read(-1, -1);
    EXPECT_TRUE(pumpUntil([&] { return mixer.getVolume(read.first, read.second) && read == changed; }, 3000))
        << read.first << ", " << read.second;
}

// The server stops in the middle of a song: the program runs on, the row
// ends as one whose file cannot be played (in play mode 4 the next row
// comes, cannot be opened either with no server, and the list has ended),
// and once the server is back the next play is heard, at the slider's
// volume.
TEST_F(SoundServer, AServerGoneMidSongEndsTheRowAndTheNextPlayAfterItIsBackWorks) {
    clickRow(0);
    ASSERT_TRUE(playsOn(500));
    server.stop();

    ASSERT_TRUE(pumpUntil([&] { return player().playState() != PlayState::Playing; }, 5000))
        << "still playing into a server that has gone";
    ASSERT_TRUE(pumpUntil([&] { return ui().时钟2.period() == 0; }, 15000)) << "the list did not end";
    EXPECT_EQ(ui().超级列表框1.selection(), 1) << "the second row was not tried";
    EXPECT_EQ(player().playState(), PlayState::NotOpen);
    EXPECT_EQ(program->app().StartPosition, -1) << "the second row could be opened without a server";

    ASSERT_TRUE(server.start()) << server.error().toStdString();
    clickRow(0);
    ASSERT_TRUE(playsOn(200)) << "the first play after the server came back";
    expectToneOnTheSink("after the server came back");
    ui().滑块条1.setPosition(350);
    EXPECT_EQ(server.sinkVolume(), std::make_pair(35001L, 35001L)) << "the slider lost the server";
}

}  // namespace
}  // namespace yy::qt
