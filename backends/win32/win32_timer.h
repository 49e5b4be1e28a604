#pragma once
// Timers on the user-interface thread, kept by the program itself rather
// than as WM_TIMER messages.
//
// The message loop that holds them (the window system's) waits for the next
// due time together with the thread's messages: a quiet tick costs one wait,
// where a WM_TIMER costs fetching the message, finding the queue empty and
// waiting again. A loop that is not ours (a message box, the open dialog, a
// scroll bar's drag, a caller pumping messages by hand) dispatches messages
// but knows nothing of the schedule; whenever no loop of ours holds it, one
// system timer stands in and ticks whatever is due.
//
// Like the system's timers, a timer late by more than a period ticks once
// and keeps its rhythm: the missed ticks are dropped, not caught up.
#include <windows.h>

#include <cstdint>
#include <vector>

#include "platform/components.h"

namespace yy::win32 {

class Win32Window;
class Win32Timer;

class TimerSchedule {
public:
    // The user-interface thread's schedule.
    static TimerSchedule& ofThread();

    void start(Win32Timer& timer, int ms);
    void stop(const Win32Timer& timer);
    void stopAllOf(const Win32Window& window);

    // Ticks every timer that is due, each once, in the order they fell due.
    void tickDue();
    // Milliseconds until the next timer is due (0 when one is), INFINITE
    // when none runs.
    DWORD untilNext() const;

    // While a Held lives, the loop that made it holds the schedule and the
    // stand-in timer is off; while a Lent lives, a loop that is not ours may
    // run and the stand-in ticks. Each gives back what was before it, so
    // nested loops hold and lend in turn.
    template <bool kHeld>
    class Scope {
    public:
        Scope() : before_(ofThread().held_) { ofThread().setHeld(kHeld); }
        ~Scope() { ofThread().setHeld(before_); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        bool before_;
    };
    using Held = Scope<true>;
    using Lent = Scope<false>;

private:
    struct Entry {
        Win32Timer* timer;
        std::int64_t due;     // in microseconds of the performance counter
        std::int64_t period;  // microseconds
    };
    static std::int64_t now();
    static void CALLBACK standInTicked(HWND, UINT, UINT_PTR, DWORD);
    void setHeld(bool held);
    // The stand-in follows the schedule whenever no loop of ours holds it.
    void updateStandIn();

    std::vector<Entry> entries_;
    bool held_ = false;
    UINT_PTR standIn_ = 0;
};

// A timer of its window: it ends with the window.
class Win32Timer final : public Timer {
public:
    Win32Timer(const ControlSpec& spec, Win32Window& window);
    ~Win32Timer() override;
    const Win32Window& window() const { return window_; }

protected:
    void startTicking(int ms) override;
    void stopTicking() override;

private:
    Win32Window& window_;
};

}  // namespace yy::win32
