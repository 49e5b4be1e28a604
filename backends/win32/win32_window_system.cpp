#include "backends/win32/win32_window_system.h"

#include <algorithm>
#include <optional>

#include "backends/win32/win32_media_keys.h"
#include "backends/win32/win32_timer.h"
#include "backends/win32/win32_window.h"

namespace yy::win32 {

Win32WindowSystem::Win32WindowSystem(const Assets& assets, MediaFactory media)
    : assets_(assets), media_(std::move(media)) {}

Win32WindowSystem::~Win32WindowSystem() = default;

Window* Win32WindowSystem::createWindow(const WindowSpec& spec, Window* owner) {
    windows_.push_back(std::make_unique<Win32Window>(spec, dynamic_cast<Win32Window*>(owner), *this));
    return windows_.back().get();
}

std::unique_ptr<MediaPlay> Win32WindowSystem::makeMediaPlay(const ControlSpec& spec) const {
    return media_ ? media_(spec) : nullptr;
}

void Win32WindowSystem::windowDestroyed(Win32Window* window) {
    auto it = std::find_if(windows_.begin(), windows_.end(), [&](const auto& w) { return w.get() == window; });
    if (it == windows_.end()) return;
    gone_.push_back(std::move(*it));
    windows_.erase(it);
    if (windows_.empty()) ::PostQuitMessage(0);
}

bool Win32WindowSystem::mediaKey(UINT message, WPARAM wParam, LPARAM lParam) const {
    return mediaKeys_ && mediaKeys_->handle(message, wParam, lParam);
}

// Tab and Shift+Tab move the keyboard focus through the controls of the
// window's table that are in view, in the table's order (the window says).
bool Win32WindowSystem::tabbed(HWND from) const {
    HWND root = ::GetAncestor(from, GA_ROOT);
    for (const auto& w : windows_)
        if (w->hwnd() == root) return w->tabFrom(from, ::GetKeyState(VK_SHIFT) < 0);
    return false;
}

// One message: what the loop itself does with the keyboard, or the window's
// own handling. The timers tick meanwhile if a loop of someone else's runs.
void Win32WindowSystem::handle(MSG& msg) {
    // A media key pressed in any of our windows, or one of our hot keys.
    if ((msg.message == WM_KEYDOWN || msg.message == WM_HOTKEY) && mediaKey(msg.message, msg.wParam, msg.lParam))
        return;
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
        HWND root = ::GetAncestor(msg.hwnd, GA_ROOT);
        for (const auto& w : windows_)
            if (w->hwnd() == root && w->spec().escCloses) w->destroyLater();
    }
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_TAB && tabbed(msg.hwnd)) return;
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
}

// Waits for whichever comes first, a message or the next timer; a quiet
// tick asks the system nothing else. The messages that are there are
// handled before any wait, with the timers lent out meanwhile (handling
// one may run a loop of its own).
int Win32WindowSystem::run() {
    if (windows_.empty()) return 0;
    TimerSchedule& timers = TimerSchedule::ofThread();
    TimerSchedule::Held held;
    MSG msg;
    bool messages = true;
    for (;;) {
        timers.tickDue();
        gone_.clear();
        if (messages) {
            std::optional<TimerSchedule::Lent> lent;
            while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (msg.message == WM_QUIT) return int(msg.wParam);
                if (!lent) lent.emplace();
                handle(msg);
                gone_.clear();
            }
        }
        // Returns at once while input is waiting, even input seen before.
        messages = ::MsgWaitForMultipleObjectsEx(0, nullptr, timers.untilNext(), QS_ALLINPUT, MWMO_INPUTAVAILABLE) !=
                   WAIT_TIMEOUT;
    }
}

}  // namespace yy::win32
