// The scheduled shutdown on the virtual clock. The power service is the
// simulated one: nothing here can reach the machine's real power.
#include <gtest/gtest.h>

#include "tests/sim/sim_harness.h"

namespace yy::sim {
namespace {

class Shutdown : public ::testing::Test {
protected:
    void startAt(int hour, int minute, int second = 0) {
        h.clock.setStart({2026, 12, 13, hour, minute, second});
        h.start();
        h.press(h.ui().透明标签13);  // open the panel
    }
    void type(const Text& hour, const Text& minute) {
        h.ui().编辑框2.userEdited(hour);
        h.ui().编辑框1.userEdited(minute);
    }
    void confirmOrCancel() { h.press(h.ui().透明标签2); }
    TransLabel& button() { return h.ui().透明标签2; }
    bool fired() { return h.power.requests > 0; }

    Harness h;
};

TEST_F(Shutdown, ConfirmingArmsWithVisibleFeedback) {
    startAt(6, 0);
    type("7", "5");
    // What the user sees during each blocking wait.
    std::vector<std::pair<Text, Colour>> seen;
    h.clock.onWait = [&] { seen.emplace_back(button().text(), button().colour()); };
    confirmOrCancel();
    EXPECT_EQ(seen, (std::vector<std::pair<Text, Colour>>{{"设定成功！", 255}, {"设定成功！", 0}}));
    EXPECT_EQ(h.clock.waits, (std::vector<int>{400, 100}));
    EXPECT_EQ(button().text(), "点击可取消");
    EXPECT_EQ(button().colour(), 0u);
    EXPECT_EQ(h.ui().透明标签11.text(), "关机的时间为:");
    EXPECT_EQ(h.app().ShutdownTime[0], "7");
    EXPECT_EQ(h.app().ShutdownTime[1], "5");
    EXPECT_EQ(h.ui().时钟3.period(), 1000);
}

// An armed shutdown fires once, at its first tick in the chosen minute and
// not a millisecond before it, with the notice, whether or not the system
// agrees to switch off. The boxes changed afterwards change nothing, and a
// press in the fired state cancels.
struct FireCase {
    const char* name;
    int hour, minute, second;  // the clock at the start
    Text typedHour, typedMinute;
    bool accepted;
    std::int64_t quietMs;  // after confirming (and its 500 ms of feedback), no request
    friend void PrintTo(const FireCase& c, std::ostream* os) { *os << c.name; }
};

class Fires : public Shutdown, public ::testing::WithParamInterface<FireCase> {};

TEST_P(Fires, OnceAtTheChosenMinuteWithTheNotice) {
    const FireCase& c = GetParam();
    startAt(c.hour, c.minute, c.second);
    h.power.accept = c.accepted;
    type(c.typedHour, c.typedMinute);
    confirmOrCancel();
    type("8", "9");
    h.advanceMs(c.quietMs);
    EXPECT_FALSE(fired());
    h.advanceMs(1);
    EXPECT_EQ(h.power.requests, 1);
    EXPECT_EQ(std::to_string(h.clock.now().hour), c.typedHour);
    EXPECT_EQ(std::to_string(h.clock.now().minute), c.typedMinute);
    ASSERT_EQ(h.dialogs.boxes.size(), 2u);  // the first-run question, then the notice
    EXPECT_EQ(h.dialogs.boxes[1].kind, "ok");
    EXPECT_EQ(h.dialogs.boxes[1].text, "柚柚音乐正在为您关闭计算机！");
    EXPECT_EQ(h.dialogs.boxes[1].caption, "信息：");
    EXPECT_EQ(h.ui().时钟3.period(), 0);
    EXPECT_EQ(button().text(), "点击可取消");
    h.seconds(120);
    EXPECT_EQ(h.power.requests, 1);

    confirmOrCancel();
    EXPECT_EQ(button().text(), "点击此处确定");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Fires,
    ::testing::Values(FireCase{"AnHourAndFiveMinutesLater", 6, 0, 0, "7", "5", true, 65 * 60 * 1000 - 501},
                      FireCase{"TheCurrentMinute", 22, 30, 10, "22", "30", true, 1000 - 501},
                      FireCase{"RefusedByTheSystem", 22, 30, 0, "22", "30", false, 1000 - 501},
                      FireCase{"MidnightAsTyped", 23, 59, 30, "0", "0", true, 30 * 1000 - 501}),
    [](const auto& info) { return std::string(info.param.name); });

struct NeverCase {
    const char* name;
    Text hour, minute;
    friend void PrintTo(const NeverCase& c, std::ostream* os) { *os << c.name; }
};

class NeverFires : public Shutdown, public ::testing::WithParamInterface<NeverCase> {};

TEST_P(NeverFires, ForTimesNotWrittenAsTheClockWritesThem) {
    startAt(6, 0);
    type(GetParam().hour, GetParam().minute);
    confirmOrCancel();
    EXPECT_EQ(button().text(), "点击可取消") << "it arms";
    h.seconds(24 * 3600 + 60);
    EXPECT_FALSE(fired());
}

INSTANTIATE_TEST_SUITE_P(Cases, NeverFires,
                         ::testing::Values(NeverCase{"LeadingZero", "07", "5"}, NeverCase{"EmptyMinute", "7", ""},
                                           NeverCase{"HourAbove23", "24", "0"}, NeverCase{"Minute60", "7", "60"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Shutdown, AnHourBoxThatLostItsFocusAtZeroIsEmptyAndTheButtonDoesNothing) {
    startAt(6, 0);
    type("0", "0");
    h.ui().编辑框2.focusLost();
    EXPECT_EQ(h.ui().编辑框2.text(), "");
    confirmOrCancel();
    EXPECT_EQ(button().text(), "点击此处确定");
    EXPECT_EQ(h.ui().时钟3.period(), 0);
    EXPECT_TRUE(h.clock.waits.empty());
}

TEST_F(Shutdown, CancelRightAfterConfirming) {
    startAt(6, 0);
    type("6", "1");
    confirmOrCancel();
    std::vector<std::pair<Text, Colour>> seen;
    h.clock.onWait = [&] { seen.emplace_back(button().text(), button().colour()); };
    confirmOrCancel();
    EXPECT_EQ(seen, (std::vector<std::pair<Text, Colour>>{{"已成功取消", 255}}));
    EXPECT_EQ(h.ui().时钟3.period(), 0);
    EXPECT_EQ(button().text(), "点击此处确定");
    EXPECT_EQ(button().colour(), 0u);
    EXPECT_EQ(h.ui().透明标签11.text(), "设定关机的时间:");
    EXPECT_EQ(h.clock.waits, (std::vector<int>{400, 100, 600}));
    h.seconds(120);
    EXPECT_FALSE(fired());
}

TEST_F(Shutdown, TheWaitsDelayThePlaybackTick) {
    startAt(6, 0);
    const int before = static_cast<SimTimer&>(h.ui().时钟2).ticks;
    type("7", "5");
    h.advanceMs(900);
    confirmOrCancel();  // blocks 500 ms: the tick due at 1 s is late
    EXPECT_EQ(static_cast<SimTimer&>(h.ui().时钟2).ticks, before);
    h.advanceMs(0);
    EXPECT_EQ(static_cast<SimTimer&>(h.ui().时钟2).ticks, before + 1);
}

}  // namespace
}  // namespace yy::sim
