// The about window's credits under Wine, in a real window: at every step of
// their cycle, what the window shows in the band between the two picture
// strips is, pixel for pixel, the skin with the credits laid out and drawn
// whole where they stand, as the window painted them at every tick before
// the label kept its laid-out lines and the window its picture; each step
// shows as soon as it is made. A paint of the whole window shows the same.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "about/about_window.h"
#include "backends/win32/win32_assets.h"
#include "backends/win32/win32_fonts.h"
#include "backends/win32/win32_text.h"
#include "backends/win32/win32_trans_label.h"
#include "backends/win32/win32_window.h"
#include "backends/win32/win32_window_system.h"
#include "tests/win32/dib_picture.h"

namespace yy {
namespace {

constexpr RECT kBand{40, 24, 272, 176};  // between the strips, in the credits' columns
constexpr int kBandWidth = kBand.right - kBand.left, kBandHeight = kBand.bottom - kBand.top;

// The pictures from the source tree, the photographs as the build converts
// them for the program's resources.
class FileAssets final : public Assets {
public:
    std::string bytes(const std::string& name) const override {
        const std::string stem = name.substr(0, name.rfind('.'));
        const std::string path = name.ends_with(".jpg") ? YY_PICTURES_DIR "/" + stem + ".bmp" : YY_ASSETS_DIR "/" + name;
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

using Picture = testing::DibPicture;

// Where two pictures of the band differ: "same", or how many pixels and the first.
std::string difference(const std::vector<DWORD>& a, const std::vector<DWORD>& b) {
    return testing::difference(a, b, kBandWidth);
}

class CreditsFrames : public ::testing::Test {
protected:
    FileAssets assets;
    win32::Win32WindowSystem system{assets, nullptr};
    Window* window = system.createWindow(AboutWindowForm("C:\\users\\someone\\Application Data\\柚柚音乐\\"), nullptr);
    win32::Win32Window& native = *static_cast<win32::Win32Window*>(window);
    TransLabel& credits = window->control<TransLabel>("透明标签1");

    void SetUp() override {
        ASSERT_NE(native.hwnd(), nullptr);
        ASSERT_NE(native.skin(), nullptr) << "the about window's skin";
        window->open();
        // As the opening animation leaves it.
        window->setWidth(321);
        window->setHeight(241);
        pump();
    }
    void pump() {
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }

    // The band as the window painted it at every tick before: the skin
    // tiled from the corner, the whole text laid out and drawn where the
    // credits stand.
    std::vector<DWORD> painted(int top) const {
        Picture face(321, 241);
        const RECT all{0, 0, 321, 241};
        win32::tile(face.dc(), native.skin(), all, 0, 0);
        ::SetBkMode(face.dc(), TRANSPARENT);
        ::SetTextColor(face.dc(), win32::colourRef(credits.colour()));
        ::SelectObject(face.dc(), win32::fontFor(credits.spec().font));
        const std::wstring wide = win32::wideFromText(credits.text());
        RECT place{40, top, 272, top + 808};
        ::DrawTextW(face.dc(), wide.c_str(), int(wide.size()), &place, DT_LEFT | DT_TOP | DT_NOPREFIX | DT_WORDBREAK);
        Picture band(kBandWidth, kBandHeight);
        ::BitBlt(band.dc(), 0, 0, kBandWidth, kBandHeight, face.dc(), kBand.left, kBand.top, SRCCOPY);
        return band.pixels();
    }

    // The band as the window shows it.
    std::vector<DWORD> shown() const {
        Picture band(kBandWidth, kBandHeight);
        HDC dc = ::GetDC(native.hwnd());
        ::BitBlt(band.dc(), 0, 0, kBandWidth, kBandHeight, dc, kBand.left, kBand.top, SRCCOPY);
        ::ReleaseDC(native.hwnd(), dc);
        return band.pixels();
    }
};

TEST_F(CreditsFrames, EveryStepShowsTheFrameTheWindowPaintedBefore) {
    ASSERT_TRUE(credits.spec().wrap);
    // The cycle the tick runs: 220 down to -620, then 220 again.
    for (int top = 219; top >= -621; --top) {
        const int at = top < -620 ? 220 : top;
        // Each step is drawn as it is made, with no paint in between.
        credits.setTop(at);
        ASSERT_EQ(difference(shown(), painted(at)), "same") << "top " << at;
    }
    EXPECT_TRUE(static_cast<win32::Win32TransLabel&>(credits).stamped()) << "the frames came from the learned stamp";
}

TEST_F(CreditsFrames, StepsAfterMovesWhileHiddenShowTheFrameTheWindowPaintedBefore) {
    credits.setTop(100);
    // Moved while hidden: nothing is drawn until the window shows again.
    window->setVisible(false);
    for (int top = 99; top >= 90; --top) credits.setTop(top);
    window->setVisible(true);
    pump();
    ASSERT_EQ(difference(shown(), painted(90)), "same");
    for (int top = 89; top >= 80; --top) {
        credits.setTop(top);
        ASSERT_EQ(difference(shown(), painted(top)), "same") << "top " << top;
    }
}

TEST_F(CreditsFrames, AWholePaintShowsTheSameFrame) {
    for (int top : {23, -300, -620}) {
        credits.setTop(top);
        pump();
        ::InvalidateRect(native.hwnd(), nullptr, FALSE);
        ::UpdateWindow(native.hwnd());
        EXPECT_EQ(difference(shown(), painted(top)), "same") << "top " << top;
    }
    // A new text is laid out afresh.
    credits.setText("一行\r\n两行");
    pump();
    EXPECT_EQ(difference(shown(), painted(-620)), "same") << "a new text";
}

}  // namespace
}  // namespace yy
