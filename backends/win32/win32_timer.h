#pragma once
// Timer: a timer of its window (WM_TIMER with the timer's own id); the
// window's timers end with the window.
#include <windows.h>

#include "platform/components.h"

namespace yy::win32 {

class Win32Window;

class Win32Timer final : public Timer {
public:
    Win32Timer(const ControlSpec& spec, Win32Window& window, UINT_PTR id);
    UINT_PTR id() const { return id_; }

protected:
    void startTicking(int ms) override;
    void stopTicking() override;

private:
    Win32Window& window_;
    UINT_PTR id_;
};

}  // namespace yy::win32
