#include "backends/win32/win32_timer.h"

#include <algorithm>
#include <string>

#include "backends/win32/win32_window.h"

namespace yy::win32 {

TimerSchedule& TimerSchedule::ofThread() {
    static TimerSchedule schedule;
    return schedule;
}

std::int64_t TimerSchedule::now() {
    static const std::int64_t frequency = [] {
        LARGE_INTEGER f;
        ::QueryPerformanceFrequency(&f);
        return std::int64_t(f.QuadPart);
    }();
    LARGE_INTEGER count;
    ::QueryPerformanceCounter(&count);
    const std::int64_t c = count.QuadPart;
    return c / frequency * 1000000 + c % frequency * 1000000 / frequency;
}

namespace {

// A timer's start and stop, for a debugger or a trace of the program (the
// schedule has no messages to watch): "timer 时钟3: 1000 ms", "timer
// 时钟3: stopped".
void tell(const Win32Timer& timer, int ms) {
    const std::string what = ms > 0 ? std::to_string(ms) + " ms" : "stopped";
    ::OutputDebugStringA(("timer " + timer.name() + ": " + what).c_str());
}

}  // namespace

void TimerSchedule::start(Win32Timer& timer, int ms) {
    const std::int64_t period = std::int64_t(ms) * 1000;
    const std::int64_t due = now() + period;
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.timer == &timer; });
    if (it == entries_.end())
        entries_.push_back({&timer, due, period});
    else
        *it = {&timer, due, period};
    tell(timer, ms);
    updateStandIn();
}

void TimerSchedule::stop(const Win32Timer& timer) {
    if (!std::erase_if(entries_, [&](const Entry& e) { return e.timer == &timer; })) return;
    tell(timer, 0);
    updateStandIn();
}

void TimerSchedule::stopAllOf(const Win32Window& window) {
    std::erase_if(entries_, [&](const Entry& e) { return &e.timer->window() == &window; });
    updateStandIn();
}

void TimerSchedule::tickDue() {
    const std::int64_t at = now();
    // A tick may start, stop or destroy timers, its own among them: each
    // round looks the schedule up afresh. A timer that ticked is due again
    // only after `at`, so each ticks at most once here.
    for (;;) {
        auto next = std::min_element(entries_.begin(), entries_.end(),
                                     [](const Entry& a, const Entry& b) { return a.due < b.due; });
        if (next == entries_.end() || next->due > at) break;
        next->due += (at - next->due) / next->period * next->period + next->period;
        Win32Timer* timer = next->timer;
        timer->fireTick();
    }
    updateStandIn();
}

DWORD TimerSchedule::untilNext() const {
    if (entries_.empty()) return INFINITE;
    std::int64_t due = entries_.front().due;
    for (const Entry& e : entries_) due = std::min(due, e.due);
    const std::int64_t wait = due - now();
    return wait <= 0 ? 0 : DWORD((wait + 999) / 1000);
}

void TimerSchedule::setHeld(bool held) {
    held_ = held;
    updateStandIn();
}

void TimerSchedule::updateStandIn() {
    if (held_ || entries_.empty()) {
        if (standIn_) ::KillTimer(nullptr, standIn_);
        standIn_ = 0;
        return;
    }
    // The system's timers tick at 10 ms at the finest; one that is already
    // due ticks at its first chance.
    standIn_ = ::SetTimer(nullptr, standIn_, std::max<DWORD>(untilNext(), USER_TIMER_MINIMUM), &standInTicked);
}

void CALLBACK TimerSchedule::standInTicked(HWND, UINT, UINT_PTR, DWORD) { ofThread().tickDue(); }

Win32Timer::Win32Timer(const ControlSpec& spec, Win32Window& window) : Timer(spec), window_(window) {}

Win32Timer::~Win32Timer() { TimerSchedule::ofThread().stop(*this); }

void Win32Timer::startTicking(int ms) {
    if (window_.hwnd()) TimerSchedule::ofThread().start(*this, ms);
}

void Win32Timer::stopTicking() { TimerSchedule::ofThread().stop(*this); }

}  // namespace yy::win32
