/*
 * Window procedure, class registration and painting for the SuperBar slider. The procedure turns
 * mouse and arrow-key messages into the kind's userPress, userDrag, userRelease and userKey, and
 * WM_PAINT into a double-buffered draw of track and thumb. barChanged repaints at once and then
 * reports the new value to the window.
 */
#include "backends/win32/win32_super_bar.h"

#include <algorithm>
#include <optional>

#include "backends/win32/win32_accessible.h"
#include "backends/win32/win32_assets.h"

namespace yy::win32 {

namespace {

constexpr char kBarClass[] = "YYBar";

// Only these eight keys move the bar; any other key gives nullopt and goes on to DefWindowProcA.
std::optional<Key> barKey(WPARAM key) {
    switch (key) {
    case VK_LEFT: return Key::Left;
    case VK_RIGHT: return Key::Right;
    case VK_UP: return Key::Up;
    case VK_DOWN: return Key::Down;
    case VK_PRIOR: return Key::PageUp;
    case VK_NEXT: return Key::PageDown;
    case VK_HOME: return Key::Home;
    case VK_END: return Key::End;
    default: return std::nullopt;
    }
}

}  // namespace

Win32SuperBar::Win32SuperBar(const ControlSpec& spec, Win32Window& window) : ChildControl(spec, window) {}

LRESULT CALLBACK Win32SuperBar::procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // When no bar object is found for hwnd, every message goes straight to DefWindowProcA.
    Win32SuperBar* self = of<Win32SuperBar>(hwnd);
    if (self) {
        // Signed 16-bit x from the message, so a captured drag left of the bar gives a negative
        // value rather than a large positive one.
        const int x = short(LOWORD(lParam));
        switch (message) {
        case WM_PAINT:
            self->paint(hwnd);
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:  // a quick second press is a press too
            // A bar with a Tab place takes the focus when pressed, as the
            // system's own controls do.
            if (self->spec().tabStop) ::SetFocus(hwnd);
            ::SetCapture(hwnd);
            self->userPress(x);
            return 0;
        case WM_MOUSEMOVE:
            if (wParam & MK_LBUTTON) self->userDrag(x);
            return 0;
        case WM_LBUTTONUP:
            self->userRelease();
            ::ReleaseCapture();
            return 0;
        case WM_CAPTURECHANGED:  // released, here or by another window
            // ReleaseCapture in WM_LBUTTONUP also sends this message, so one press can reach
            // userRelease twice; a capture lost to another window alone also ends the drag.
            self->userRelease();
            return 0;
        case WM_KEYDOWN:
            if (std::optional<Key> key = barKey(wParam)) {
                self->userKey(*key);
                return 0;
            }
            break;  // Esc and Tab are the message loop's
        case WM_GETOBJECT:
            if (LRESULT answer = answerGetObject(self->window_, self, wParam, lParam)) return answer;
            break;
        }
    }
    return ::DefWindowProcA(hwnd, message, wParam, lParam);
}

bool Win32SuperBar::make() {
    // The class is registered once per process, by the first bar made.
    static bool registered = false;
    if (!registered) {
        registerClass(kBarClass, &Win32SuperBar::procedure);
        registered = true;
    }
    create(kBarClass, 0);
    return hwnd_ != nullptr;
}

void Win32SuperBar::barChanged() {
    // The repaint is forced synchronously so the thumb has moved before valueChanged runs; a
    // hidden or unmade bar skips it but still reports.
    if (hwnd_ && ::IsWindowVisible(hwnd_)) {
        ::InvalidateRect(hwnd_, nullptr, FALSE);
        ::UpdateWindow(hwnd_);
    }
    valueChanged(window_, *this);
}

void Win32SuperBar::paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC target = ::BeginPaint(hwnd, &ps);
    RECT r{0, 0, width(), height()};
    HDC dc = ::CreateCompatibleDC(target);
    // At least 1 x 1, so a bar of zero size still gets a bitmap.
    HBITMAP buffer = ::CreateCompatibleBitmap(target, std::max(1, width()), std::max(1, height()));
    HGDIOBJ old = ::SelectObject(dc, buffer);
    // The skin under the bar is the track when the spec asks for it and drawSkin succeeds;
    // otherwise a button-face fill with a 4-pixel groove across the middle.
    if (!spec().trackFromSkin || !window_.drawSkin(dc, r, left(), top())) {
        ::FillRect(dc, &r, ::GetSysColorBrush(COLOR_BTNFACE));
        RECT groove{0, height() / 2 - 2, width(), height() / 2 + 2};
        HBRUSH g = ::CreateSolidBrush(RGB(214, 210, 222));
        ::FillRect(dc, &groove, g);
        ::DeleteObject(g);
    }
    const Rect thumb = thumbRect();
    RECT t{thumb.left, thumb.top, thumb.left + thumb.width, thumb.top + thumb.height};
    HBRUSH pale = ::CreateSolidBrush(RGB(246, 244, 252));
    HBRUSH edge = ::CreateSolidBrush(RGB(176, 168, 196));
    HBRUSH lavender = ::CreateSolidBrush(RGB(181, 160, 230));
    ::FillRect(dc, &t, pale);
    ::FrameRect(dc, &t, edge);
    RECT mark = t;
    // A VolumeSquare thumb gets a 3-pixel-high horizontal mark inset 3 pixels at each end; any
    // other thumb gets a 3-pixel-wide vertical one.
    if (spec().thumb == BarThumb::VolumeSquare) {
        int cy = (t.top + t.bottom) / 2;
        mark = {t.left + 3, cy - 1, t.right - 3, cy + 2};
    } else {
        int cx = (t.left + t.right) / 2;
        mark = {cx - 1, t.top + 3, cx + 2, t.bottom - 3};
    }
    ::FillRect(dc, &mark, lavender);
    ::DeleteObject(pale);
    ::DeleteObject(edge);
    ::DeleteObject(lavender);
    ::BitBlt(target, 0, 0, width(), height(), dc, 0, 0, SRCCOPY);
    ::SelectObject(dc, old);
    ::DeleteObject(buffer);
    ::DeleteDC(dc);
    ::EndPaint(hwnd, &ps);
}

}  // namespace yy::win32
