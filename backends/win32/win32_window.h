#pragma once
// A window of the program over plain Win32: a borderless skinned top-level
// window built from its form, with one control object per form entry.
// Texts are GBK and go to the A-functions as they are.
//
// The window paints its skin tiled from the top-left, its Labels and the
// texts of its TransLabels over it; EditBoxes, SuperBars and the ListView
// are child windows. A press on bare background (or a Label) drags the
// window.
#include <windows.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "backends/win32/win32_assets.h"
#include "platform/window.h"

namespace yy::win32 {

// The window class of the main window (a window without owner), by which a
// later start finds the running player; the owned windows have another.
inline constexpr char kPlayerWindowClass[] = "YouyouMusic.Player";

class Win32WindowSystem;
class LateChild;

// A control's rectangle on its window's face.
inline RECT rectOf(const Control& c) { return {c.left(), c.top(), c.left() + c.width(), c.top() + c.height()}; }

class Win32Window final : public Window {
public:
    Win32Window(const WindowSpec& spec, Win32Window* owner, Win32WindowSystem& system);
    ~Win32Window() override;

    int left() const override { return rect().left; }
    int top() const override { return rect().top; }
    int width() const override { return rect().right - rect().left; }
    int height() const override { return rect().bottom - rect().top; }
    bool visible() const override { return hwnd_ && ::IsWindowVisible(hwnd_); }
    void setVisible(bool visible) override {
        ::ShowWindow(hwnd_, visible ? SW_SHOW : SW_HIDE);
        if (visible) ::SetForegroundWindow(hwnd_);
    }
    void activate() override {
        if (::IsIconic(hwnd_)) ::ShowWindow(hwnd_, SW_RESTORE);
        ::SetForegroundWindow(hwnd_);
    }
    void setIcon(const std::string& iconBytes) override;
    bool hasTrayIcon() const override { return trayIcon_ != nullptr; }
    int opacity() const override { return opacity_; }
    std::uintptr_t nativeHandle() const override { return reinterpret_cast<std::uintptr_t>(hwnd_); }
    void destroyLater() override;

    HWND hwnd() const { return hwnd_; }
    // The skin's pixels where they lie (in the program's resources, or in
    // bytes kept here for other assets), read at the first paint: nothing
    // before the window shows needs them.
    const DibPicture& skinPicture() const;
    // The skin as a bitmap, made when first asked for: the window draws
    // from skinPicture(), and from this only a skin that is not such a
    // picture.
    HBITMAP skin() const;
    // Fills `r` of `dc` with the skin, its top-left at (-originX, -originY);
    // false when there is no skin.
    bool drawSkin(HDC dc, const RECT& r, int originX, int originY) const;
    Win32WindowSystem& system() { return system_; }
    // Repaints the skin and the painted controls in `r` now (a hidden
    // window is painted whole when it shows), or at the next paint.
    void repaintNow(const RECT& r) {
        if (!visible()) return;
        paintDue_ = true;
        ::InvalidateRect(hwnd_, &r, FALSE);
        ::UpdateWindow(hwnd_);
    }
    void invalidate(const RECT& r) {
        if (!hwnd_) return;
        paintDue_ = true;
        ::InvalidateRect(hwnd_, &r, FALSE);
    }
    // Repaints what of `region` lies on the face and is not covered by the
    // opaque controls (Labels) above `below`: at once, composed and put on
    // the screen from here (the messages of a paint cost more than the
    // painting), or at the next paint while one is due anyway. When `below`
    // (a TransLabel) has just moved up by one row, the picture still holds
    // the frame before and nothing else is drawn there, only the pixels
    // the move changed are made again (see Win32TransLabel::paintStep).
    void repaintInSight(HRGN region, const Control& below, bool stepUp = false);

    // The keyboard. Tab goes through the controls in the order of the
    // window's table; a painted control (which has no window of its own)
    // holds the focus while the window has it, shows a dotted frame, and is
    // pressed by Space and Enter.
    // Moves the focus on from the focused window `from`; false when there is
    // nowhere to go.
    bool tabFrom(HWND from, bool backwards);
    void focusControl(Control& control);
    // The painted control the keyboard is on (null when none is).
    const Control* keyboardControl() const { return keyboard_; }
    static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    void moveTo(int left, int top) override {
        ::SetWindowPos(hwnd_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    void resizeTo(int width, int height) override;
    void applyOpacity(int alpha) override {
        if (alpha == opacity_) return;
        opacity_ = alpha;
        ::SetLayeredWindowAttributes(hwnd_, 0, BYTE(alpha), LWA_ALPHA);
    }
    void applyTrayIcon(const std::string& iconBytes, const Text& tooltip) override;
    void removeTrayIcon() override;
    void show() override;

private:
    RECT rect() const {
        RECT r{};
        if (hwnd_) ::GetWindowRect(hwnd_, &r);
        return r;
    }
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void paint();
    // Composes `part` of the face (within `region`, or all of it when null)
    // in the buffer and copies it to `target`.
    void compose(HDC target, HRGN region, const RECT& part);
    // The rectangles of `region` (all of the picture when null) within
    // `part` and the picture.
    std::vector<RECT> clipRects(HRGN region, const RECT& part) const;
    // The step of repaintInSight, false where it cannot be taken.
    bool stepInSight(HDC target, HRGN inSight, const RECT& part, const Control& moved);
    // The face's pixels with no control on it (the skin), as the picture's.
    const DWORD* beneath();
    // The painted control (Label or TransLabel) on top at a client point.
    Control* paintedAt(int x, int y) const;
    Control* controlOf(HWND child) const;
    // Those in view only (not the list), or all that are left.
    void createLateControls(bool inViewOnly);
    void pressed(int x, int y, WPARAM keys, bool second);
    void draggedTo(POINT screen);
    void setKeyboardControl(Control* control);

    // A press on the background or a Label: where it was made, and where
    // the window was then.
    bool pressing_ = false;
    bool dragging_ = false;
    POINT pressAt_{};
    POINT windowAt_{};

    Win32WindowSystem& system_;
    HWND hwnd_ = nullptr;
    HDC ownDc_ = nullptr;  // an owned window's DC of its own (CS_OWNDC)
    mutable HBITMAP skin_ = nullptr;
    mutable bool skinMade_ = false;
    mutable std::string skinBytes_;
    mutable DibPicture skinPicture_;
    mutable bool skinRead_ = false;
    // The face is composed here before it goes to the screen; kept from
    // paint to paint, as large as the window.
    HDC buffer_ = nullptr;
    HBITMAP bufferBitmap_ = nullptr;
    DWORD* bufferBits_ = nullptr;  // its pixels, top row first
    HRGN composed_ = nullptr;      // what of it has been composed since it was made
    bool paintDue_ = false;        // a part was invalidated and is not yet painted
    std::vector<DWORD> beneath_;   // made at the first step, as large as the picture
    HGDIOBJ bufferFirstBitmap_ = nullptr;
    SIZE bufferSize_{};
    HICON icon_ = nullptr;
    HICON trayIcon_ = nullptr;
    int opacity_ = 255;
    Control* keyboard_ = nullptr;
    bool opened_ = false;
    std::map<HWND, Control*> children_;
    // In form order, each with its control (see LateChild).
    std::vector<std::pair<Control*, LateChild*>> late_;
};

}  // namespace yy::win32
