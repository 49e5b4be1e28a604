// The component rules every backend shares: the bars' clamping and change
// events, the list's selection rules, the edit boxes' integer input, the
// timers' period rules and the window's size and opacity rules.
#include <gtest/gtest.h>

#include "platform/components.h"
#include "tests/sim/sim_platform.h"

namespace yy {
namespace {

ControlSpec barSpec(int minimum, int maximum, int position) {
    ControlSpec s;
    s.kind = ControlKind::SuperBar;
    s.name = "bar";
    s.minimum = minimum;
    s.maximum = maximum;
    s.position = position;
    return s;
}

TEST(SuperBarRules, ClampAndFireOnlyWhenTheValueChanges) {
    SuperBar bar(barSpec(30, 255, 50));
    std::vector<int> fired;
    bar.onPositionChanged = [&] { fired.push_back(bar.position()); };
    for (int write : {50, 240, 240, 300, 255, 10, 29, -5, 31}) bar.setPosition(write);
    EXPECT_EQ(fired, (std::vector<int>{240, 255, 30, 31}));
}

TEST(SuperBarRules, AMaximumNotAboveTheMinimumIsIgnored) {
    SuperBar bar(barSpec(0, 100, 40));
    int fired = 0;
    bar.onPositionChanged = [&] { ++fired; };
    bar.setMaximum(0);
    bar.setMaximum(-1);
    EXPECT_EQ(bar.maximum(), 100);
    bar.setMaximum(5000);
    EXPECT_EQ(bar.maximum(), 5000);
    bar.setPosition(4000);
    bar.setMaximum(1000);  // the position follows the smaller range
    EXPECT_EQ(bar.position(), 1000);
    EXPECT_EQ(fired, 2);
}

ControlSpec listSpec() {
    ControlSpec s;
    s.kind = ControlKind::ListView;
    s.name = "list";
    return s;
}

TEST(ListViewRules, WritingTheSelection) {
    ListView list(listSpec());
    int clicks = 0;
    list.onLeftClick = [&] { ++clicks; };
    for (const char* t : {"a", "b", "c"}) list.appendRow(t);

    list.setSelection(1);
    EXPECT_EQ(list.selection(), 1);
    list.setSelection(3);  // past the last row: unchanged
    EXPECT_EQ(list.selection(), 1);
    list.setSelection(-7);  // below -1 counts as -1
    EXPECT_EQ(list.selection(), -1);
    list.setSelection(2);
    EXPECT_EQ(clicks, 0) << "writing the selection fires no click";
    EXPECT_EQ(list.rowTitle(-1), "");
    EXPECT_EQ(list.rowTitle(3), "");
}

TEST(ListViewRules, ClicksMoveTheSelectionBeforeTheEventFires) {
    ListView list(listSpec());
    for (const char* t : {"a", "b"}) list.appendRow(t);
    std::vector<int> atLeft, atRight;
    list.onLeftClick = [&] { atLeft.push_back(list.selection()); };
    list.onRightClick = [&] { atRight.push_back(list.selection()); };
    list.userLeftClick(1);
    list.userLeftClick(-1);  // empty space
    list.userRightClick(0);
    EXPECT_EQ(atLeft, (std::vector<int>{1, -1}));
    EXPECT_EQ(atRight, (std::vector<int>{0}));
}

TEST(ListViewRules, RemovingRowsKeepsTheSelectionOnItsRow) {
    ListView list(listSpec());
    for (const char* t : {"a", "b", "c"}) list.appendRow(t);
    list.setSelection(2);
    list.removeRow(0);
    EXPECT_EQ(list.selection(), 1);
    EXPECT_EQ(list.rowTitle(1), "c");
    list.removeRow(1);
    EXPECT_EQ(list.selection(), -1);
    list.removeRow(-1);
    list.removeRow(5);
    EXPECT_EQ(list.rowCount(), 1);
}

ControlSpec editSpec(int maxLength) {
    ControlSpec s;
    s.kind = ControlKind::EditBox;
    s.name = "edit";
    s.integerInput = true;
    s.maxLength = maxLength;
    return s;
}

TEST(EditBoxRules, FocusLossWritesTheThirtyTwoBitValue) {
    const std::pair<const char*, const char*> cases[] = {
        {"007", "7"}, {"0", ""}, {"", ""}, {"-0", ""}, {"-12", "-12"}, {"12-3", "12"},
        {"-", ""}, {"99999999999", "2147483647"}, {"-99999999999", "-2147483648"}, {"00100", "100"},
    };
    for (auto [typed, shown] : cases) {
        EditBox box(editSpec(0));
        box.userEdited(typed);
        box.focusLost();
        EXPECT_EQ(box.text(), shown) << typed;
    }
}

TEST(EditBoxRules, OnlyDigitsAndMinusUpToTheLimit) {
    EditBox hour(editSpec(5));
    EXPECT_TRUE(hour.acceptsInsertion("1234", "5"));
    EXPECT_FALSE(hour.acceptsInsertion("12345", "6")) << "a sixth character";
    EXPECT_FALSE(hour.acceptsInsertion("", "a"));
    EXPECT_FALSE(hour.acceptsInsertion("", "1.5"));
    EXPECT_TRUE(hour.acceptsInsertion("", "-"));
    EXPECT_TRUE(EditBox(editSpec(0)).acceptsInsertion(std::string(40, '1'), "1")) << "no limit";
}

TEST(TimerRules, PeriodWrites) {
    sim::VirtualClock clock;
    ControlSpec spec;
    spec.kind = ControlKind::Timer;
    sim::SimTimer timer(spec, clock);
    int ticks = 0;
    timer.onTick = [&] { ++ticks; };

    timer.setPeriod(1000);
    clock.advance(600);
    timer.setPeriod(1000);  // the same period keeps the rhythm
    clock.advance(400);
    EXPECT_EQ(ticks, 1);
    clock.advance(500);
    timer.setPeriod(300);  // another restarts: first tick one period later
    clock.advance(299);
    EXPECT_EQ(ticks, 1);
    clock.advance(1);
    EXPECT_EQ(ticks, 2);
    timer.setPeriod(0);
    EXPECT_EQ(timer.period(), 0);
    clock.advance(5000);
    EXPECT_EQ(ticks, 2);
}

TEST(WindowRules, SizesClampAndOpacityOutsideTheByteIsOpaque) {
    sim::VirtualClock clock;
    sim::SimScreen screen;
    sim::MediaLibrary media;
    sim::SimWindowSystem windows(clock, screen, media);
    WindowSpec spec;
    spec.width = 240;
    spec.height = 504;
    Window& w = *windows.createWindow(spec, nullptr);
    EXPECT_EQ(w.left(), 392);
    EXPECT_EQ(w.top(), 132);
    w.setWidth(40000);
    w.setHeight(-3);
    EXPECT_EQ(w.width(), 32627);
    EXPECT_EQ(w.height(), 0);
    EXPECT_EQ(w.left(), 392) << "the top-left corner stays";
    for (auto [alpha, expected] : {std::pair{-1, 255}, {0, 0}, {128, 128}, {256, 255}}) {
        w.setOpacity(alpha);
        EXPECT_EQ(w.opacity(), expected) << alpha;
    }
    // The tooltip is cut to 62 bytes without splitting a character.
    w.setTrayIcon("icon", std::string(61, 'a') + "\xD4\xDA");
    auto& sw = static_cast<sim::SimWindow&>(w);
    EXPECT_EQ(sw.trayIcon()->second, std::string(61, 'a'));
}

}  // namespace
}  // namespace yy
