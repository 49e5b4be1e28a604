/*
 * Paints a label into its window's DC. A picture named in the spec is loaded from the assets at
 * construction and tiled through a pattern brush; otherwise the label's colour fills its
 * rectangle. An optional sunken edge is drawn over either.
 */
#include "backends/win32/win32_label.h"

#include "backends/win32/win32_assets.h"
#include "backends/win32/win32_fonts.h"
#include "backends/win32/win32_window.h"
#include "backends/win32/win32_window_system.h"

namespace yy::win32 {

Win32Label::Win32Label(const ControlSpec& spec, Win32Window& window) : Label(spec) {
    if (!spec.picture.empty()) picture_ = bitmapFromBytes(window.system().assets().bytes(spec.picture));
}

Win32Label::~Win32Label() {
    if (pattern_) ::DeleteObject(pattern_);
    if (picture_) ::DeleteObject(picture_);
}

void Win32Label::paint(HDC dc) const {
    RECT r = rectOf(*this);
    if (picture_) {
        // pattern_ is mutable, so the const paint can make the brush once and keep it until the
        // destructor.
        if (!pattern_) pattern_ = ::CreatePatternBrush(picture_);
        tile(dc, pattern_, r, -left(), -top());
    } else {
        HBRUSH brush = ::CreateSolidBrush(colourRef(colour()));
        ::FillRect(dc, &r, brush);
        ::DeleteObject(brush);
    }
    if (spec().sunkenEdge) ::DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
}

}  // namespace yy::win32
