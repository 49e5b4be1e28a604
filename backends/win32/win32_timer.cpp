#include "backends/win32/win32_timer.h"

#include "backends/win32/win32_window.h"

namespace yy::win32 {

Win32Timer::Win32Timer(const ControlSpec& spec, Win32Window& window, UINT_PTR id)
    : Timer(spec), window_(window), id_(id) {}

void Win32Timer::startTicking(int ms) { ::SetTimer(window_.hwnd(), id_, UINT(ms), nullptr); }

void Win32Timer::stopTicking() {
    if (window_.hwnd()) ::KillTimer(window_.hwnd(), id_);
}

}  // namespace yy::win32
