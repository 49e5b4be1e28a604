#pragma once
// TransLabel: only its text is drawn, by its window over whatever lies
// beneath; the whole place is a click area that reports presses (on the
// way down) and pointer moves.
//
// The text is laid out once: the system's own layout of it in the label's
// place (DrawTextW, word-wrapped or one line) is recorded in a metafile,
// and the calls it made, one per line, are kept. A paint makes again only
// the calls of the lines in the part painted, so a label that moves (the
// about window's credits scroll 100 times a second) lays out nothing and
// draws a few lines: the same calls, so the same pixels, as laying it out
// and drawing it whole. A move repaints only the rows where a line was or
// now is, and of those only what the opaque controls above leave in sight.
// A label that moves learns, at its first paint after a move, how its text
// lands on any background (TextStamp), and from then on blends that into
// the window's picture: the same pixels, and no glyphs drawn per frame.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "backends/win32/win32_text_stamp.h"
#include "platform/components.h"

namespace yy::win32 {

class Win32Window;

class Win32TransLabel final : public TransLabel {
public:
    Win32TransLabel(const ControlSpec& spec, Win32Window& window);
    // The text in its colour and font, the lines that meet `part` (client
    // coordinates; nothing for an empty text). A label that has moved
    // blends its text into `canvas`, the pixels of `dc`'s picture, where
    // one is given (see TextStamp): the same pixels, without glyphs.
    void paint(HDC dc, const RECT& part, const Canvas* canvas = nullptr) const;

    // One line as the layout drew it: an ExtTextOutW call, in the label's
    // coordinates, with the rows and columns its glyphs may cover.
    struct Line {
        POINT at;
        UINT options;
        RECT clip;
        UINT align;
        int top, bottom;
        int left, right;
        std::wstring text;  // characters, or glyph indices with ETO_GLYPH_INDEX
        std::vector<INT> advances;
    };

    // After a move up by one row, on a canvas that shows the frame before
    // it: blends in only what the move changed, from `beneath` (the face
    // under the label, laid out as the canvas); false where it cannot.
    bool paintStep(const Canvas& canvas, const DWORD* beneath) const;
    // Whether its moves blend a learned stamp rather than draw glyphs.
    bool stamped() const { return stamp_.has_value(); }

protected:
    void repaint() override;
    // A moved label (the scrolling credits) is drawn again where its lines
    // were and where they are now.
    void geometryChanged() override;

private:
    const std::vector<Line>& lines() const;
    // The lines that meet the rows fromY..toY, the label's corner at `at`.
    void draw(HDC dc, POINT at, int fromY, int toY) const;
    // Learned at the first paint after a move (none where it cannot be).
    const TextStamp* stamp() const;

    Win32Window& window_;
    RECT shown_;
    std::wstring wide_;  // the text as drawn (wide: any character shows)
    mutable std::optional<std::vector<Line>> lines_;
    bool moved_ = false;
    mutable std::optional<TextStamp> stamp_;
    mutable bool stampTried_ = false;
};

}  // namespace yy::win32
