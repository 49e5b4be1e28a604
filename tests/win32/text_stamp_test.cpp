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

namespace yy::win32 {
namespace {

// A 32-bit picture, top row first.
class Picture {
public:
    Picture(int width, int height) : width_(width), height_(height) {
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        dc_ = ::CreateCompatibleDC(nullptr);
        bitmap_ = ::CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
        old_ = ::SelectObject(dc_, bitmap_);
    }
    ~Picture() {
        ::SelectObject(dc_, old_);
        ::DeleteObject(bitmap_);
        ::DeleteDC(dc_);
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    HDC dc() const { return dc_; }
    DWORD* bits() const { return bits_; }
    // Every channel takes many values, each differently from its neighbours.
    void paintBackground() const {
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                bits_[y * width_ + x] = DWORD((x * 7 + y * 13) & 0xFF) | DWORD((x * 31 + y * 3) & 0xFF) << 8 |
                                        DWORD((x * 5 + y * 17 + (x * y) / 7) & 0xFF) << 16;
    }
    std::vector<DWORD> pixels() const {
        ::GdiFlush();
        std::vector<DWORD> p(bits_, bits_ + width_ * height_);
        for (DWORD& d : p) d &= 0xFFFFFF;
        return p;
    }

private:
    int width_, height_;
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
    DWORD* bits_ = nullptr;
};

std::string difference(const std::vector<DWORD>& a, const std::vector<DWORD>& b, int width) {
    int count = 0;
    std::size_t first = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && count++ == 0) first = i;
    return count == 0 ? "same"
                      : std::to_string(count) + " pixels, first at " + std::to_string(first % std::size_t(width)) +
                            "," + std::to_string(first / std::size_t(width));
}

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
