#include "backends/win32/win32_window_system.h"

#include <algorithm>

#include "backends/win32/win32_media_keys.h"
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

int Win32WindowSystem::run() {
    if (windows_.empty()) return 0;
    MSG msg;
    while (::GetMessageA(&msg, nullptr, 0, 0) > 0) {
        // A media key pressed in any of our windows, or one of our hot keys.
        if ((msg.message == WM_KEYDOWN || msg.message == WM_HOTKEY) && mediaKey(msg.message, msg.wParam, msg.lParam)) {
            gone_.clear();
            continue;
        }
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
            HWND root = ::GetAncestor(msg.hwnd, GA_ROOT);
            for (const auto& w : windows_)
                if (w->hwnd() == root && w->spec().escCloses) w->destroyLater();
        }
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_TAB && tabbed(msg.hwnd)) {
            gone_.clear();
            continue;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
        gone_.clear();
    }
    return int(msg.wParam);
}

}  // namespace yy::win32
