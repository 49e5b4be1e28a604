#pragma once
// SuperBar: a horizontal slider, a child window of the program's own class.
// Its track is the piece of the window's skin lying under it (or a plain
// groove), so only the thumb shows where it is. The pointer and the keys
// go to the kind's rules (platform/components.h).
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
    void paint(HWND hwnd);
};

}  // namespace yy::win32
