#pragma once
// A text as it lands on any background, learned once from the system's own
// drawing of it, so that a text which moves over a picture (the about
// window's scrolling credits) costs no glyph drawing per frame.
//
// The system blends a text into what lies beneath pixel by pixel: a pixel's
// new value, channel by channel, depends only on its old value in that
// channel and on the glyphs' coverage there, and the glyphs land on whole
// pixels, so a moved text covers the same pixels the same way. The stamp
// learns that from the system: the text drawn on black and on white tells,
// per pixel and channel, which of the few blends the system used there
// (the pair of results names it); further drawings on backgrounds that
// give each blend every value of a channel in turn give its whole table.
// Where a sample contradicts what is known (the drawing is not such a
// function, or two blends share their pair), or a blend has too few pixels
// to be learned in a few drawings, there is no stamp and the text is drawn
// with glyphs as before.
#include <windows.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace yy::win32 {

// A 32-bit picture whose pixels can be written (a DIB section), top row
// first, and the part of it that may be drawn on.
struct Canvas {
    DWORD* bits;
    int width, height;
    std::vector<RECT> clip;  // disjoint rectangles, inside the picture
};

class TextStamp {
public:
    // Learns what `draw` (which draws the text in a DC, its place at the
    // DC's origin) does to each pixel of its `width` x `height` place.
    static std::optional<TextStamp> learn(int width, int height, const std::function<void(HDC)>& draw);

    // Blends the text into `canvas` with its place's corner at `at`, within
    // the canvas's clip: the same pixels the system's drawing gives there.
    void apply(const Canvas& canvas, POINT at) const;
    // The same for a text that has just moved up by one row to `at`, on a
    // canvas that shows it where it was: only the pixels whose blend the
    // move changes are made again, each from `beneath` (the pixels under
    // the text, laid out as the canvas's).
    void applyStep(const Canvas& canvas, POINT at, const DWORD* beneath) const;

private:
    struct Touch {
        std::uint16_t x;
        std::array<std::uint8_t, 3> blend;  // per channel (blue, green, red); 0 leaves it alone
    };
    int width_ = 0, height_ = 0;
    std::vector<std::uint32_t> rows_;  // each row's first touch, and the end
    std::vector<Touch> touches_;
    // Per row, one more than the text has (the row the text leaves below
    // it): the pixels whose blend differs from the one of the row above.
    std::vector<std::uint32_t> stepRows_;
    std::vector<Touch> steps_;
    std::vector<std::array<std::uint8_t, 256>> blends_;  // the first one leaves a channel as it is
};

}  // namespace yy::win32
