// The rotating status line and the hover hints.
#include <gtest/gtest.h>

#include "playback/status_line.h"
#include "tests/sim/sim_harness.h"

namespace yy::sim {
namespace {

// What the status line shows after each of `ticks` one-second ticks.
std::vector<Text> Watch(Harness& h, int ticks) {
    // One entry per tick, read from 透明标签1 right after each one-second advance.
    std::vector<Text> shown;
    for (int i = 0; i < ticks; ++i) {
        h.seconds(1);
        shown.push_back(h.ui().透明标签1.text());
    }
    return shown;
}

// Registers one file of lengthMs milliseconds and stores settings with that file as the list's
// only entry and mode as the play mode. Then it starts the harness.
void StartWithOneSong(Harness& h, int lengthMs, int mode) {
    h.media.add("D:\\歌\\晴天.mp3", lengthMs);
    h.storeSettings({"[配置]", "透明度=240", "cici=2", "播放模式=" + std::to_string(mode), "[列表]",
                     "1=D:\\歌\\晴天.mp3"});
    h.start();
}

// With nothing open, ticks 1 to 12 write nothing and tick 13 writes the mode sentence.
TEST(StatusLine, WithNothingOpenTheFirstTextIsTheModeSentenceAtTick13) {
    Harness h;
    h.start();
    auto shown = Watch(h, 16);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(shown[std::size_t(i)], "") << "tick " << i + 1;
    EXPECT_EQ(shown[12], "播放模式为列表播放一次");
    // StatusTick counts up to 16; after tick 16 it is set back to 1, so the next cycle runs from
    // 2.
    EXPECT_EQ(h.app().StatusTick, 1) << "16 is set back to 1";
}

TEST(StatusLine, APlayingFileRotatesThroughFiveMessages) {
    Harness h;
    StartWithOneSong(h, 300000, 2);
    h.clickRow(0);  // at 0 s; the ticks come at 1 s, 2 s, …
    auto first = Watch(h, 16);
    const Text title = "晴天.mp3正在播放";
    const std::vector<Text> expected{
        title, title, title,                              // h = 1, 2, 3 (3 writes nothing)
        "歌曲时间 300 秒", "歌曲时间 300 秒", "歌曲时间 300 秒",  // 4, 5, 6
        "D:\\歌\\晴天.mp3", "D:\\歌\\晴天.mp3", "D:\\歌\\晴天.mp3",  // 7, 8, 9
        "已播放3.33%", "已播放3.67%", "已播放3.67%",         // 10, 11, 12
        "播放模式为列表循环播放", "播放模式为列表循环播放",          // 13, 14
        "播放模式为列表循环播放", "播放模式为列表循环播放"};         // 15, 16
    // At tick 10 the position is 10000 of 300000 ms, which is 3.33%. At tick 11 it is 11000, which
    // is 3.666… and rounds to 3.67%. Tick 12 writes nothing, so that value stays.
    EXPECT_EQ(first, expected);

    // From the second cycle on a cycle lasts 15 ticks: h = 2 … 16.
    auto second = Watch(h, 15);
    EXPECT_EQ(second[0], title);
    EXPECT_EQ(second[1], title);
    EXPECT_EQ(second[2], "歌曲时间 300 秒");
    EXPECT_EQ(second[14], "播放模式为列表循环播放");
    // After h = 16 the counter goes back to 1, so the next tick is h = 2 again and shows the
    // title.
    EXPECT_EQ(Watch(h, 1)[0], title);
}

// Pressing 透明标签5 pauses the file. The title then carries 已暂停, and ticks 4 to 12 leave it in place.
TEST(StatusLine, PausedShowsOnlyTitleAndSentence) {
    Harness h;
    StartWithOneSong(h, 300000, 3);
    h.clickRow(0);
    h.press(h.ui().透明标签5);
    auto shown = Watch(h, 16);
    EXPECT_EQ(shown[0], "晴天.mp3已暂停");
    EXPECT_EQ(shown[11], "晴天.mp3已暂停") << "length, path and share are skipped";
    EXPECT_EQ(shown[12], "播放模式为单曲播放一次");
}

// Previous on the first row clears the selection but the file keeps playing, so there is no title
// and only the state word remains.
TEST(StatusLine, NoSelectedRowGivesTheStateWordAlone) {
    Harness h;
    StartWithOneSong(h, 300000, 4);
    h.clickRow(0);
    h.press(h.ui().透明标签4);  // previous on the first row: the file plays on
    EXPECT_EQ(Watch(h, 1)[0], "正在播放");
}

// Mode 0 has no sentence, so ticks 13 to 16 write nothing and the share written at tick 11 stays
// on.
TEST(StatusLine, AModeOutsideTheFourKeepsTheShareOnLonger) {
    Harness h;
    StartWithOneSong(h, 300000, 0);
    h.clickRow(0);
    auto shown = Watch(h, 16);
    EXPECT_EQ(shown[10], "已播放3.67%");
    EXPECT_EQ(shown[15], "已播放3.67%") << "h = 13 and 14 write nothing";
}

// PrintTo names each case as position/length in the test output.
struct ShareCase {
    int position, length;
    std::string message;
    friend void PrintTo(const ShareCase& c, std::ostream* os) { *os << c.position << "/" << c.length; }
};

class PlayedShare : public ::testing::TestWithParam<ShareCase> {};

TEST_P(PlayedShare, IsRoundedHalfAwayFromZeroToTwoPlaces) {
    EXPECT_EQ(PlayedShareMessage(GetParam().position, GetParam().length), GetParam().message);
}

// 1 of 800 is 0.125%, a half that rounds up to 0.13%. 1 of 8 is 12.5%, shown without a trailing
// zero. A length of 0 gives 0%.
INSTANTIATE_TEST_SUITE_P(Cases, PlayedShare,
                         ::testing::Values(ShareCase{0, 245678, "已播放0%"}, ShareCase{1, 3, "已播放33.33%"},
                                           ShareCase{1, 8, "已播放12.5%"}, ShareCase{5000, 5000, "已播放100%"},
                                           ShareCase{2, 3, "已播放66.67%"}, ShareCase{1, 800, "已播放0.13%"},
                                           ShareCase{100, 0, "已播放0%"}));

// One 1.5 s file in mode 4: after 2 s it has ended on the last row and the tick stops. The hover
// hints show only then.
TEST(HoverHints, ShowOnlyWhileTheTickIsStopped) {
    Harness h;
    StartWithOneSong(h, 1500, 4);
    h.hoverList();
    h.hover(h.ui().透明标签7);
    EXPECT_EQ(h.ui().透明标签1.text(), "") << "the tick runs from start-up";

    h.clickRow(0);
    h.seconds(2);  // mode 4 finished the last row: the tick stops
    ASSERT_EQ(h.ui().时钟2.period(), 0);
    h.hoverList();
    EXPECT_EQ(h.ui().透明标签1.text(), "单击左键播放，单击右键删除");
    h.hover(h.ui().透明标签7);
    EXPECT_EQ(h.ui().透明标签1.text(), "单击添加音乐文件，可多选");
}

}  // namespace
}  // namespace yy::sim
