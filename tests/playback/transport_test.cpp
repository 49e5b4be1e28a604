// Transport, play modes and the playback tick on the simulated platform.
#include <gtest/gtest.h>

#include "tests/sim/sim_harness.h"

namespace yy::sim {
namespace {

// A restored start with files of the given lengths (ms; -1: a file that
// cannot be opened) and the given play mode.
void StartWith(Harness& h, const std::vector<int>& lengths, int mode) {
    std::vector<std::string> lines{"[配置]", "透明度=240", "cici=" + std::to_string(lengths.size() + 1),
                                   "播放模式=" + std::to_string(mode), "[列表]"};
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        Text path = "m\\" + std::to_string(i + 1) + ".mp3";
        if (lengths[i] < 0)
            h.media.addBroken(path);
        else
            h.media.add(path, lengths[i]);
        lines.push_back(std::to_string(i + 1) + "=" + path);
    }
    h.storeSettings(lines);
    h.start();
}

class Transport : public ::testing::Test {
protected:
    void startWith(const std::vector<int>& lengths, int mode) { StartWith(h, lengths, mode); }
    Text open() { return h.player().openPath(); }
    PlayState state() { return h.player().playState(); }
    int selection() { return h.ui().超级列表框1.selection(); }
    Timer& tick() { return h.ui().时钟2; }

    Harness h;
};

TEST_F(Transport, ClickingARowPlaysItFromTheStart) {
    startWith({5000, 7000}, 4);
    h.clickRow(1);
    EXPECT_EQ(open(), "m\\2.mp3");
    EXPECT_EQ(state(), PlayState::Playing);
    EXPECT_EQ(h.app().CurrentFile, "m\\2.mp3");
    EXPECT_EQ(h.app().StartPosition, 0);
    EXPECT_EQ(h.ui().多功能条1.maximum(), 7000);
    EXPECT_EQ(tick().period(), 1000);

    h.seconds(3);
    EXPECT_EQ(h.ui().多功能条1.position(), 3000);
    // A click on the playing row starts it again.
    h.clickRow(1);
    EXPECT_EQ(h.player().positionMs(), 0);
    // A click on empty space clears the selection and starts nothing.
    h.clickRow(-1);
    EXPECT_EQ(selection(), -1);
    EXPECT_EQ(state(), PlayState::Playing);
}

TEST_F(Transport, PreviousAndNextFollowTheListsSelectionRules) {
    startWith({5000, 5000, 5000}, 4);
    h.press(h.ui().透明标签6);  // next with no selection: the first row
    EXPECT_EQ(open(), "m\\1.mp3");
    h.press(h.ui().透明标签6);
    h.press(h.ui().透明标签6);
    EXPECT_EQ(open(), "m\\3.mp3");
    h.seconds(2);
    h.press(h.ui().透明标签6);  // next on the last row starts it again
    EXPECT_EQ(selection(), 2);
    EXPECT_EQ(h.player().positionMs(), 0);

    h.press(h.ui().透明标签4);
    EXPECT_EQ(open(), "m\\2.mp3");
    h.press(h.ui().透明标签4);
    h.press(h.ui().透明标签4);  // previous on the first row: no selection
    EXPECT_EQ(selection(), -1);
    EXPECT_EQ(open(), "m\\1.mp3");
    EXPECT_EQ(state(), PlayState::Playing);
    h.press(h.ui().透明标签4);  // previous with no selection: nothing
    EXPECT_EQ(selection(), -1);
    EXPECT_EQ(state(), PlayState::Playing);
}

TEST_F(Transport, PlayPauseAndPlay) {
    startWith({10000}, 4);
    const auto callsAtStart = h.player().calls;
    h.press(h.ui().透明标签5);  // nothing open: nothing
    h.press(h.ui().透明标签3);
    EXPECT_EQ(h.player().calls, callsAtStart);

    h.clickRow(0);
    h.seconds(2);
    h.press(h.ui().透明标签5);
    EXPECT_EQ(state(), PlayState::Paused);
    h.seconds(3);
    EXPECT_EQ(h.player().positionMs(), 2000);
    h.press(h.ui().透明标签3);  // play resumes a pause
    EXPECT_EQ(state(), PlayState::Playing);
    h.press(h.ui().透明标签5);
    h.press(h.ui().透明标签5);  // and so does play/pause
    EXPECT_EQ(state(), PlayState::Playing);
    h.seconds(1);
    EXPECT_EQ(h.player().positionMs(), 3000);
}

// What follows a file that has ended, at the tick after its end (two rows
// of 1.5 s; the tick at 2 s), in each play mode.
struct EndCase {
    const char* name;
    int mode;
    int clicked;    // the row that played
    int selection;  // then
    Text open;      // the file open then ("": none)
    PlayState state;
    int position;
    int tickPeriod;
    friend void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }
};

class AnEndedFile : public Transport, public ::testing::WithParamInterface<EndCase> {};

TEST_P(AnEndedFile, IsFollowedAsThePlayModeSays) {
    const EndCase& c = GetParam();
    startWith({1500, 1500}, c.mode);
    h.clickRow(c.clicked);
    h.seconds(2);
    EXPECT_EQ(selection(), c.selection);
    EXPECT_EQ(open(), c.open);
    EXPECT_EQ(state(), c.state);
    EXPECT_EQ(h.player().positionMs(), c.position);
    EXPECT_EQ(tick().period(), c.tickPeriod);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, AnEndedFile,
    ::testing::Values(
        EndCase{"ModeOneRepeatsTheRow", 1, 1, 1, "m\\2.mp3", PlayState::Playing, 0, 1000},
        EndCase{"ModeTwoWrapsAroundToTheFirstRow", 2, 1, 0, "m\\1.mp3", PlayState::Playing, 0, 1000},
        EndCase{"ModeThreeStopsAndRewinds", 3, 0, 0, "m\\1.mp3", PlayState::Stopped, 0, 0},
        EndCase{"ModeFourGoesOnToTheNextRow", 4, 0, 1, "m\\2.mp3", PlayState::Playing, 0, 1000},
        EndCase{"ModeFourStopsAfterTheLastRow", 4, 1, 1, "", PlayState::NotOpen, -1, 0},
        EndCase{"AModeOutsideTheFourLeavesItAlone", 9, 0, 0, "m\\1.mp3", PlayState::Stopped, 1500, 1000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Transport, AStoppedTickFreezesTheStatusLineAndAMoveStartsItAgain) {
    startWith({1500}, 4);
    h.clickRow(0);
    h.seconds(2);
    ASSERT_EQ(tick().period(), 0);
    const Text shown = h.ui().透明标签1.text();
    h.seconds(30);
    EXPECT_EQ(h.ui().透明标签1.text(), shown);

    // Moving the window starts the tick again; nothing plays.
    h.window().userMoveTo(300, 100);
    EXPECT_EQ(tick().period(), 1000);
    h.seconds(1);
    EXPECT_EQ(state(), PlayState::NotOpen);
    EXPECT_EQ(h.ui().多功能条1.position(), 0);
    EXPECT_EQ(h.player().positionMs(), -1);
}

TEST_F(Transport, ModeOneWithNoRowSelectedLeavesTheEndedFileAlone) {
    startWith({1500, 1500}, 1);
    h.clickRow(0);
    h.press(h.ui().透明标签4);  // previous on the first row: no selection
    ASSERT_EQ(selection(), -1);
    h.seconds(5);
    EXPECT_EQ(state(), PlayState::Stopped);
    EXPECT_EQ(tick().period(), 1000);
}

TEST_F(Transport, AfterModeThreeHasStoppedPlayStartsTheFileAgain) {
    startWith({1500}, 3);
    h.clickRow(0);
    h.seconds(2);
    ASSERT_EQ(tick().period(), 0);
    h.press(h.ui().透明标签3);
    EXPECT_EQ(state(), PlayState::Playing);
    EXPECT_EQ(tick().period(), 1000);
    EXPECT_EQ(h.player().positionMs(), 0);
}

TEST(ListModes, AfterPreviousOnTheFirstRowTheEndedFileIsFollowedByTheFirstRow) {
    for (int mode : {2, 4}) {
        Harness h;
        StartWith(h, {1500, 1500}, mode);
        h.ui().超级列表框1.userLeftClick(0);
        h.press(h.ui().透明标签4);
        ASSERT_EQ(h.ui().超级列表框1.selection(), -1);
        h.seconds(2);
        EXPECT_EQ(h.ui().超级列表框1.selection(), 0) << "mode " << mode;
        EXPECT_EQ(h.player().openPath(), "m\\1.mp3") << "mode " << mode;
        EXPECT_EQ(h.player().playState(), PlayState::Playing) << "mode " << mode;
    }
}

TEST(ListModes, AFileThatHasNotMovedYetAtTheNextTickIsNotSkipped) {
    for (int mode : {2, 4}) {
        Harness h;
        StartWith(h, {5000, 5000}, mode);
        h.player().startLatencyMs = 300;  // as a real output: position 0 for a moment
        h.advanceMs(900);
        h.clickRow(0);
        h.advanceMs(100);  // the running tick comes 100 ms after the click
        EXPECT_EQ(h.ui().超级列表框1.selection(), 0) << "mode " << mode;
        EXPECT_EQ(h.player().playState(), PlayState::Playing) << "mode " << mode;
        h.seconds(2);
        EXPECT_EQ(h.ui().超级列表框1.selection(), 0) << "mode " << mode;
        EXPECT_GT(h.player().positionMs(), 1000) << "mode " << mode;
    }
}

TEST(ListModes, PausingRightAfterTheStartDoesNotSkipTheFile) {
    Harness h;
    StartWith(h, {5000, 5000}, 2);
    h.clickRow(0);
    h.press(h.ui().透明标签5);
    h.seconds(3);
    EXPECT_EQ(h.ui().超级列表框1.selection(), 0);
    EXPECT_EQ(h.player().playState(), PlayState::Paused);
}

TEST_F(Transport, UnplayableFilesAreRunThroughOneRowPerTick) {
    startWith({-1, -1, -1}, 4);
    h.clickRow(0);
    EXPECT_EQ(state(), PlayState::NotOpen);
    EXPECT_EQ(h.app().StartPosition, -1);
    EXPECT_EQ(h.app().CurrentFile, "m\\1.mp3");
    EXPECT_EQ(h.ui().多功能条1.maximum(), 100) << "a length of 0 is refused by the bar";
    h.seconds(1);
    EXPECT_EQ(selection(), 1);
    h.seconds(1);
    EXPECT_EQ(selection(), 2);
    h.seconds(1);
    EXPECT_EQ(tick().period(), 0);
    EXPECT_EQ(selection(), 2);
}

// A file whose stream breaks in the middle (the sound server stopped) ends
// as one that cannot be played: the list modes go on to the next row at the
// next tick; the others wait for the user, and play starts the file again.
TEST(ListModes, AFileWhoseStreamBreaksEndsAsAnUnplayableOneDoes) {
    const struct {
        int mode;
        int rowAfter;
    } cases[] = {{4, 1}, {2, 1}, {1, 0}, {3, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        Harness h;
        StartWith(h, {5000, 5000}, c.mode);
        h.clickRow(0);
        h.seconds(2);
        h.player().breakOff();
        h.seconds(1);
        EXPECT_EQ(h.ui().超级列表框1.selection(), c.rowAfter);
        if (c.rowAfter == 1) {
            EXPECT_EQ(h.player().openPath(), "m\\2.mp3");
            EXPECT_EQ(h.player().playState(), PlayState::Playing);
            continue;
        }
        h.seconds(3);
        EXPECT_EQ(h.player().playState(), PlayState::Stopped);
        EXPECT_EQ(h.player().positionMs(), 2000) << "it stays where it broke";
        h.press(h.ui().透明标签3);
        EXPECT_EQ(h.player().playState(), PlayState::Playing);
        EXPECT_EQ(h.player().positionMs(), 0);
    }
}

TEST_F(Transport, UnplayableFilesGoRoundAndRoundInModeTwo) {
    startWith({-1, -1}, 2);
    h.clickRow(0);
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        h.seconds(1);
        seen.push_back(selection());
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 0, 1, 0}));
    EXPECT_EQ(tick().period(), 1000);
}

TEST_F(Transport, TheModeSwitchCyclesThroughTheLabelAndSavesEachMode) {
    startWith({}, 4);
    std::vector<std::pair<int, Text>> seen;
    for (int i = 0; i < 4; ++i) {
        h.press(h.ui().透明标签14);
        seen.emplace_back(h.app().PlayMode, h.ui().透明标签15.text());
        EXPECT_EQ(h.stored("配置", "播放模式"), std::to_string(h.app().PlayMode));
    }
    EXPECT_EQ(seen, (std::vector<std::pair<int, Text>>{
                        {1, "单曲循环"}, {2, "列表循环"}, {3, "单曲播放"}, {4, "循环一次"}}));

    h.ui().透明标签15.setText("别的");
    h.press(h.ui().透明标签14);
    EXPECT_EQ(h.app().PlayMode, 4);
    EXPECT_EQ(h.stored("配置", "播放模式"), "4");
}

TEST_F(Transport, AfterAModeOutsideTheFourTheSwitchGivesModeOne) {
    startWith({}, 9);
    h.press(h.ui().透明标签14);  // the label shows 循环一次
    EXPECT_EQ(h.app().PlayMode, 1);
}

TEST_F(Transport, AtStartUpTheTickRunsWithNothingOpen) {
    startWith({5000}, 4);
    EXPECT_EQ(tick().period(), 1000);
    h.ui().多功能条1.setPosition(50);
    h.seconds(1);
    EXPECT_EQ(h.ui().多功能条1.position(), 0) << "position -1 shows as 0";
    EXPECT_EQ(state(), PlayState::NotOpen);
}

}  // namespace
}  // namespace yy::sim
