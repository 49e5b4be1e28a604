#pragma once
// TransLabel: only its text is drawn, by its window over whatever lies
// beneath; the whole place is a click area that reports presses (on the
// way down) and pointer moves.
#include <windows.h>

#include <string>

#include "platform/components.h"

namespace yy::win32 {

class Win32Window;

class Win32TransLabel final : public TransLabel {
public:
    Win32TransLabel(const ControlSpec& spec, Win32Window& window);
    // The text in its colour and font (nothing for an empty text).
    void paint(HDC dc) const;

protected:
    void repaint() override;
    // A moved label (the scrolling credits) is drawn at the next paint:
    // where it was and where it is now.
    void geometryChanged() override;

private:
    Win32Window& window_;
    RECT shown_;
    std::wstring wide_;  // the text as drawn (wide: any character shows)
};

}  // namespace yy::win32
