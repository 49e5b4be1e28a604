#include "backends/win32/win32_trans_label.h"

#include "backends/win32/win32_accessible.h"
#include "backends/win32/win32_fonts.h"
#include "backends/win32/win32_text.h"
#include "backends/win32/win32_window.h"

namespace yy::win32 {

Win32TransLabel::Win32TransLabel(const ControlSpec& spec, Win32Window& window)
    : TransLabel(spec), window_(window), shown_(rectOf(*this)), wide_(wideFromText(text())) {}

void Win32TransLabel::repaint() {
    std::wstring now = wideFromText(text());
    const bool changed = now != wide_;
    wide_ = std::move(now);
    window_.repaintNow(rectOf(*this));
    if (changed) textShown(window_, *this);
}

void Win32TransLabel::geometryChanged() {
    RECT now = rectOf(*this), both;
    ::UnionRect(&both, &shown_, &now);
    shown_ = now;
    window_.invalidate(both);
}

void Win32TransLabel::paint(HDC dc) const {
    if (wide_.empty()) return;
    RECT r = rectOf(*this);
    ::SetTextColor(dc, colourRef(colour()));
    HGDIOBJ oldFont = ::SelectObject(dc, fontFor(spec().font));
    UINT format = DT_LEFT | DT_TOP | DT_NOPREFIX | (spec().wrap ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER);
    ::DrawTextW(dc, wide_.c_str(), int(wide_.size()), &r, format);
    ::SelectObject(dc, oldFont);
}

}  // namespace yy::win32
