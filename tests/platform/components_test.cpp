// The component rules that the shared suite (tests/contract) cannot reach
// in real time: the timers' period rules on the virtual clock, and how a
// tooltip is cut, as the simulated platform records it.
#include <gtest/gtest.h>

#include "platform/components.h"
#include "tests/sim/sim_platform.h"

namespace yy {
namespace {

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

TEST(WindowRules, TheTooltipIsCutAt62BytesWithoutSplittingACharacter) {
    sim::VirtualClock clock;
    sim::SimScreen screen;
    sim::MediaLibrary media;
    sim::SimWindowSystem windows(clock, screen, media);
    Window& w = *windows.createWindow(WindowSpec{}, nullptr);
    w.setTrayIcon("icon", std::string(61, 'a') + "\xD4\xDA");
    auto& sw = static_cast<sim::SimWindow&>(w);
    EXPECT_EQ(sw.trayIcon()->second, std::string(61, 'a'));
}

}  // namespace
}  // namespace yy
