#pragma once
// Label: a colour swatch or a picture strip, painted by its window with the
// TransLabels in their stacking order. A press on it drags the window; the
// second press of a double-click is its double-click event.
#include <windows.h>

#include "platform/components.h"

namespace yy::win32 {

class Win32Window;

class Win32Label final : public Label {
public:
    Win32Label(const ControlSpec& spec, Win32Window& window);
    ~Win32Label() override;
    void paint(HDC dc) const;

private:
    HBITMAP picture_ = nullptr;
    mutable HBRUSH pattern_ = nullptr;  // the picture's, made at its first paint
};

}  // namespace yy::win32
