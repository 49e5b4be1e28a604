#pragma once
// SuperBar: a horizontal slider, a child window of the program's own class.
// Its track is the piece of the window's skin lying under it (or a plain
// groove), so only the thumb shows where it is; a click moves the thumb to
// the pointer and a drag follows it.
#include <windows.h>

#include "backends/win32/win32_child_control.h"

namespace yy::win32 {

class Win32SuperBar final : public ChildControl<SuperBar> {
public:
    Win32SuperBar(const ControlSpec& spec, Win32Window& window);

protected:
    bool make() override;
    void barChanged() override;

private:
    static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    SIZE thumbSize() const;
    // The thumb's rectangle for the current position, in the bar.
    RECT thumbRect() const;
    // The position whose thumb starts at x.
    int positionAt(int thumbLeft) const;
    void paint(HWND hwnd);

    int grab_ = 0;
};

}  // namespace yy::win32
