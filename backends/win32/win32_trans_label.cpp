#include "backends/win32/win32_trans_label.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

#include "backends/win32/win32_accessible.h"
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
    // Its columns: from the reference point over the advances, where the
    // text runs from it to the right; else all of the label's.
    line.left = std::numeric_limits<int>::min() / 2;
    line.right = std::numeric_limits<int>::max() / 2;
    if ((t.align & (TA_CENTER | TA_RIGHT)) == 0 && !line.advances.empty()) {
        line.left = line.at.x;
        line.right = line.at.x;
        for (INT a : line.advances) line.right += std::max(0, int(a));
    }
    const RECTL& covered = call->rclBounds;
    if (covered.right >= covered.left && covered.bottom >= covered.top) {
        line.top = std::min(line.top, int(covered.top));
        line.bottom = std::max(line.bottom, int(covered.bottom) + 1);
        line.left = std::min(line.left, int(covered.left));
        line.right = std::max(line.right, int(covered.right) + 1);
    }
    t.lines.push_back(std::move(line));
    return 1;
}

}  // namespace

Win32TransLabel::Win32TransLabel(const ControlSpec& spec, Win32Window& window)
    : TransLabel(spec), window_(window), shown_(rectOf(*this)), wide_(wideFromText(text())) {}

void Win32TransLabel::repaint() {
    std::wstring now = wideFromText(text());
    const bool changed = now != wide_;
    wide_ = std::move(now);
    lines_.reset();
    stamp_.reset();
    stampTried_ = false;
    window_.repaintNow(rectOf(*this));
    if (changed) textShown(window_, *this);
}

void Win32TransLabel::geometryChanged() {
    const RECT now = rectOf(*this);
    moved_ = true;
    if (now.right - now.left != shown_.right - shown_.left || now.bottom - now.top != shown_.bottom - shown_.top) {
        stamp_.reset();
        stampTried_ = false;
    }
    // Each line's box where it was and where it is (one box for both when
    // they meet, as they do for a step of a pixel), on the face.
    std::vector<RECT> boxes;
    const RECT face{0, 0, window_.width(), window_.height()};
    RECT bounds{};
    auto add = [&](const RECT& place, int top, int bottom, const Line& line) {
        RECT box{std::max(place.left, place.left + line.left), top, std::min(place.right, place.left + line.right),
                 bottom};
        if (!::IntersectRect(&box, &box, &face)) return;
        boxes.push_back(box);
        ::UnionRect(&bounds, &bounds, &box);
    };
    for (const Line& line : lines()) {
        const int was = shown_.top + line.top, is = now.top + line.top, height = line.bottom - line.top;
        if (shown_.left == now.left && std::abs(was - is) <= height) {
            add(now, std::min(was, is), std::max(was, is) + height, line);
        } else {
            add(shown_, was, was + height, line);
            add(now, is, is + height, line);
        }
    }
    const bool stepUp = now.left == shown_.left && now.top == shown_.top - 1;
    shown_ = now;
    // One region made of all the boxes at once (a region made and joined
    // per box costs more than blending a line).
    std::vector<char> data(sizeof(RGNDATAHEADER) + boxes.size() * sizeof(RECT));
    auto* region = reinterpret_cast<RGNDATA*>(data.data());
    region->rdh = {sizeof(RGNDATAHEADER), RDH_RECTANGLES, DWORD(boxes.size()), DWORD(boxes.size() * sizeof(RECT)),
                   bounds};
    if (!boxes.empty()) std::memcpy(region->Buffer, boxes.data(), boxes.size() * sizeof(RECT));
    HRGN rows = ::ExtCreateRegion(nullptr, DWORD(data.size()), region);
    if (!rows) return;
    window_.repaintInSight(rows, *this, stepUp);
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

void Win32TransLabel::paint(HDC dc, const RECT& part, const Canvas* canvas) const {
    if (wide_.empty()) return;
    if (canvas && moved_) {
        if (const TextStamp* s = stamp()) {
            ::GdiFlush();  // what GDI drew beneath is in the pixels
            s->apply(*canvas, {left(), top()});
            return;
        }
    }
    draw(dc, {left(), top()}, part.top, part.bottom);
}

bool Win32TransLabel::paintStep(const Canvas& canvas, const DWORD* beneath) const {
    if (wide_.empty() || !moved_ || !stamp_) return false;
    ::GdiFlush();
    stamp_->applyStep(canvas, {left(), top()}, beneath);
    return true;
}

void Win32TransLabel::draw(HDC dc, POINT at, int fromY, int toY) const {
    ::SetTextColor(dc, colourRef(colour()));
    // The font stays selected in the window's picture for the next paint
    // (the fonts live as long as the program): under Wine each selection
    // of a font asks for the display's font settings afresh, reading the
    // user's X resource files from disk, several times a frame.
    HFONT font = fontFor(spec().font);
    if (::GetCurrentObject(dc, OBJ_FONT) != font) ::SelectObject(dc, font);
    for (const Line& line : lines()) {
        if (at.y + line.bottom <= fromY || at.y + line.top >= toY) continue;
        RECT clip = line.clip;
        ::OffsetRect(&clip, at.x, at.y);
        if (::GetTextAlign(dc) != line.align) ::SetTextAlign(dc, line.align);
        ::ExtTextOutW(dc, at.x + line.at.x, at.y + line.at.y, line.options, &clip, line.text.c_str(),
                      UINT(line.text.size()), line.advances.empty() ? nullptr : line.advances.data());
    }
}

const TextStamp* Win32TransLabel::stamp() const {
    if (!stampTried_) {
        stampTried_ = true;
        // Only a text kept within its place fits the stamp's picture.
        const RECT place{0, 0, width(), height()};
        const bool within = std::ranges::all_of(lines(), [&](const Line& line) {
            RECT outside;
            return (line.options & ETO_CLIPPED) && !::SubtractRect(&outside, &line.clip, &place);
        });
        if (within)
            stamp_ = TextStamp::learn(width(), height(), [this](HDC dc) {
                ::SetBkMode(dc, TRANSPARENT);
                draw(dc, {0, 0}, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
            });
    }
    return stamp_ ? &*stamp_ : nullptr;
}

}  // namespace yy::win32
