// The Windows backend's controls under the component kinds' rules, in real
// windows under Wine, with the messages the system sends for the user.
#include "backends/win32/win32_super_bar.h"
#include "backends/win32/win32_window_system.h"
#include "tests/contract/components_contract.h"

namespace yy::contract {
namespace {

WPARAM virtualKey(Key key) {
    switch (key) {
    case Key::Left: return VK_LEFT;
    case Key::Right: return VK_RIGHT;
    case Key::Up: return VK_UP;
    case Key::Down: return VK_DOWN;
    case Key::PageUp: return VK_PRIOR;
    case Key::PageDown: return VK_NEXT;
    case Key::Home: return VK_HOME;
    case Key::End: return VK_END;
    }
    return 0;
}

class NoAssets final : public Assets {
public:
    std::string bytes(const std::string&) const override { return {}; }
};

class Win32Target final : public ComponentsTarget {
public:
    WindowSystem& windows() override { return system; }
    Rect screen() override { return {0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)}; }
    void press(SuperBar& bar, int x) override { send(bar, WM_LBUTTONDOWN, MK_LBUTTON, x); }
    void drag(SuperBar& bar, int x) override { send(bar, WM_MOUSEMOVE, MK_LBUTTON, x); }
    void release(SuperBar& bar, int x) override { send(bar, WM_LBUTTONUP, 0, x); }
    void key(SuperBar& bar, Key key) override {
        ::SendMessageA(native(bar), WM_KEYDOWN, virtualKey(key), 1);
        ::SendMessageA(native(bar), WM_KEYUP, virtualKey(key), LPARAM(0xC0000001));
    }

private:
    static HWND native(SuperBar& bar) {
        HWND hwnd = dynamic_cast<win32::Win32SuperBar&>(bar).hwnd();
        EXPECT_NE(hwnd, nullptr) << "the bar is made when its window shows";
        return hwnd;
    }
    static void send(SuperBar& bar, UINT message, WPARAM keys, int x) {
        // Pointer positions are 16-bit in the message, as the system gives them.
        ::SendMessageA(native(bar), message, keys, MAKELPARAM(WORD(short(x)), WORD(short(bar.height() / 2))));
    }

    NoAssets assets;  // the windows go without their skin
    win32::Win32WindowSystem system{assets, nullptr};
};

}  // namespace

YY_COMPONENTS_CONTRACT(Win32, [] { return std::make_unique<Win32Target>(); });

}  // namespace yy::contract
