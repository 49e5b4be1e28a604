// The media player's expectations. Positions may lag a real output by a
// few tens of milliseconds; everything else is exact.
#include "tests/contract/media_play_contract.h"

#include <vector>

namespace yy::contract {

::testing::internal::ParamGenerator<MediaPlayCase> mediaPlayCases(const char* implementation,
                                                                  MediaPlayTargetFactory factory,
                                                                  std::initializer_list<const char*> files) {
    std::vector<MediaPlayCase> cases;
    for (const char* file : files) cases.push_back({implementation, factory, file});
    return ::testing::ValuesIn(cases);
}

std::string mediaPlayCaseName(const ::testing::TestParamInfo<MediaPlayCase>& info) {
    std::string name = info.param.file;
    if (name.empty()) return "all";
    for (char& c : name)
        if (c == '.') c = '_';
    return name;
}

namespace {

// Waits (in the target's time) while the player plays, for at most `limitMs`.
PlayState waitWhilePlaying(MediaPlayTarget& target, MediaPlay& player, int limitMs = 6000) {
    const std::int64_t start = target.nowMs();
    while (player.playState() == PlayState::Playing && target.nowMs() - start < limitMs) target.elapse(20);
    return player.playState();
}

void expectNothingOpen(MediaPlay& player) {
    EXPECT_EQ(player.playState(), PlayState::NotOpen);
    EXPECT_EQ(player.positionMs(), -1);
    EXPECT_EQ(player.lengthMs(), 0);
    EXPECT_EQ(player.lengthSeconds(), 0);
}

// Where a position read right after a start may be: at the target or a
// little past it.
void expectNear(std::int32_t position, std::int32_t target) {
    EXPECT_GE(position, target);
    EXPECT_LE(position, target + 60);
}

}  // namespace

TEST_P(MediaPlayContract, WithNothingOpenReportsNotOpenAndRefusesTheTransport) {
    auto player = target->make();
    expectNothingOpen(*player);
    EXPECT_FALSE(player->playFrom(-1));
    EXPECT_FALSE(player->playFrom(500));
    EXPECT_FALSE(player->pause());
    EXPECT_FALSE(player->stopAndRewind());
    EXPECT_FALSE(player->closeFile());
    expectNothingOpen(*player);
}

// Each type of the open dialog: known length at once, plays in (the
// target's) time, and ends Stopped exactly at its length.
TEST_P(MediaPlayEachFormat, OpensWithItsLengthPlaysInTimeAndEndsStoppedAtItsLength) {
    auto player = target->make();
    ASSERT_TRUE(player->openFile(target->sample(GetParam().file)));
    EXPECT_EQ(player->playState(), PlayState::Stopped);
    EXPECT_EQ(player->positionMs(), 0);
    const int length = player->lengthMs();
    EXPECT_GE(length, 1500);
    EXPECT_LE(length, 1560);
    EXPECT_EQ(player->lengthSeconds(), 1);

    ASSERT_TRUE(player->playFrom(-1));
    const std::int64_t started = target->nowMs();
    EXPECT_EQ(player->playState(), PlayState::Playing);
    target->elapse(600);
    const int position = player->positionMs();
    const std::int64_t elapsed = target->nowMs() - started;
    EXPECT_EQ(player->playState(), PlayState::Playing);
    EXPECT_NEAR(position, elapsed, 200) << "the position follows the clock";
    EXPECT_LT(position, length);

    EXPECT_EQ(waitWhilePlaying(*target, *player), PlayState::Stopped);
    EXPECT_GE(target->nowMs() - started, length - 250) << "the whole file took its time to play";
    EXPECT_EQ(player->positionMs(), length);
    EXPECT_EQ(player->lengthMs(), length);
    target->elapse(100);
    EXPECT_EQ(player->playState(), PlayState::Stopped) << "it stays at its end";
    EXPECT_EQ(player->positionMs(), length);
}

// Each type again, as a file of each type may go to another player of the
// system's (waveaudio and mpegvideo under MCI): a pause holds, play goes on
// from there, a start from a position goes there, a stop rewinds.
TEST_P(MediaPlayEachFormat, PausesResumesStartsFromAPositionAndRewinds) {
    auto player = target->make();
    ASSERT_TRUE(player->openFile(target->sample(GetParam().file)));
    ASSERT_TRUE(player->playFrom(-1));
    target->elapse(400);
    ASSERT_TRUE(player->pause());
    EXPECT_EQ(player->playState(), PlayState::Paused);
    const int paused = player->positionMs();
    EXPECT_GT(paused, 0);
    target->elapse(300);
    EXPECT_EQ(player->positionMs(), paused) << "a pause holds the position";

    ASSERT_TRUE(player->playFrom(-1));
    EXPECT_EQ(player->playState(), PlayState::Playing);
    expectNear(player->positionMs(), paused);
    ASSERT_TRUE(player->playFrom(1000));
    EXPECT_EQ(player->playState(), PlayState::Playing);
    expectNear(player->positionMs(), 1000);
    ASSERT_TRUE(player->stopAndRewind());
    EXPECT_EQ(player->playState(), PlayState::Stopped);
    EXPECT_EQ(player->positionMs(), 0);
    EXPECT_TRUE(player->closeFile());
    expectNothingOpen(*player);
}

TEST_P(MediaPlayContract, PauseHoldsThePositionAndPlayingResumesFromIt) {
    auto player = target->make();
    ASSERT_TRUE(player->openFile(target->sample("sine.wav")));
    ASSERT_TRUE(player->playFrom(-1));
    target->elapse(400);
    ASSERT_TRUE(player->pause());
    EXPECT_EQ(player->playState(), PlayState::Paused);
    const int paused = player->positionMs();
    EXPECT_GT(paused, 200);
    EXPECT_LT(paused, 800);
    target->elapse(300);
    EXPECT_EQ(player->playState(), PlayState::Paused);
    EXPECT_EQ(player->positionMs(), paused);

    // How the play buttons resume: from the position read back.
    ASSERT_TRUE(player->playFrom(player->positionMs()));
    const std::int64_t resumed = target->nowMs();
    EXPECT_EQ(player->playState(), PlayState::Playing);
    expectNear(player->positionMs(), paused);
    target->elapse(300);
    EXPECT_NEAR(player->positionMs(), paused + (target->nowMs() - resumed), 150);

    // Resuming with -1 goes on from the pause as well.
    ASSERT_TRUE(player->pause());
    const int pausedAgain = player->positionMs();
    ASSERT_TRUE(player->playFrom(-1));
    EXPECT_EQ(player->playState(), PlayState::Playing);
    expectNear(player->positionMs(), pausedAgain);
}

TEST_P(MediaPlayContract, PlayFromAPositionGoesThere) {
    auto player = target->make();
    ASSERT_TRUE(player->openFile(target->sample("sine.wav")));
    ASSERT_TRUE(player->playFrom(1000));
    EXPECT_EQ(player->playState(), PlayState::Playing);
    expectNear(player->positionMs(), 1000);

    ASSERT_TRUE(player->playFrom(200)) << "back while playing";
    expectNear(player->positionMs(), 200);

    ASSERT_TRUE(player->playFrom(1300));
    EXPECT_EQ(waitWhilePlaying(*target, *player, 2000), PlayState::Stopped);
    EXPECT_EQ(player->positionMs(), 1500);

    // From the end: -1 has nothing left to play; a position plays again.
    ASSERT_TRUE(player->playFrom(-1));
    EXPECT_EQ(player->playState(), PlayState::Stopped);
    EXPECT_EQ(player->positionMs(), 1500);
    ASSERT_TRUE(player->playFrom(400));
    EXPECT_EQ(player->playState(), PlayState::Playing);
    expectNear(player->positionMs(), 400);

    // A position past the end is the end.
    ASSERT_TRUE(player->playFrom(99999));
    EXPECT_EQ(player->playState(), PlayState::Stopped);
    EXPECT_EQ(player->positionMs(), 1500);
}

TEST_P(MediaPlayContract, StopAndRewindGoesBackToTheStart) {
    auto player = target->make();
    ASSERT_TRUE(player->openFile(target->sample("sine.mp3")));
    ASSERT_TRUE(player->playFrom(-1));
    target->elapse(300);
    ASSERT_TRUE(player->stopAndRewind());
    EXPECT_EQ(player->playState(), PlayState::Stopped);
    EXPECT_EQ(player->positionMs(), 0);
    target->elapse(200);
    EXPECT_EQ(player->positionMs(), 0) << "a stopped file does not move";

    ASSERT_TRUE(player->playFrom(-1));
    EXPECT_EQ(player->playState(), PlayState::Playing);
    EXPECT_LT(player->positionMs(), 100) << "plays from the start again";

    // Also from the end, where a file stays Stopped at its length.
    ASSERT_TRUE(player->playFrom(player->lengthMs() - 100));
    ASSERT_EQ(waitWhilePlaying(*target, *player, 2000), PlayState::Stopped);
    ASSERT_EQ(player->positionMs(), player->lengthMs());
    ASSERT_TRUE(player->stopAndRewind());
    EXPECT_EQ(player->playState(), PlayState::Stopped);
    EXPECT_EQ(player->positionMs(), 0);
}

TEST_P(MediaPlayContract, ClosingOrOpeningAnotherFileEndsTheOneOpen) {
    auto player = target->make();
    ASSERT_TRUE(player->openFile(target->sample("sine.wav")));
    ASSERT_TRUE(player->playFrom(-1));
    ASSERT_TRUE(player->closeFile());
    expectNothingOpen(*player);

    ASSERT_TRUE(player->openFile(target->sample("sine.wav")));
    ASSERT_TRUE(player->playFrom(300));
    ASSERT_TRUE(player->openFile(target->sample("sine.wma")));
    EXPECT_EQ(player->playState(), PlayState::Stopped) << "opened, not started";
    EXPECT_EQ(player->positionMs(), 0);
    EXPECT_NE(player->lengthMs(), 1500) << "the new file's length";
    EXPECT_GE(player->lengthMs(), 1500);
}

TEST_P(MediaPlayContract, OpensAPathWithChineseCharactersAndASpace) {
    auto player = target->make();
    // "测试 歌曲.mp3", named in UTF-8; the player is handed code page 936.
    const Text path = target->sample(reinterpret_cast<const char*>(u8"测试 歌曲.mp3"));
    ASSERT_NE(path.find("\xB2\xE2\xCA\xD4 \xB8\xE8\xC7\xFA"), Text::npos) << "GBK bytes";
    ASSERT_TRUE(player->openFile(path));
    EXPECT_GE(player->lengthMs(), 1500);
    ASSERT_TRUE(player->playFrom(-1));
    EXPECT_EQ(player->playState(), PlayState::Playing);
}

// Files that cannot be played leave nothing open: no message, no crash.
TEST_P(MediaPlayUnplayable, LeavesNothingOpen) {
    if (const char* why = target->cannotRefuse(GetParam().file)) GTEST_SKIP() << why;
    auto player = target->make();
    ASSERT_TRUE(player->openFile(target->sample("sine.mp3")));
    ASSERT_TRUE(player->playFrom(-1));

    EXPECT_FALSE(player->openFile(target->sample(GetParam().file)));
    expectNothingOpen(*player);
    EXPECT_FALSE(player->playFrom(-1));
    EXPECT_FALSE(player->pause());
    EXPECT_FALSE(player->stopAndRewind());
    expectNothingOpen(*player);
}

// A file cut in half still opens (its length estimated or taken from its
// header) and, wherever its sound runs out, ends Stopped at that length.
TEST_P(MediaPlayTruncated, PlaysToItsEnd) {
    auto player = target->make();
    ASSERT_TRUE(player->openFile(target->sample(GetParam().file)));
    const int length = player->lengthMs();
    EXPECT_GT(length, 600);
    EXPECT_LE(length, 1560);
    ASSERT_TRUE(player->playFrom(-1));
    EXPECT_EQ(waitWhilePlaying(*target, *player), PlayState::Stopped);
    EXPECT_EQ(player->positionMs(), length);
}

}  // namespace yy::contract
