#include "backends/win32/win32_trans_label.h"

#include "backends/win32/win32_accessible.h"
#include "backends/win32/win32_fonts.h"
#include "backends/win32/win32_window.h"

namespace yy::win32 {

Win32TransLabel::Win32TransLabel(const ControlSpec& spec, Win32Window& window)
    : TransLabel(spec), window_(window), shown_(rectOf(*this)), shownText_(text()) {}

void Win32TransLabel::repaint() {
    window_.repaintNow(rectOf(*this));
    if (text() == shownText_) return;
    shownText_ = text();
    textShown(window_, *this);
}

void Win32TransLabel::geometryChanged() {
    RECT now = rectOf(*this), both;
    ::UnionRect(&both, &shown_, &now);
    shown_ = now;
    window_.invalidate(both);
}

void Win32TransLabel::paint(HDC dc) const {
    if (text().empty()) return;
    RECT r = rectOf(*this);
    ::SetTextColor(dc, colourRef(colour()));
    HGDIOBJ oldFont = ::SelectObject(dc, fontFor(spec().font));
    UINT format = DT_LEFT | DT_TOP | DT_NOPREFIX | (spec().wrap ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER);
    ::DrawTextA(dc, text().c_str(), int(text().size()), &r, format);
    ::SelectObject(dc, oldFont);
}

}  // namespace yy::win32
