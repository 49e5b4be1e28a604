// The MCI player under Wine on generated files of the four types. Positions
// advance with the wall clock, so the waits are real but short and their
// bounds generous.
#include "backends/win32/mci_media_play.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace yy {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The generated files' folder, as Wine sees the build machine's file system.
Text mediaPath(const std::string& name) {
    // Wine's Z: drive shows the build machine's root, so the Unix path of YY_MEDIA_DIR becomes Z:
    // followed by the path with backslashes.
    std::string path = "Z:" YY_MEDIA_DIR "/" + name;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

// A player with nothing in its spec but the kind and the name.
std::unique_ptr<MediaPlay> makePlayer() {
    ControlSpec spec;
    spec.kind = ControlKind::MediaPlay;
    spec.name = "媒体播放1";
    return win32::makeMciMediaPlay(spec);
}

// Polls every 20 ms until playing ends or 8 s pass, then returns the last state, so a timeout
// shows up as Playing.
PlayState waitWhilePlaying(MediaPlay& player, std::chrono::milliseconds limit = 8000ms) {
    const auto start = Clock::now();
    while (player.playState() == PlayState::Playing && Clock::now() - start < limit)
        std::this_thread::sleep_for(20ms);
    return player.playState();
}

// The state of a player with nothing open: NotOpen, a position of -1 and a length of 0.
void expectNothingOpen(MediaPlay& player) {
    EXPECT_EQ(player.playState(), PlayState::NotOpen);
    EXPECT_EQ(player.positionMs(), -1);
    EXPECT_EQ(player.lengthMs(), 0);
}

class MciTypes : public ::testing::TestWithParam<const char*> {};

TEST_P(MciTypes, PlaysPausesResumesAndEndsStoppedAtItsLength) {
    auto player = makePlayer();
    ASSERT_TRUE(player->openFile(mediaPath(std::string("sine.") + GetParam())));
    EXPECT_EQ(player->playState(), PlayState::Stopped) << "opened, not started";
    EXPECT_NEAR(player->lengthMs(), 1500, 120);
    // lengthSeconds drops the fraction: any length the tolerance above allows, 1380 to 1620 ms,
    // must read as 1.
    EXPECT_EQ(player->lengthSeconds(), 1);
    EXPECT_EQ(player->positionMs(), 0);

    // A position of -1 plays from where the player stands, here the start.
    ASSERT_TRUE(player->playFrom(-1));
    EXPECT_EQ(player->playState(), PlayState::Playing);
    std::this_thread::sleep_for(400ms);
    std::int32_t moved = player->positionMs();
    EXPECT_GT(moved, 100) << "the position follows the clock";
    EXPECT_LT(moved, 1300);

    ASSERT_TRUE(player->pause());
    EXPECT_EQ(player->playState(), PlayState::Paused);
    std::int32_t held = player->positionMs();
    std::this_thread::sleep_for(300ms);
    EXPECT_NEAR(player->positionMs(), held, 30) << "a pause holds the position";

    // Given -1 again, playing resumes from the paused position, not from the start.
    ASSERT_TRUE(player->playFrom(-1));
    EXPECT_EQ(player->playState(), PlayState::Playing);
    EXPECT_EQ(waitWhilePlaying(*player), PlayState::Stopped);
    // Once playing stops at the end, the position equals the length exactly, not a value near it.
    EXPECT_EQ(player->positionMs(), player->lengthMs()) << "the end is the length exactly";
    EXPECT_EQ(player->playState(), PlayState::Stopped);

    // A non-negative position seeks first: 1000 ms, read back at least 950 allowing for the clock.
    ASSERT_TRUE(player->playFrom(1000));
    EXPECT_EQ(player->playState(), PlayState::Playing);
    EXPECT_GE(player->positionMs(), 950);
    ASSERT_TRUE(player->stopAndRewind());
    EXPECT_EQ(player->playState(), PlayState::Stopped);
    EXPECT_EQ(player->positionMs(), 0);

    EXPECT_TRUE(player->closeFile());
    expectNothingOpen(*player);
}

// Each type runs the same test on its sine file.
INSTANTIATE_TEST_SUITE_P(FourTypes, MciTypes, ::testing::Values("wav", "mp3", "wma", "aac"));

TEST(MciMediaPlay, OpeningAnotherFileClosesTheFirstAndGbkNamesOpen) {
    Text chinese = mediaPath("") + "测试 歌曲.mp3";
    // A copy of the MP3 whose name holds Chinese characters and a space, in the same folder.
    ASSERT_TRUE(::CopyFileA(mediaPath("sine.mp3").c_str(), chinese.c_str(), FALSE));
    auto player = makePlayer();
    ASSERT_TRUE(player->openFile(mediaPath("sine.wav")));
    ASSERT_TRUE(player->playFrom(-1));
    // Opening a second file while the first plays closes the first: the player is Stopped on the
    // new file and reports the new file's length.
    ASSERT_TRUE(player->openFile(chinese));
    EXPECT_EQ(player->playState(), PlayState::Stopped);
    EXPECT_NEAR(player->lengthMs(), 1500, 120);
    ::DeleteFileA(chinese.c_str());
}

TEST(MciMediaPlay, WhatCannotBeOpenedLeavesNothingOpen) {
    auto player = makePlayer();
    expectNothingOpen(*player);
    EXPECT_FALSE(player->playFrom(-1));
    EXPECT_FALSE(player->pause());
    // Neither the missing files nor text.wav may open, and a failed open leaves the player with
    // nothing open.
    for (const char* name : {"missing.mp3", "missing.wav", "text.wav"}) {
        EXPECT_FALSE(player->openFile(mediaPath(name))) << name;
        expectNothingOpen(*player);
    }
}

}  // namespace
}  // namespace yy
