// The Win32 components in a real window under Wine: the input reaches each
// component's rules and events, and what the rules decide reaches the
// native controls. Messages stand in for the user.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include "backends/win32/win32_assets.h"
#include "backends/win32/win32_dialogs.h"
#include "backends/win32/win32_fonts.h"
#include "backends/win32/win32_icons.h"
#include "backends/win32/win32_window.h"
#include "backends/win32/win32_window_system.h"

namespace yy {
namespace {

class NoAssets final : public Assets {
public:
    std::string bytes(const std::string&) const override { return {}; }
};

ControlSpec control(ControlKind kind, const char* name, Rect place) {
    ControlSpec c;
    c.kind = kind;
    c.name = name;
    c.place = place;
    return c;
}

WindowSpec form() {
    WindowSpec w;
    w.name = "测试窗口";
    w.caption = "测试";
    w.width = 240;
    w.height = 200;
    ControlSpec edit = control(ControlKind::EditBox, "编辑框1", {10, 10, 60, 20});
    edit.integerInput = true;
    edit.maxLength = 4;
    ControlSpec bar = control(ControlKind::SuperBar, "多功能条1", {10, 40, 110, 16});
    bar.maximum = 100;
    ControlSpec label = control(ControlKind::TransLabel, "透明标签1", {130, 40, 60, 16});
    label.text = "播放";
    // A swatch partly under the TransLabel: the label is stacked above it.
    ControlSpec swatch = control(ControlKind::Label, "标签1", {130, 40, 60, 30});
    swatch.colour = 0x0000FF;
    w.controls = {edit, bar, label, swatch, control(ControlKind::ListView, "超级列表框1", {10, 70, 200, 100}),
                  control(ControlKind::Timer, "时钟1", {})};
    return w;
}

HWND childOfClass(HWND parent, const char* className) {
    for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        char name[64] = {};
        ::GetClassNameA(child, name, sizeof name);
        if (lstrcmpiA(name, className) == 0) return child;
    }
    return nullptr;
}

class Win32Controls : public ::testing::Test {
protected:
    NoAssets assets;
    win32::Win32WindowSystem system{assets, nullptr};
    Window* window = system.createWindow(form(), nullptr);
    HWND hwnd = reinterpret_cast<HWND>(window->nativeHandle());

    void SetUp() override {
        ASSERT_NE(hwnd, nullptr);
        window->open();
    }
    void pump() {
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }
};

TEST_F(Win32Controls, TheEditBoxKeepsTheIntegerRuleAndTheLengthLimit) {
    auto& box = window->control<EditBox>("编辑框1");
    HWND edit = childOfClass(hwnd, "Edit");
    ASSERT_NE(edit, nullptr);
    for (char c : std::string("1a-2x345")) ::SendMessageA(edit, WM_CHAR, WPARAM(static_cast<unsigned char>(c)), 0);
    EXPECT_EQ(box.text(), "1-23") << "letters refused, four characters at most";
    ::SendMessageA(edit, WM_KILLFOCUS, 0, 0);
    EXPECT_EQ(box.text(), "1") << "losing the focus rewrites it as an integer";
    char shown[16] = {};
    ::GetWindowTextA(edit, shown, sizeof shown);
    EXPECT_STREQ(shown, "1");
    box.setText("0042");
    ::GetWindowTextA(edit, shown, sizeof shown);
    EXPECT_STREQ(shown, "0042");
}

TEST_F(Win32Controls, TheListShowsTheRowsAndAClickSelectsAndFires) {
    auto& list = window->control<ListView>("超级列表框1");
    list.appendRow("一.mp3");  // before the native list exists
    list.setSelection(0);
    EXPECT_EQ(childOfClass(hwnd, WC_LISTVIEWA), nullptr) << "the list is made once the window has shown";
    pump();
    HWND native = childOfClass(hwnd, WC_LISTVIEWA);
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(::SendMessageA(native, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED), 0) << "it takes over the selection";
    list.appendRow("二.wma");
    list.appendRow("三.aac");
    EXPECT_EQ(::SendMessageA(native, LVM_GETITEMCOUNT, 0, 0), 3);
    char title[32] = {};
    LVITEMA item{};
    item.pszText = title;
    item.cchTextMax = sizeof title;
    ::SendMessageA(native, LVM_GETITEMTEXTA, 1, LPARAM(&item));
    EXPECT_STREQ(title, "二.wma");

    int clicks = 0;
    list.onLeftClick = [&] { ++clicks; };
    RECT row{};
    row.left = LVIR_BOUNDS;
    ::SendMessageA(native, LVM_GETITEMRECT, 2, LPARAM(&row));
    NMITEMACTIVATE click{};
    click.hdr.hwndFrom = native;
    click.hdr.code = NM_CLICK;
    click.iItem = 2;
    click.ptAction = {row.left + 5, (row.top + row.bottom) / 2};
    ::SendMessageA(hwnd, WM_NOTIFY, 0, LPARAM(&click));
    EXPECT_EQ(list.selection(), 2);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(::SendMessageA(native, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED), 2);

    list.removeRow(0);
    EXPECT_EQ(::SendMessageA(native, LVM_GETITEMCOUNT, 0, 0), 2);
}

TEST_F(Win32Controls, ListRowsOutsideGbkShowAsThemselves) {
    auto& list = window->control<ListView>("超级列表框1");
    list.appendRow("\x83\x36\x84\x33\x82\x38\x84\x37.mp3");  // 한글.mp3 in GB18030
    list.appendRow("\x94\x39\xc1\x39.mp3");                      // 🎵.mp3
    pump();
    HWND native = childOfClass(hwnd, WC_LISTVIEWA);
    ASSERT_NE(native, nullptr);
    const std::wstring expected[] = {L"\uD55C\uAE00.mp3", L"\U0001F3B5.mp3"};
    for (int row = 0; row < 2; ++row) {
        wchar_t title[32] = {};
        LVITEMW item{};
        item.pszText = title;
        item.cchTextMax = 32;
        ::SendMessageW(native, LVM_GETITEMTEXTW, WPARAM(row), LPARAM(&item));
        EXPECT_EQ(std::wstring(title), expected[row]) << "row " << row;
    }
}

TEST_F(Win32Controls, TransLabelPressesTimersOpacityAndEsc) {
    auto& label = window->control<TransLabel>("透明标签1");
    int presses = 0;
    label.onLeftDown = [&](const PressInfo&) { ++presses; };
    auto& swatch = window->control<Label>("标签1");
    int doubleClicks = 0;
    swatch.onDoubleClick = [&] { ++doubleClicks; };
    const int left = window->left(), top = window->top();
    auto click = [&](UINT message, int x, int y) {
        ::SendMessageA(hwnd, message, MK_LBUTTON, MAKELPARAM(x, y));
        ::SendMessageA(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    };
    click(WM_LBUTTONDOWN, 140, 45);  // the TransLabel, over the swatch
    click(WM_LBUTTONDBLCLK, 140, 45);
    EXPECT_EQ(presses, 2) << "each press of a double-click reaches the TransLabel";
    click(WM_LBUTTONDOWN, 5, 5);  // bare background
    click(WM_LBUTTONDOWN, 140, 65);  // the swatch below the label
    EXPECT_EQ(doubleClicks, 0) << "a single press is not the swatch's event";
    click(WM_LBUTTONDBLCLK, 140, 65);
    EXPECT_EQ(presses, 2);
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_EQ(window->left(), left) << "presses that do not move the pointer leave the window where it was";
    EXPECT_EQ(window->top(), top);

    auto& timer = window->control<Timer>("时钟1");
    int ticks = 0;
    timer.onTick = [&] { ++ticks; };
    timer.setPeriod(20);
    DWORD start = ::GetTickCount();
    while (ticks < 2 && ::GetTickCount() - start < 3000) {
        pump();
        ::Sleep(5);
    }
    EXPECT_GE(ticks, 2);
    timer.setPeriod(0);

    window->setOpacity(128);
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(::GetLayeredWindowAttributes(hwnd, nullptr, &alpha, &flags));
    EXPECT_EQ(alpha, 128);
    window->setOpacity(300);
    ::GetLayeredWindowAttributes(hwnd, nullptr, &alpha, &flags);
    EXPECT_EQ(alpha, 255);

    bool destroyed = false;
    window->onWillBeDestroyed = [&] { destroyed = true; };
    ::PostMessageA(hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(system.run(), 0) << "Esc closes the last window and the loop ends";
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(system.windowCount(), 0u);
}

// Ends a stage whose ticks never come, so that it fails instead of
// waiting for ever: closes the stage's message box and ends its loops.
class Watchdog {
public:
    Watchdog()
        : thread_([this, loop = ::GetCurrentThreadId()] {
              std::unique_lock lock(mutex_);
              while (!ended_.wait_for(lock, std::chrono::seconds(30), [&] { return done_; })) {
                  ::PostMessageA(::FindWindowA(nullptr, "计时"), WM_COMMAND, IDOK, 0);
                  ::PostThreadMessageA(loop, WM_QUIT, 99, 0);
              }
          }) {}
    ~Watchdog() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        ended_.notify_one();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    std::thread thread_;
};

// The timers tick through the window system's own loop, and on through the
// loops of others: one a press runs (as a scroll bar's drag does), and a
// message box a tick opens. Each stage ends only if the ticks come.
TEST_F(Win32Controls, TimersTickInTheLoopAndInLoopsOfOthers) {
    auto& timer = window->control<Timer>("时钟1");
    int ticks = 0;
    timer.onTick = [&] {
        if (++ticks == 3) timer.setPeriod(15);  // another period: it keeps ticking
        if (ticks == 6) {
            timer.setPeriod(0);
            ::PostQuitMessage(7);
        }
    };
    Watchdog watchdog;
    timer.setPeriod(10);
    EXPECT_EQ(system.run(), 7);
    EXPECT_EQ(ticks, 6) << "a stopped timer ticks no more";

    // A press that runs a loop of its own until the timer has ticked thrice.
    auto& label = window->control<TransLabel>("透明标签1");
    int inPress = 0;
    bool pressing = false;
    timer.onTick = [&] { inPress += pressing; };
    label.onLeftDown = [&](const PressInfo&) {
        pressing = true;
        MSG msg;
        while (inPress < 3 && ::GetMessageA(&msg, nullptr, 0, 0) > 0) ::DispatchMessageA(&msg);
        pressing = false;
        ::PostQuitMessage(0);
    };
    timer.setPeriod(10);
    ::PostMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(140, 45));
    EXPECT_EQ(system.run(), 0);
    EXPECT_EQ(inPress, 3);

    // A tick that opens a message box; the ticks in its loop close it.
    win32::Win32Dialogs dialogs;
    int inBox = 0;
    bool boxOpen = false;
    label.onLeftDown = nullptr;
    timer.onTick = [&] {
        if (boxOpen) {
            if (++inBox == 3) ::PostMessageA(::FindWindowA(nullptr, "计时"), WM_COMMAND, IDOK, 0);
            return;
        }
        boxOpen = true;
        dialogs.inform("时钟在对话框里照走", "计时");
        boxOpen = false;
        timer.setPeriod(0);
        ::PostQuitMessage(0);
    };
    EXPECT_EQ(system.run(), 0);
    EXPECT_GE(inBox, 3);
    EXPECT_FALSE(boxOpen);
}

// The keyboard, on a window with a table of names: Tab goes through the
// table's controls in its order, painted or not; Space and Enter press the
// painted one the keyboard is on; the list follows its own arrow keys, plays
// on Enter and deletes on Delete.
TEST_F(Win32Controls, TheKeyboardFollowsTheTable) {
    NoAssets assets;
    win32::Win32WindowSystem keyboardSystem{assets, nullptr};
    WindowSpec spec = form();
    auto row = [](const char* control, AccessibleRole role) {
        AccessibleSpec a;
        a.control = control;
        a.role = role;
        a.name = control;
        return a;
    };
    const AccessibleSpec table[] = {row("透明标签1", AccessibleRole::Button), row("编辑框1", AccessibleRole::TextField),
                                    row("标签1", AccessibleRole::Button), row("超级列表框1", AccessibleRole::List),
                                    row("多功能条1", AccessibleRole::Slider)};
    spec.accessible = table;
    auto* w = static_cast<win32::Win32Window*>(keyboardSystem.createWindow(spec, nullptr));
    w->open();
    pump();
    HWND face = w->hwnd();
    auto& label = w->control<TransLabel>("透明标签1");
    int presses = 0;
    label.onLeftDown = [&](const PressInfo&) { ++presses; };
    auto& swatch = w->control<Label>("标签1");
    int doubleClicks = 0;
    swatch.onDoubleClick = [&] { ++doubleClicks; };
    auto& list = w->control<ListView>("超级列表框1");
    int plays = 0, deletes = 0;
    list.onLeftClick = [&] { ++plays; };
    list.onRightClick = [&] { ++deletes; };
    for (const char* title : {"一.mp3", "二.mp3", "三.mp3"}) list.appendRow(title);
    HWND edit = childOfClass(face, "Edit"), native = childOfClass(face, WC_LISTVIEWA);
    HWND bar = childOfClass(face, "YYBar");
    ASSERT_TRUE(edit && native && bar);

    // Tab, through the loop as the user presses it, from nothing to the
    // first control of the table: a painted button.
    ::SetFocus(face);
    ::PostMessageA(face, WM_KEYDOWN, VK_TAB, 0);
    ::PostQuitMessage(0);
    keyboardSystem.run();
    EXPECT_EQ(w->keyboardControl(), &label);
    EXPECT_EQ(::GetFocus(), face);
    ::SendMessageA(face, WM_KEYDOWN, VK_SPACE, 0);
    ::SendMessageA(face, WM_KEYDOWN, VK_SPACE, 0x40000000);  // held: no second press
    ::SendMessageA(face, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(presses, 2);

    ASSERT_TRUE(w->tabFrom(face, false));
    EXPECT_EQ(::GetFocus(), edit);
    EXPECT_EQ(w->keyboardControl(), nullptr);
    ASSERT_TRUE(w->tabFrom(edit, false));
    EXPECT_EQ(w->keyboardControl(), &swatch);
    ::SendMessageA(face, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(doubleClicks, 1) << "a swatch's press is its double-click";
    ASSERT_TRUE(w->tabFrom(face, false));
    EXPECT_EQ(::GetFocus(), native);
    ASSERT_TRUE(w->tabFrom(native, false));
    EXPECT_EQ(::GetFocus(), bar);
    // The bar the keyboard is on moves with the arrows and the page keys,
    // firing as a drag does.
    auto& superBar = w->control<SuperBar>("多功能条1");
    int changes = 0;
    superBar.onPositionChanged = [&] { ++changes; };
    ::SendMessageA(bar, WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(superBar.position(), 1);
    ::SendMessageA(bar, WM_KEYDOWN, VK_PRIOR, 0);
    EXPECT_EQ(superBar.position(), 11) << "a tenth of 0..100";
    EXPECT_EQ(changes, 2);
    ASSERT_TRUE(w->tabFrom(bar, false));
    EXPECT_EQ(w->keyboardControl(), &label) << "round the end";
    ASSERT_TRUE(w->tabFrom(face, true));
    EXPECT_EQ(::GetFocus(), bar) << "and back";

    // The list moves its own selection with the arrows: the control follows
    // without a click; Enter plays the row, Delete removes it.
    ::SetFocus(native);
    ::SendMessageA(native, WM_KEYDOWN, VK_DOWN, 0);
    ::SendMessageA(native, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(list.selection(), 1);
    EXPECT_EQ(plays, 0);
    ::SendMessageA(native, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(plays, 1);
    EXPECT_EQ(list.selection(), 1);
    ::SendMessageA(native, WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ(deletes, 1);
}

}  // namespace
}  // namespace yy

namespace yy {
namespace {

std::string fileBytes(const char* unixPath) {
    std::string path = std::string("Z:") + unixPath;
    for (char& c : path)
        if (c == '/') c = '\\';
    HANDLE h = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return {};
    std::string bytes(::GetFileSize(h, nullptr), '\0');
    DWORD read = 0;
    ::ReadFile(h, bytes.data(), DWORD(bytes.size()), &read, nullptr);
    ::CloseHandle(h);
    return bytes;
}

// The play-mode switch's three lines (its last one names the slider beside
// it) lie in a 40-pixel-high label with the swatches right below it.
TEST(Win32Fonts, ThreeLinesOfTheDefaultFontFitTheirFortyPixels) {
    HDC dc = ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, win32::fontFor(Font{}));
    const char text[] = "点击此处设置播放模式\r\n\r\n设置皮肤透明度";
    RECT r{0, 0, 120, 0};
    ::DrawTextA(dc, text, -1, &r, DT_WORDBREAK | DT_CALCRECT | DT_NOPREFIX);
    EXPECT_LE(r.bottom, 40) << "the third line would be hidden under the swatches";
    EXPECT_LE(r.right, 120) << "the first line would wrap";
    ::SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);
}

TEST(Win32Icons, TheWindowAndTrayIconsComeFromIconFileBytes) {
    const std::string ico = fileBytes(YY_ASSETS_DIR "/app.ico");
    ASSERT_FALSE(ico.empty());
    HICON small = win32::iconFromBytes(ico, 16), big = win32::iconFromBytes(ico, 32);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(big, nullptr);
    ICONINFO info{};
    BITMAP bitmap{};
    ASSERT_TRUE(::GetIconInfo(small, &info));
    ::GetObjectA(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
    EXPECT_EQ(bitmap.bmWidth, 16) << "the 16-pixel image for the notification area";
    ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
    EXPECT_EQ(win32::iconFromBytes("not an icon", 16), nullptr);
    EXPECT_EQ(win32::iconFromBytes(ico.substr(0, 10), 16), nullptr) << "a cut file gives no icon";
    ::DestroyIcon(small);
    ::DestroyIcon(big);

    NoAssets assets;
    win32::Win32WindowSystem system(assets, nullptr);
    Window* window = system.createWindow(form(), nullptr);
    window->setTrayIcon(ico, "在听吗？");
    EXPECT_TRUE(window->hasTrayIcon());
    window->setTrayIcon({});
    EXPECT_FALSE(window->hasTrayIcon());
}

// A picture repeated over a face from its pixels as they lie in the file's
// bytes is the picture the bitmap made of them gives: each pixel from its
// own place, the repeats lined up with the origin. A top-down file is left
// to the bitmap.
TEST(Win32Pictures, RepeatedFromThePixelsAsTheyLieAsFromTheBitmap) {
    constexpr int kWidth = 3, kHeight = 2, kFaceWidth = 8, kFaceHeight = 5;
    // The colour of the picture's pixel (x, y), counted from its top-left.
    auto colour = [](int x, int y) { return DWORD(0x102030 * (1 + x + kWidth * y)) & 0xFFFFFF; };
    // 24 bits a pixel, or 32 with the masks in a version-4 header (as the
    // build makes the skins), the fourth byte opaque.
    auto bmp = [&](bool bottomUp, int bits) {
        const int stride = (kWidth * bits / 8 + 3) / 4 * 4;
        BITMAPV4HEADER header{};
        header.bV4Size = bits == 32 ? sizeof header : sizeof(BITMAPINFOHEADER);
        header.bV4Width = kWidth;
        header.bV4Height = bottomUp ? kHeight : -kHeight;
        header.bV4Planes = 1;
        header.bV4BitCount = WORD(bits);
        header.bV4V4Compression = bits == 32 ? BI_BITFIELDS : BI_RGB;
        header.bV4RedMask = 0xFF0000, header.bV4GreenMask = 0xFF00, header.bV4BlueMask = 0xFF;
        header.bV4AlphaMask = 0xFF000000;
        BITMAPFILEHEADER file{0x4D42, 0, 0, 0, DWORD(sizeof(BITMAPFILEHEADER) + header.bV4Size)};
        std::string bytes(file.bfOffBits + stride * kHeight, '\0');
        file.bfSize = DWORD(bytes.size());
        std::memcpy(bytes.data(), &file, sizeof file);
        std::memcpy(bytes.data() + sizeof file, &header, header.bV4Size);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const DWORD c = colour(x, y) | (bits == 32 ? 0xFF000000 : 0);
                std::memcpy(bytes.data() + file.bfOffBits + stride * (bottomUp ? kHeight - 1 - y : y) + bits / 8 * x,
                            &c, bits / 8);
            }
        return bytes;
    };
    auto face = [&](auto draw) {
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), kFaceWidth, -kFaceHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        DWORD* bits = nullptr;
        HDC dc = ::CreateCompatibleDC(nullptr);
        HBITMAP target = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
        HGDIOBJ old = ::SelectObject(dc, target);
        draw(dc);
        ::GdiFlush();
        std::vector<DWORD> pixels(bits, bits + kFaceWidth * kFaceHeight);
        for (DWORD& p : pixels) p &= 0xFFFFFF;
        ::SelectObject(dc, old);
        ::DeleteObject(target);
        ::DeleteDC(dc);
        return pixels;
    };
    // The face's (1, 1) to its end, the picture's top-left at (-1, 0).
    const RECT part{1, 1, kFaceWidth, kFaceHeight};
    std::vector<DWORD> expected(kFaceWidth * kFaceHeight, 0);
    for (int y = part.top; y < part.bottom; ++y)
        for (int x = part.left; x < part.right; ++x) expected[y * kFaceWidth + x] = colour((x + 1) % kWidth, y % kHeight);
    for (int bits : {24, 32}) {
        for (bool bottomUp : {true, false}) {
            const std::string bytes = bmp(bottomUp, bits);
            const win32::DibPicture picture = win32::dibFromBytes(bytes);
            ASSERT_EQ(bool(picture), bottomUp) << bits;
            if (picture) {
                EXPECT_EQ(face([&](HDC dc) { win32::tile(dc, picture, part, 1, 0); }), expected) << "in place, " << bits;
            }
            HBITMAP bitmap = win32::bitmapFromBytes(bytes);
            EXPECT_EQ(face([&](HDC dc) { win32::tile(dc, bitmap, part, 1, 0); }), expected)
                << "bitmap, " << bits << (bottomUp ? " bottom-up" : " top-down");
            ::DeleteObject(bitmap);
            // Cut short: nothing to draw.
            EXPECT_FALSE(win32::dibFromBytes(std::string_view(bytes).substr(0, bytes.size() - 1))) << bits;
        }
    }
    EXPECT_FALSE(win32::dibFromBytes("BM not a picture"));
}

}  // namespace
}  // namespace yy
