// The desktop's media controls on the simulated platform: their commands do
// what the buttons do, and they hear of every handled event of the main
// window.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/sim/sim_harness.h"

namespace yy::sim {
namespace {

class FakeControls final : public MediaControls {
public:
    void offer(MediaCommands& c) override { commands = &c; }
    void changed() override { ++changes; }
    void withdraw() override {
        commands = nullptr;
        ++withdrawals;
    }
    MediaCommands* commands = nullptr;
    int changes = 0;
    int withdrawals = 0;
};

class MediaKeys : public ::testing::Test {
protected:
    void SetUp() override {
        h.media.add("m\\一.mp3", 5000);
        h.media.add("m\\two.wav", 7000);
        h.storeSettings({"[配置]", "透明度=240", "音量=100", "播放模式=3", "cici=3", "[列表]", "1=m\\一.mp3",
                         "2=m\\two.wav"});
        h.platform->mediaControls = &controls;
        h.start();
        ASSERT_NE(controls.commands, nullptr) << "offered once the window shows";
    }
    MediaCommands& keys() { return *controls.commands; }
    void settle() { h.windows.settle(); }

    FakeControls controls;
    Harness h;
};

TEST_F(MediaKeys, TransportCommandsRunTheButtonsHandlers) {
    MediaStatus s = keys().status();
    EXPECT_EQ(s.state, PlayState::NotOpen);
    EXPECT_TRUE(s.title.empty());
    EXPECT_TRUE(s.hasRows);
    EXPECT_TRUE(s.windowVisible);

    keys().play();  // ▶ with nothing open does nothing
    EXPECT_EQ(h.player().playState(), PlayState::NotOpen);

    keys().next();  // ▶▶ with no selection: the first row
    s = keys().status();
    EXPECT_EQ(h.ui().超级列表框1.selection(), 0);
    EXPECT_EQ(s.state, PlayState::Playing);
    EXPECT_EQ(s.title, "一.mp3");
    EXPECT_EQ(s.path, "m\\一.mp3");
    EXPECT_EQ(s.lengthMs, 5000);

    keys().next();
    EXPECT_EQ(keys().status().title, "two.wav");
    keys().previous();
    EXPECT_EQ(keys().status().title, "一.mp3");

    h.seconds(2);
    keys().playPause();
    EXPECT_EQ(h.player().playState(), PlayState::Paused);
    keys().pause();  // a pause never resumes
    EXPECT_EQ(h.player().playState(), PlayState::Paused);
    keys().playPause();
    EXPECT_EQ(h.player().playState(), PlayState::Playing);
    EXPECT_EQ(h.player().positionMs(), 2000);
    keys().stop();  // no stop button: the nearest is a pause
    EXPECT_EQ(h.player().playState(), PlayState::Paused);
    keys().play();
    EXPECT_EQ(h.player().playState(), PlayState::Playing);

    // Mode 3 stops at the end of the file; play-pause then plays it again as ▶ does.
    h.seconds(4);
    ASSERT_EQ(h.player().playState(), PlayState::Stopped);
    EXPECT_EQ(keys().status().title, "一.mp3");
    keys().playPause();
    EXPECT_EQ(h.player().playState(), PlayState::Playing);
    EXPECT_EQ(h.player().positionMs(), 0);
}

TEST_F(MediaKeys, VolumeGoesThroughTheSlidersChangeEvent) {
    SuperBar& slider = h.ui().滑块条1;
    const struct {
        double asked;
        int position;
    } cases[] = {{0.5, 350}, {1.7, 700}, {-0.2, 0}, {0.001, 1}, {NAN, 1}};
    for (const auto& c : cases) {
        keys().setVolume(c.asked);
        EXPECT_EQ(slider.position(), c.position) << c.asked;
        EXPECT_EQ(h.stored("配置", "音量"), std::to_string(c.position)) << c.asked;
        EXPECT_EQ(h.mixer.volume[0], c.position * 100) << c.asked;  // what the slider's handler asks of the mixer
    }
    slider.setPosition(140);
    EXPECT_DOUBLE_EQ(keys().status().volume, 0.2);
}

TEST_F(MediaKeys, RaiseBringsTheWindowOutOfTheTrayAndQuitClosesIt) {
    h.press(h.ui().透明标签9);
    ASSERT_FALSE(h.window().visible());
    ASSERT_TRUE(h.window().hasTrayIcon());
    EXPECT_FALSE(keys().status().windowVisible);
    keys().raise();
    EXPECT_TRUE(h.window().visible());
    EXPECT_FALSE(h.window().hasTrayIcon());

    MediaCommands& commands = keys();
    commands.quit();
    EXPECT_EQ(h.windows.run(), 0);
    EXPECT_EQ(h.app().main, nullptr);
    EXPECT_EQ(controls.commands, nullptr) << "withdrawn with the window";
    // A late call from the bus finds nothing to act on.
    commands.next();
    commands.setVolume(0.3);
    EXPECT_EQ(commands.status().state, PlayState::NotOpen);
    h.finish();
}

TEST_F(MediaKeys, TheControlsHearOfEveryHandledEvent) {
    const int atStart = controls.changes;
    h.clickRow(1);
    EXPECT_EQ(controls.changes, atStart + 1);
    h.seconds(1);  // one tick
    EXPECT_EQ(controls.changes, atStart + 2);
    keys().setVolume(0.9);  // the command, and the slider's event inside it
    EXPECT_GE(controls.changes, atStart + 3);
    const int beforeAbout = controls.changes;
    h.press(h.ui().透明标签8);  // the about window's own ticks stay quiet
    h.advanceMs(500);
    EXPECT_EQ(controls.changes, beforeAbout + 1);
}

}  // namespace
}  // namespace yy::sim
