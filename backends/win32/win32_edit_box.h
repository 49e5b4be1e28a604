#pragma once
// EditBox: a borderless one-line edit child in the form's colours. What may
// be typed is the control's own rule; losing the focus shows the text the
// control normalised.
#include <windows.h>

#include "backends/win32/win32_child_control.h"

namespace yy::win32 {

class Win32EditBox final : public ChildControl<EditBox> {
public:
    Win32EditBox(const ControlSpec& spec, Win32Window& window);
    ~Win32EditBox() override;

    // From the window: the box's text changed.
    void edited();
    // From the window: the brush and colours the box is drawn in.
    LRESULT colours(HDC dc);

protected:
    bool make() override;
    void textChanged() override;

private:
    static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    WNDPROC previous_ = nullptr;
    HBRUSH brush_ = nullptr;
    bool setting_ = false;
};

}  // namespace yy::win32
