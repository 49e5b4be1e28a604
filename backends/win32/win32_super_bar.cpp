#include "backends/win32/win32_super_bar.h"

#include <algorithm>
#include <cmath>

#include "backends/win32/win32_accessible.h"
#include "backends/win32/win32_assets.h"

namespace yy::win32 {

namespace {
constexpr char kBarClass[] = "YYBar";
}  // namespace

Win32SuperBar::Win32SuperBar(const ControlSpec& spec, Win32Window& window) : ChildControl(spec, window) {}

LRESULT CALLBACK Win32SuperBar::procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Win32SuperBar* self = of<Win32SuperBar>(hwnd);
    if (self) {
        int x = short(LOWORD(lParam));
        switch (message) {
        case WM_PAINT:
            self->paint(hwnd);
            return 0;
        case WM_LBUTTONDOWN: {
            RECT thumb = self->thumbRect();
            self->grab_ = x >= thumb.left && x < thumb.right ? x - thumb.left : (thumb.right - thumb.left) / 2;
            ::SetCapture(hwnd);
            self->setPosition(self->positionAt(x - self->grab_));
            return 0;
        }
        case WM_MOUSEMOVE:
            if (::GetCapture() == hwnd && (wParam & MK_LBUTTON)) self->setPosition(self->positionAt(x - self->grab_));
            return 0;
        case WM_LBUTTONUP:
            ::ReleaseCapture();
            return 0;
        case WM_GETOBJECT:
            if (LRESULT answer = answerGetObject(self->window_, self, wParam, lParam)) return answer;
            break;
        }
    }
    return ::DefWindowProcA(hwnd, message, wParam, lParam);
}

bool Win32SuperBar::make() {
    static bool registered = false;
    if (!registered) {
        registerClass(kBarClass, &Win32SuperBar::procedure);
        registered = true;
    }
    create(kBarClass, 0);
    return hwnd_ != nullptr;
}

void Win32SuperBar::barChanged() {
    if (hwnd_ && ::IsWindowVisible(hwnd_)) {
        ::InvalidateRect(hwnd_, nullptr, FALSE);
        ::UpdateWindow(hwnd_);
    }
    valueChanged(window_, *this);
}

SIZE Win32SuperBar::thumbSize() const {
    switch (spec().thumb) {
    case BarThumb::ProgressSquare: return {16, 14};
    case BarThumb::VolumeSquare: return {14, 14};
    case BarThumb::Default: break;
    }
    return {10, std::max(4, height())};
}

RECT Win32SuperBar::thumbRect() const {
    SIZE size = thumbSize();
    int travel = std::max(0, width() - int(size.cx));
    long long span = (long long)maximum() - minimum();
    int x = span > 0 ? int(std::llround(double(position() - minimum()) * travel / double(span))) : 0;
    int y = (height() - size.cy) / 2;
    return {x, y, x + size.cx, y + size.cy};
}

int Win32SuperBar::positionAt(int thumbLeft) const {
    int travel = std::max(0, width() - int(thumbSize().cx));
    if (travel == 0) return minimum();
    int x = std::clamp(thumbLeft, 0, travel);
    return int(minimum() + std::llround(double(x) * double((long long)maximum() - minimum()) / travel));
}

void Win32SuperBar::paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC target = ::BeginPaint(hwnd, &ps);
    RECT r{0, 0, width(), height()};
    HDC dc = ::CreateCompatibleDC(target);
    HBITMAP buffer = ::CreateCompatibleBitmap(target, std::max(1, width()), std::max(1, height()));
    HGDIOBJ old = ::SelectObject(dc, buffer);
    if (spec().trackFromSkin && window_.skin()) {
        tile(dc, window_.skin(), r, left(), top());
    } else {
        ::FillRect(dc, &r, ::GetSysColorBrush(COLOR_BTNFACE));
        RECT groove{0, height() / 2 - 2, width(), height() / 2 + 2};
        HBRUSH g = ::CreateSolidBrush(RGB(214, 210, 222));
        ::FillRect(dc, &groove, g);
        ::DeleteObject(g);
    }
    RECT t = thumbRect();
    HBRUSH pale = ::CreateSolidBrush(RGB(246, 244, 252));
    HBRUSH edge = ::CreateSolidBrush(RGB(176, 168, 196));
    HBRUSH lavender = ::CreateSolidBrush(RGB(181, 160, 230));
    ::FillRect(dc, &t, pale);
    ::FrameRect(dc, &t, edge);
    RECT mark = t;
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
