// A text stamp learned from the system's drawing under Wine gives, on any
// background and wherever it is put, the very pixels the system's drawing
// gives there; a drawing that is not a blend of each pixel with what lies
// beneath is refused, so the text is drawn as before.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "about/about_window.h"
#include "backends/win32/win32_fonts.h"
#include "backends/win32/win32_text.h"
#include "backends/win32/win32_text_stamp.h"
#include "tests/win32/dib_picture.h"

namespace yy::win32 {
namespace {

using testing::difference;

// A picture whose every channel takes many values, each differently from
// its neighbours.
class Picture : public testing::DibPicture {
public:
    using DibPicture::DibPicture;
    void paintBackground() const {
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x)
                bits()[y * width() + x] = DWORD((x * 7 + y * 13) & 0xFF) | DWORD((x * 31 + y * 3) & 0xFF) << 8 |
                                          DWORD((x * 5 + y * 17 + (x * y) / 7) & 0xFF) << 16;
    }
};

const ControlSpec& creditsSpec() {
    static const WindowSpec form = AboutWindowForm("C:\\users\\someone\\Application Data\\柚柚音乐\\");
    for (const ControlSpec& c : form.controls)
        if (c.name == "透明标签1") return c;
    throw std::logic_error("no credits");
}

// The credits' text in a colour, word-wrapped in its place at (x, y).
void drawCredits(HDC dc, Colour colour, int x, int y) {
    const ControlSpec& spec = creditsSpec();
    const std::wstring wide = wideFromText(spec.text);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, colourRef(colour));
    ::SelectObject(dc, fontFor(spec.font));
    RECT place{x, y, x + spec.place.width, y + spec.place.height};
    ::DrawTextW(dc, wide.c_str(), int(wide.size()), &place, DT_LEFT | DT_TOP | DT_NOPREFIX | DT_WORDBREAK);
}

TEST(TextStamp, GivesTheSystemsPixelsOnAnyBackgroundWhereverItIsPut) {
    const ControlSpec& spec = creditsSpec();
    const int width = spec.place.width, height = spec.place.height;
    constexpr int kCanvasWidth = 300, kCanvasHeight = 600;
    struct Put {
        POINT at;
        std::vector<RECT> clip;
    };
    const std::vector<Put> puts = {
        {{30, 10}, {{0, 0, kCanvasWidth, kCanvasHeight}}},
        {{-5, -300}, {{0, 0, kCanvasWidth, kCanvasHeight}}},                 // beyond the top and the left
        {{60, 200}, {{0, 0, kCanvasWidth, kCanvasHeight}}},                  // beyond the right and the bottom
        {{30, -150}, {{0, 20, kCanvasWidth, 170}, {100, 300, 200, 420}}},  // two pieces, one cutting lines across
    };
    // The credits' light grey, and a colour whose channels differ.
    for (Colour colour : {creditsSpec().colour, Colour(65535), Colour(0x3366CC)}) {
        auto stamp = TextStamp::learn(width, height, [&](HDC dc) { drawCredits(dc, colour, 0, 0); });
        ASSERT_TRUE(stamp.has_value()) << "colour " << colour;
        for (const Put& put : puts) {
            Picture drawn(kCanvasWidth, kCanvasHeight), stamped(kCanvasWidth, kCanvasHeight);
            drawn.paintBackground();
            stamped.paintBackground();
            HRGN clip = ::CreateRectRgn(0, 0, 0, 0);
            for (const RECT& r : put.clip) {
                HRGN piece = ::CreateRectRgnIndirect(&r);
                ::CombineRgn(clip, clip, piece, RGN_OR);
                ::DeleteObject(piece);
            }
            ::SelectClipRgn(drawn.dc(), clip);
            ::DeleteObject(clip);
            drawCredits(drawn.dc(), colour, put.at.x, put.at.y);
            stamp->apply({stamped.bits(), kCanvasWidth, kCanvasHeight, put.clip}, put.at);
            EXPECT_EQ(difference(stamped.pixels(), drawn.pixels(), kCanvasWidth), "same")
                << "colour " << colour << " at " << put.at.x << "," << put.at.y;
        }
    }
}

TEST(TextStamp, RefusesADrawingThatIsNotABlendOfEachPixel) {
    // Each pixel takes its right-hand neighbour's value: on black and on
    // white nothing seems to change, on varied backgrounds everything does.
    EXPECT_FALSE(TextStamp::learn(64, 32, [](HDC dc) { ::BitBlt(dc, 0, 0, 63, 32, dc, 1, 0, SRCCOPY); }));
    // A blend met at too few pixels to learn all of it in a few drawings.
    EXPECT_FALSE(TextStamp::learn(64, 32, [](HDC dc) {
        ::SetPixel(dc, 5, 5, ::GetPixel(dc, 5, 5) == 0 ? RGB(40, 40, 40) : RGB(200, 200, 200));
    }));
}

TEST(TextStamp, ANothingDrawnLeavesThePictureAlone) {
    auto stamp = TextStamp::learn(64, 32, [](HDC) {});
    ASSERT_TRUE(stamp.has_value());
    Picture picture(100, 50);
    picture.paintBackground();
    const std::vector<DWORD> before = picture.pixels();
    stamp->apply({picture.bits(), 100, 50, {{0, 0, 100, 50}}}, {10, 10});
    EXPECT_EQ(difference(picture.pixels(), before, 100), "same");
}

}  // namespace
}  // namespace yy::win32
