#include "backends/win32/win32_trans_label.h"

#include <algorithm>

#include "backends/win32/win32_fonts.h"
#include "backends/win32/win32_text.h"
#include "backends/win32/win32_window.h"

namespace yy::win32 {

namespace {

// What the layout's metafile holds, taken line by line.
struct Taking {
    std::vector<Win32TransLabel::Line>& lines;
    UINT align;
    TEXTMETRICW metrics;
};

int CALLBACK take(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM data) {
    auto& t = *reinterpret_cast<Taking*>(data);
    if (record->iType == EMR_SETTEXTALIGN) {
        t.align = reinterpret_cast<const EMRSETTEXTALIGN*>(record)->iMode;
        return 1;
    }
    if (record->iType != EMR_EXTTEXTOUTW) return 1;
    const auto* call = reinterpret_cast<const EMREXTTEXTOUTW*>(record);
    const auto* bytes = reinterpret_cast<const BYTE*>(record);
    const EMRTEXT& text = call->emrtext;
    if (text.nChars == 0) return 1;
    Win32TransLabel::Line line;
    line.at = {text.ptlReference.x, text.ptlReference.y};
    line.options = text.fOptions;
    line.clip = {text.rcl.left, text.rcl.top, text.rcl.right, text.rcl.bottom};
    line.align = t.align;
    line.text.assign(reinterpret_cast<const WCHAR*>(bytes + text.offString), text.nChars);
    if (text.offDx) {
        const auto* dx = reinterpret_cast<const INT*>(bytes + text.offDx);
        line.advances.assign(dx, dx + text.nChars);
    }
    // The rows of the line's cell, from its top (the reference point, or
    // the baseline less the ascent, or the bottom less the height), and
    // those the recorder found its glyphs to cover.
    const int height = int(t.metrics.tmHeight);
    line.top = (t.align & TA_BASELINE) == TA_BASELINE ? line.at.y - int(t.metrics.tmAscent)
               : (t.align & TA_BOTTOM) == TA_BOTTOM   ? line.at.y - height
                                                      : line.at.y;
    line.bottom = line.top + height;
    const RECTL& covered = call->rclBounds;
    if (covered.right >= covered.left && covered.bottom >= covered.top) {
        line.top = std::min(line.top, int(covered.top));
        line.bottom = std::max(line.bottom, int(covered.bottom) + 1);
    }
    t.lines.push_back(std::move(line));
    return 1;
}

}  // namespace

Win32TransLabel::Win32TransLabel(const ControlSpec& spec, Win32Window& window)
    : TransLabel(spec), window_(window), shown_(rectOf(*this)), wide_(wideFromText(text())) {}

void Win32TransLabel::repaint() {
    wide_ = wideFromText(text());
    lines_.reset();
    window_.repaintNow(rectOf(*this));
}

void Win32TransLabel::geometryChanged() {
    const RECT now = rectOf(*this);
    // The rows of each line where it was and where it is.
    HRGN rows = ::CreateRectRgn(0, 0, 0, 0);
    const int faceHeight = window_.height();
    for (const Line& line : lines()) {
        for (const RECT& place : {shown_, now}) {
            if (place.top + line.bottom <= 0 || place.top + line.top >= faceHeight) continue;
            HRGN box = ::CreateRectRgn(place.left, place.top + line.top, place.right, place.top + line.bottom);
            ::CombineRgn(rows, rows, box, RGN_OR);
            ::DeleteObject(box);
        }
    }
    shown_ = now;
    window_.repaintInSight(rows, *this);
    ::DeleteObject(rows);
}

const std::vector<Win32TransLabel::Line>& Win32TransLabel::lines() const {
    if (lines_) return *lines_;
    lines_.emplace();
    if (wide_.empty()) return *lines_;
    // The layout, drawn into a metafile in the label's own coordinates.
    HDC screen = ::GetDC(nullptr);
    HDC record = ::CreateEnhMetaFileW(screen, nullptr, nullptr, nullptr);
    ::ReleaseDC(nullptr, screen);
    if (!record) return *lines_;
    HFONT font = fontFor(spec().font);
    ::SelectObject(record, font);
    ::SetBkMode(record, TRANSPARENT);
    RECT place{0, 0, width(), height()};
    const UINT format = DT_LEFT | DT_TOP | DT_NOPREFIX | (spec().wrap ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER);
    ::DrawTextW(record, wide_.c_str(), int(wide_.size()), &place, format);
    HENHMETAFILE layout = ::CloseEnhMetaFile(record);
    if (!layout) return *lines_;

    Taking taking{*lines_, TA_LEFT | TA_TOP, {}};
    HDC measure = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(measure, font);
    ::GetTextMetricsW(measure, &taking.metrics);
    ::SelectObject(measure, old);
    ::DeleteDC(measure);
    ::EnumEnhMetaFile(nullptr, layout, take, &taking, nullptr);
    ::DeleteEnhMetaFile(layout);
    return *lines_;
}

void Win32TransLabel::paint(HDC dc, const RECT& part) const {
    if (wide_.empty()) return;
    ::SetTextColor(dc, colourRef(colour()));
    HGDIOBJ oldFont = ::SelectObject(dc, fontFor(spec().font));
    const UINT oldAlign = ::GetTextAlign(dc);
    for (const Line& line : lines()) {
        if (top() + line.bottom <= part.top || top() + line.top >= part.bottom) continue;
        RECT clip = line.clip;
        ::OffsetRect(&clip, left(), top());
        ::SetTextAlign(dc, line.align);
        ::ExtTextOutW(dc, left() + line.at.x, top() + line.at.y, line.options, &clip, line.text.c_str(),
                      UINT(line.text.size()), line.advances.empty() ? nullptr : line.advances.data());
    }
    ::SetTextAlign(dc, oldAlign);
    ::SelectObject(dc, oldFont);
}

}  // namespace yy::win32
