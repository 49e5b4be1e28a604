#pragma once
// What the controls that are child windows share (EditBox, SuperBar,
// ListView): a native child window made after its object, placed, stacked
// and reached by Tab as the form says, whose procedure reaches its control.
#include <windows.h>

#include "backends/win32/win32_fonts.h"
#include "backends/win32/win32_window.h"
#include "platform/components.h"

namespace yy::win32 {

inline HINSTANCE instance() { return ::GetModuleHandleA(nullptr); }

// A window class of the program's own, double-clicks included, with any
// further class styles.
void registerClass(const char* name, WNDPROC proc, HCURSOR cursor = ::LoadCursor(nullptr, IDC_ARROW),
                   UINT style = 0);

// A control whose native child window is made after its object: those the
// window shows are made just before it shows, the list (whose library is
// a good part of a start under Wine) and the folded panel's controls
// right after it first shows. Until then the object keeps what it is given.
class LateChild {
public:
    virtual ~LateChild() = default;
    // Makes the native control, stacked (and reached by Tab) right after
    // `after`; returns it (null where it cannot be made).
    virtual HWND createAfter(HWND after) = 0;
    // The native control; null until it is made.
    virtual HWND hwnd() const = 0;
};

// A child window of our own class whose procedure reaches its control.
template <class Base>
class ChildControl : public Base, public LateChild {
public:
    ChildControl(const ControlSpec& spec, Win32Window& window) : Base(spec), window_(window) {}
    ~ChildControl() override {
        if (hwnd_ && ::IsWindow(hwnd_)) ::DestroyWindow(hwnd_);
    }
    HWND hwnd() const final { return hwnd_; }
    HWND createAfter(HWND after) final {
        if (hwnd_ || !make()) return hwnd_;
        ::SetWindowPos(hwnd_, after ? after : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        return hwnd_;
    }

protected:
    // The native control with what the object holds; false where it could
    // not be made.
    virtual bool make() = 0;
    void create(const char* className, DWORD style, DWORD exStyle = 0) {
        const ControlSpec& s = this->spec();
        hwnd_ = ::CreateWindowExA(exStyle, className, "",
                                  WS_CHILD | (s.visible ? WS_VISIBLE : 0) | (s.tabStop ? WS_TABSTOP : 0) | style,
                                  s.place.left, s.place.top, s.place.width, s.place.height, window_.hwnd(),
                                  nullptr, instance(), nullptr);
        ::SetWindowLongPtrA(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        ::SendMessageA(hwnd_, WM_SETFONT, WPARAM(fontFor(s.font)), FALSE);
    }
    void geometryChanged() override {
        if (hwnd_)
            ::SetWindowPos(hwnd_, nullptr, this->left(), this->top(), this->width(), this->height(),
                           SWP_NOZORDER | SWP_NOACTIVATE);
    }
    template <class Self>
    static Self* of(HWND hwnd) {
        return reinterpret_cast<Self*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    }

    Win32Window& window_;
    HWND hwnd_ = nullptr;
};

}  // namespace yy::win32
