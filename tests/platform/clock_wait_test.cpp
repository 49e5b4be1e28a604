// A handler's wait, the same rule on every platform: the windows are put on
// the screen before the first sleep and again whenever something to paint
// ends a sleep early, and the wait lasts its time, however it is cut up.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/services.h"

namespace yy {
namespace {

// A clock whose sleeps end early at scripted moments, as a paint request
// would end them; it records what the wait asked of it.
class ScriptedClock final : public Clock {
public:
    LocalTime now() const override { return {}; }
    std::deque<int> wakeAfter;  // each sleep ends after the next of these, where sooner than asked
    std::vector<std::string> calls;
    std::int64_t at = 0;

protected:
    std::int64_t steadyMs() const override { return at; }
    void showPainted() override { calls.push_back("show@" + std::to_string(at)); }
    void sleep(int ms) override {
        calls.push_back("sleep " + std::to_string(ms));
        int slept = ms;
        if (!wakeAfter.empty()) {
            slept = std::min(ms, wakeAfter.front());
            wakeAfter.pop_front();
        }
        at += slept;
    }
};

TEST(ClockWait, ShowsThePaintedWindowsThenSleepsItsWholeTime) {
    ScriptedClock clock;
    clock.wait(400);
    EXPECT_EQ(clock.calls, (std::vector<std::string>{"show@0", "sleep 400", "show@400"}));
    EXPECT_EQ(clock.at, 400);
}

TEST(ClockWait, APaintRequestEndsASleepAndTheRestIsSleptAfterShowingIt) {
    ScriptedClock clock;
    clock.at = 1000;
    clock.wakeAfter = {150, 200};
    clock.wait(600);
    EXPECT_EQ(clock.calls, (std::vector<std::string>{"show@1000", "sleep 600", "show@1150", "sleep 450", "show@1350",
                                                     "sleep 250", "show@1600"}));
    EXPECT_EQ(clock.at, 1600);
}

TEST(ClockWait, NoTimeNoWait) {
    ScriptedClock clock;
    clock.wait(0);
    clock.wait(-5);
    EXPECT_TRUE(clock.calls.empty());
}

}  // namespace
}  // namespace yy
