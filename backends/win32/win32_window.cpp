/*
 * Builds a skinned, layered popup window from its spec, keeps its controls, composes its face off
 * screen and copies it to the screen, and routes the window's messages to the controls and the
 * window system. A paint goes paint() → compose(): the skin first, then the controls from the
 * lowest up, into a 32-bit top-down picture (buffer_), then the part is copied to the screen. A
 * moving TransLabel instead calls repaintInSight, which composes only its rows that nothing opaque
 * hides, or blends just the change of a one-row step through stepInSight. composed_ records where
 * the picture holds a frame already, and beneath_ caches the skin alone at the picture's size.
 * Controls with child windows are made late: those in view at show(), the rest when
 * kFirstShownMessage arrives.
 */
#include "backends/win32/win32_window.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "backends/win32/system_function.h"
#include "backends/win32/win32_accessible.h"
#include "backends/win32/win32_assets.h"
#include "backends/win32/win32_child_control.h"
#include "backends/win32/win32_edit_box.h"
#include "backends/win32/win32_icons.h"
#include "backends/win32/win32_instance.h"
#include "backends/win32/win32_label.h"
#include "backends/win32/win32_list_view.h"
#include "backends/win32/win32_super_bar.h"
#include "backends/win32/win32_timer.h"
#include "backends/win32/win32_trans_label.h"
#include "backends/win32/win32_window_system.h"
#include "platform/accessibility.h"

namespace yy::win32 {

namespace {

// The tray icon's callback message (uCallbackMessage in applyTrayIcon); the low word of lParam
// carries the mouse message it reports.
constexpr UINT kTrayMessage = WM_APP + 1;
// Posted by destroyLater, so the window is destroyed by the message loop once the handler running
// now has returned.
constexpr UINT kDestroyMessage = WM_APP + 2;
// Posted when the window first shows (after its first paint): the late
// controls, then the shown event.
constexpr UINT kFirstShownMessage = WM_APP + 3;
// The class of owned windows; a window with no owner gets kPlayerWindowClass instead.
constexpr char kWindowClass[] = "YYSkinWindow";

// Shell_NotifyIconA is looked up once, at first use; every caller checks for null before calling
// it.
auto* notifyIcon() {
    static auto* const notify = systemFunction<decltype(::Shell_NotifyIconA)>("shell32.dll", "Shell_NotifyIconA");
    return notify;
}

// Half-open on the right and bottom: a control at left 10, width 5 holds x 10 to 14, not 15.
bool contains(const Control& c, int x, int y) {
    return x >= c.left() && x < c.left() + c.width() && y >= c.top() && y < c.top() + c.height();
}

}  // namespace

Win32Window::Win32Window(const WindowSpec& spec, Win32Window* owner, Win32WindowSystem& system)
    : Window(spec), system_(system) {
    // Both classes are registered on the first window made and never again, whatever its kind.
    static bool registered = false;
    if (!registered) {
        registerClass(kWindowClass, &Win32Window::procedure, ::LoadCursor(nullptr, IDC_ARROW), CS_OWNDC);
        registerClass(kPlayerWindowClass, &Win32Window::procedure);
        registered = true;
    }
    DWORD style = WS_POPUP | WS_CLIPCHILDREN | WS_SYSMENU | (spec.minimisable ? WS_MINIMIZEBOX : 0);
    DWORD exStyle = WS_EX_LAYERED | (spec.taskbarButton ? WS_EX_APPWINDOW : WS_EX_TOOLWINDOW);
    // The first place is judged against the primary screen's size.
    const Rect place = firstPlace(spec, {0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)});
    // `this` goes as the creation parameter; procedure stores it at WM_NCCREATE, so hwnd_ is
    // already set while CreateWindowExA runs.
    hwnd_ = ::CreateWindowExA(exStyle, owner ? kWindowClass : kPlayerWindowClass, spec.caption.c_str(), style,
                              place.left, place.top, place.width, place.height, owner ? owner->hwnd() : nullptr,
                              nullptr, instance(), this);
    ::SetLayeredWindowAttributes(hwnd_, 0, 255, LWA_ALPHA);
    // The owned windows' class gives each its own DC, kept for its life:
    // asking for a window's DC and giving it back costs more than drawing
    // a frame of the about window's credits.
    if (owner) ownDc_ = ::GetDC(hwnd_);

    // Controls keep the spec's order, the first the highest (compose paints in reverse). An edit
    // box, super bar or list view is also listed in late_, as Control and LateChild at once, so
    // its child window is made later.
    for (const ControlSpec& c : spec.controls) {
        std::unique_ptr<Control> control;
        switch (c.kind) {
        case ControlKind::Label: control = std::make_unique<Win32Label>(c, *this); break;
        case ControlKind::TransLabel: control = std::make_unique<Win32TransLabel>(c, *this); break;
        case ControlKind::EditBox: {
            auto p = std::make_unique<Win32EditBox>(c, *this);
            late_.emplace_back(p.get(), p.get());
            control = std::move(p);
            break;
        }
        case ControlKind::SuperBar: {
            auto p = std::make_unique<Win32SuperBar>(c, *this);
            late_.emplace_back(p.get(), p.get());
            control = std::move(p);
            break;
        }
        case ControlKind::ListView: {
            auto p = std::make_unique<Win32ListView>(c, *this);
            late_.emplace_back(p.get(), p.get());
            control = std::move(p);
            break;
        }
        case ControlKind::Timer: control = std::make_unique<Win32Timer>(c, *this); break;
        // The window system may make no media player; a null control is skipped below.
        case ControlKind::MediaPlay: control = system.makeMediaPlay(c); break;
        }
        if (!control) continue;
        addControl(std::move(control));
    }
}

// DestroyWindow sends WM_DESTROY to handle() while this object still lives; that handler clears
// hwnd_ and ownDc_.
Win32Window::~Win32Window() {
    if (hwnd_ && ::IsWindow(hwnd_)) ::DestroyWindow(hwnd_);
    // The picture's first bitmap goes back into the DC before the DIB section is deleted, since a
    // bitmap selected into a DC cannot be deleted.
    if (buffer_) {
        ::SelectObject(buffer_, bufferFirstBitmap_);
        ::DeleteObject(bufferBitmap_);
        ::DeleteDC(buffer_);
    }
    if (composed_) ::DeleteObject(composed_);
    if (skin_) ::DeleteObject(skin_);
    if (icon_) ::DestroyIcon(icon_);
}

void Win32Window::destroyLater() {
    if (hwnd_) ::PostMessageA(hwnd_, kDestroyMessage, 0, 0);
}

// Read once. Resource assets give the bytes in place; otherwise they are copied into skinBytes_,
// which the view then points into. Where no picture comes of them, the copy is freed and skin()
// reads the bytes on its own.
const DibPicture& Win32Window::skinPicture() const {
    if (!skinRead_) {
        skinRead_ = true;
        std::string_view bytes;
        if (dynamic_cast<const ResourceAssets*>(&system_.assets())) bytes = ResourceAssets::inPlace(spec().skin);
        if (bytes.empty()) {
            skinBytes_ = system_.assets().bytes(spec().skin);
            bytes = skinBytes_;
        }
        skinPicture_ = dibFromBytes(bytes);
        if (!skinPicture_) std::string().swap(skinBytes_);  // skin() reads them again
    }
    return skinPicture_;
}

// Made once, even when it fails: a null result is not tried again.
HBITMAP Win32Window::skin() const {
    if (!skinMade_) {
        skinMade_ = true;
        skin_ = bitmapFromBytes(system_.assets().bytes(spec().skin));
    }
    return skin_;
}

// The DIB picture is preferred and the bitmap is the fallback; false tells callers to fill with
// the button-face colour themselves.
bool Win32Window::drawSkin(HDC dc, const RECT& r, int originX, int originY) const {
    if (const DibPicture& picture = skinPicture()) {
        tile(dc, picture, r, originX, originY);
        return true;
    }
    if (HBITMAP bitmap = skin()) {
        tile(dc, bitmap, r, originX, originY);
        return true;
    }
    return false;
}

void Win32Window::resizeTo(int width, int height) {
    ::SetWindowPos(hwnd_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The panel's controls left in view keep the keyboard only while seen.
    if (keyboard_ && !access::inView(*this, *keyboard_)) setKeyboardControl(nullptr);
    // The keyboard control is checked against the new size first, so a control now out of view
    // loses its frame before listeners hear of the height.
    heightChanged(*this);
}

// The control to step from is the keyboard control when `from` is this window, else the nearest
// control window among `from` and its parents.
bool Win32Window::tabFrom(HWND from, bool backwards) {
    const Control* current = from == hwnd_ ? keyboard_ : nullptr;
    for (HWND w = from; w && w != hwnd_ && !current; w = ::GetParent(w)) current = controlOf(w);
    // A control whose window is not made yet is passed over.
    for (std::size_t tries = controls().size(); tries > 0; --tries) {
        Control* next = access::nextFocus(*this, current, backwards);
        if (!next) return false;
        auto* child = dynamic_cast<LateChild*>(next);
        if (!child || child->hwnd()) {
            focusControl(*next);
            return true;
        }
        current = next;
    }
    return false;
}

// A control with a child window takes the system focus itself and drops the painted frame; a
// painted control takes the frame and the window takes the focus.
void Win32Window::focusControl(Control& control) {
    if (auto* child = dynamic_cast<LateChild*>(&control)) {
        if (!child->hwnd()) return;
        setKeyboardControl(nullptr);
        ::SetFocus(child->hwnd());
        // An edit box reached so has its text selected.
        if (control.kind() == ControlKind::EditBox) ::SendMessageA(child->hwnd(), EM_SETSEL, 0, -1);
        return;
    }
    setKeyboardControl(&control);
    ::SetFocus(hwnd_);
    focusMoved(*this, control);
}

// Both the old and the new control's places are invalidated, so the old frame is painted out and
// the new one in.
void Win32Window::setKeyboardControl(Control* control) {
    if (control == keyboard_) return;
    if (keyboard_) invalidate(rectOf(*keyboard_));
    keyboard_ = control;
    if (keyboard_) invalidate(rectOf(*keyboard_));
}

// opened_ is set first so WM_MOVE reports from now on. Only in-view controls are made before the
// first paint; UpdateWindow paints at once, and the posted message makes the rest after it.
void Win32Window::show() {
    opened_ = true;
    createLateControls(true);
    ::ShowWindow(hwnd_, SW_SHOW);
    ::UpdateWindow(hwnd_);
    ::PostMessageA(hwnd_, kFirstShownMessage, 0, 0);
}

void Win32Window::setIcon(const std::string& iconBytes) {
    // An empty byte string means the assets' default.ico, made at 32 pixels.
    HICON big = iconFromBytes(iconBytes.empty() ? system_.assets().bytes("default.ico") : iconBytes, 32);
    // One icon: where a small one is wanted the system shrinks this one,
    // as it would the same icon given twice (each costs a conversion for
    // the desktop under Wine).
    ::SendMessageA(hwnd_, WM_SETICON, ICON_BIG, LPARAM(big));
    // The old icon is destroyed only after the window has been given the new one.
    if (icon_) ::DestroyIcon(icon_);
    icon_ = big;
}

// Adds the icon the first time and modifies it afterwards. The new icon is kept only if the shell
// accepts it, and the previous one is destroyed then; otherwise the new one is destroyed and the
// old stays.
void Win32Window::applyTrayIcon(const std::string& iconBytes, const Text& tooltip) {
    NOTIFYICONDATAA data{};
    data.cbSize = sizeof data;
    data.hWnd = hwnd_;
    data.uID = 1;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = kTrayMessage;
    data.hIcon = iconFromBytes(iconBytes, 16);
    // At most one byte less than the buffer is copied, and the zeroed struct leaves the last byte
    // zero, so a long tooltip is cut, never left unterminated.
    std::strncpy(data.szTip, tooltip.c_str(), sizeof data.szTip - 1);
    bool replaced = trayIcon_ != nullptr;
    if (notifyIcon() && notifyIcon()(replaced ? NIM_MODIFY : NIM_ADD, &data)) {
        if (trayIcon_) ::DestroyIcon(trayIcon_);
        trayIcon_ = data.hIcon;
    } else {
        ::DestroyIcon(data.hIcon);
    }
}

// The old icon is destroyed and forgotten whether or not the shell call exists or succeeds.
void Win32Window::removeTrayIcon() {
    NOTIFYICONDATAA data{};
    data.cbSize = sizeof data;
    data.hWnd = hwnd_;
    data.uID = 1;
    if (notifyIcon()) notifyIcon()(NIM_DELETE, &data);
    if (trayIcon_) ::DestroyIcon(trayIcon_);
    trayIcon_ = nullptr;
}

// The first visible Label or TransLabel in controls() order holding the point, so the highest one
// wins where they overlap; other kinds are never found.
Control* Win32Window::paintedAt(int x, int y) const {
    for (const auto& c : controls()) {
        if (c->kind() != ControlKind::Label && c->kind() != ControlKind::TransLabel) continue;
        if (c->spec().visible && contains(*c, x, y)) return c.get();
    }
    return nullptr;
}

// A press on a TransLabel is its event (each press of a double-click too);
// on a Label or the bare background it may become a move of the window, and
// the second press of a double-click on a Label is the Label's event. The
// window follows the pointer only once the pointer has gone further than a
// click may wander, so a double-click never moves it; the window moves
// itself, so the pressed point stays under the pointer whether or not a
// window manager runs.
void Win32Window::pressed(int x, int y, WPARAM keys, bool second) {
    Control* target = paintedAt(x, y);
    if (auto* t = dynamic_cast<TransLabel*>(target)) {
        t->fireLeftDown({x, y, (keys & MK_CONTROL) != 0, (keys & MK_SHIFT) != 0,
                         (::GetKeyState(VK_MENU) & 0x8000) != 0});
        return;
    }
    if (auto* label = dynamic_cast<Label*>(target); label && second) label->fireDoubleClick();
    if (!spec().dragAnywhere || !hwnd_) return;
    // The pressed point and the window's corner are kept in screen coordinates; capture keeps
    // moves coming while the pointer is outside.
    pressAt_ = {x, y};
    ::ClientToScreen(hwnd_, &pressAt_);
    RECT r = rect();
    windowAt_ = {r.left, r.top};
    pressing_ = true;
    dragging_ = false;
    ::SetCapture(hwnd_);
}

// Until dragging starts, a move smaller than the system's drag box in both directions is ignored:
// with a 4-pixel box, 3 across and 3 down stays a click. Once started, every move places the
// window at its first corner plus the offset.
void Win32Window::draggedTo(POINT screen) {
    const int dx = screen.x - pressAt_.x, dy = screen.y - pressAt_.y;
    if (!dragging_ && std::abs(dx) < ::GetSystemMetrics(SM_CXDRAG) && std::abs(dy) < ::GetSystemMetrics(SM_CYDRAG))
        return;
    dragging_ = true;
    ::SetWindowPos(hwnd_, nullptr, windowAt_.x + dx, windowAt_.y + dy, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Entries whose window is attempted leave late_, even where creation fails; those skipped stay for
// the later call. With inViewOnly, list views and controls wholly off the face are skipped.
void Win32Window::createLateControls(bool inViewOnly) {
    const RECT face{0, 0, width(), height()};
    std::erase_if(late_, [&](const std::pair<Control*, LateChild*>& late) {
        auto [control, child] = late;
        if (inViewOnly) {
            RECT place = rectOf(*control), overlap;
            if (dynamic_cast<Win32ListView*>(control) || !::IntersectRect(&overlap, &place, &face)) return false;
        }
        // Stacked after the child window of the control before it in the
        // form, if any.
        HWND after = nullptr;
        // `after` ends as the child window of the last earlier control that has one, so the child
        // windows stack in the controls' order.
        for (const auto& c : controls()) {
            if (c.get() == control) break;
            for (const auto& [made, madeFor] : children_)
                if (madeFor == c.get()) after = made;
        }
        if (HWND made = child->createAfter(after)) children_[made] = control;
        return true;
    });
}

Control* Win32Window::controlOf(HWND child) const {
    auto it = children_.find(child);
    return it == children_.end() ? nullptr : it->second;
}

// The region is cut to the face, then every visible Label stacked above `below` is taken out,
// leaving only what can be seen of it.
void Win32Window::repaintInSight(HRGN region, const Control& below, bool stepUp) {
    if (!hwnd_) return;
    HRGN inSight = ::CreateRectRgn(0, 0, width(), height());
    ::CombineRgn(inSight, inSight, region, RGN_AND);
    for (const auto& c : controls()) {
        if (c.get() == &below) break;
        if (c->kind() != ControlKind::Label || !c->spec().visible) continue;
        const RECT r = rectOf(*c);
        HRGN covered = ::CreateRectRgnIndirect(&r);
        ::CombineRgn(inSight, inSight, covered, RGN_DIFF);
        ::DeleteObject(covered);
    }
    RECT part;
    if (::GetRgnBox(inSight, &part) != NULLREGION) {
        // Drawn at once where the picture is as large as the face (a paint
        // due meanwhile composes its own part afresh); else at the paint a
        // new size brings.
        if (visible() && buffer_ && bufferSize_.cx == width() && bufferSize_.cy == height()) {
            HDC target = ownDc_ ? ownDc_ : ::GetDC(hwnd_);
            ::SelectClipRgn(target, inSight);
            // A one-row step tries the blend first; wherever it declines, the region is composed
            // in full.
            if (!stepUp || !stepInSight(target, inSight, part, below)) compose(target, inSight, part);
            ::SelectClipRgn(target, nullptr);
            if (!ownDc_) ::ReleaseDC(hwnd_, target);
        } else {
            // Marks a paint as pending; stepInSight declines while it is set, since the picture
            // lacks the frame before.
            paintDue_ = true;
            ::InvalidateRgn(hwnd_, inSight, FALSE);
        }
    }
    ::DeleteObject(inSight);
}

void Win32Window::paint() {
    // Only what needs it is composed: the parts of the face asked for.
    HRGN asked = ::CreateRectRgn(0, 0, 0, 0);
    // Read before BeginPaint, which validates the update region; ERROR means no region could be
    // read and the whole part is composed.
    const bool whole = ::GetUpdateRgn(hwnd_, asked, FALSE) == ERROR;
    PAINTSTRUCT ps;
    HDC target = ::BeginPaint(hwnd_, &ps);
    RECT client;
    ::GetClientRect(hwnd_, &client);
    // At least one pixel each way, so the DIB section can always be made.
    const SIZE size{std::max(1L, client.right), std::max(1L, client.bottom)};
    // Drawn off screen first, so a text never flickers over its background.
    if (!buffer_ || size.cx != bufferSize_.cx || size.cy != bufferSize_.cy) {
        if (!buffer_) {
            buffer_ = ::CreateCompatibleDC(target);
            bufferFirstBitmap_ = ::GetCurrentObject(buffer_, OBJ_BITMAP);
        }
        // A picture whose pixels the moving texts write themselves.
        BITMAPINFO info{};
        // A negative height makes the picture top-down: row y starts at bufferBits_ + y * width.
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), size.cx, -size.cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        HBITMAP fresh = ::CreateDIBSection(buffer_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        // What was composed stays, as much as the new size keeps of it (the
        // face does not depend on the window's size): a window that grows
        // has only its new edges painted.
        if (composed_ && fresh) {
            HDC copy = ::CreateCompatibleDC(buffer_);
            HGDIOBJ old = ::SelectObject(copy, fresh);
            ::BitBlt(copy, 0, 0, std::min(size.cx, bufferSize_.cx), std::min(size.cy, bufferSize_.cy), buffer_, 0, 0,
                     SRCCOPY);
            ::SelectObject(copy, old);
            ::DeleteDC(copy);
            HRGN kept = ::CreateRectRgn(0, 0, size.cx, size.cy);
            ::CombineRgn(composed_, composed_, kept, RGN_AND);
            ::DeleteObject(kept);
        } else if (!composed_) {
            composed_ = ::CreateRectRgn(0, 0, 0, 0);
        }
        bufferBits_ = static_cast<DWORD*>(bits);
        ::SelectObject(buffer_, fresh);
        if (bufferBitmap_) ::DeleteObject(bufferBitmap_);
        bufferBitmap_ = fresh;
        bufferSize_ = size;
        // The cached skin has the old size; beneath() makes it again.
        beneath_.clear();
    }
    compose(target, whole ? nullptr : asked, ps.rcPaint);
    ::EndPaint(hwnd_, &ps);
    paintDue_ = false;
    ::DeleteObject(asked);
}

// The region's rectangles within `part` and the picture; a null region gives the part alone, and
// unreadable region data gives none.
std::vector<RECT> Win32Window::clipRects(HRGN region, const RECT& part) const {
    std::vector<RECT> rects;
    RECT within{0, 0, bufferSize_.cx, bufferSize_.cy};
    if (!::IntersectRect(&within, &within, &part)) return rects;
    if (!region) return {within};
    const DWORD size = ::GetRegionData(region, 0, nullptr);
    std::vector<char> data(size);
    auto* header = reinterpret_cast<RGNDATA*>(data.data());
    if (size == 0 || ::GetRegionData(region, size, header) != size) return rects;
    const RECT* r = reinterpret_cast<const RECT*>(header->Buffer);
    for (DWORD i = 0; i < header->rdh.nCount; ++i) {
        RECT piece;
        if (::IntersectRect(&piece, &r[i], &within)) rects.push_back(piece);
    }
    return rects;
}

bool Win32Window::stepInSight(HDC target, HRGN inSight, const RECT& part, const Control& moved) {
    const auto* label = dynamic_cast<const Win32TransLabel*>(&moved);
    // A step is blended only over the frame before, so it needs the picture's bits, a record of
    // what is composed, and no paint pending.
    if (!label || !moved.spec().visible || paintDue_ || !bufferBits_ || !composed_) return false;
    // The picture holds the frame before wherever it has been composed,
    // every change since having been composed at once.
    HRGN unknown = ::CreateRectRgn(0, 0, 0, 0);
    // Every pixel in sight must already have been composed; elsewhere the picture holds no earlier
    // frame to step from.
    const bool known = ::CombineRgn(unknown, inSight, composed_, RGN_DIFF) == NULLREGION;
    ::DeleteObject(unknown);
    if (!known) return false;
    // Nothing but the face and the label is drawn there.
    RECT overlap;
    // The keyboard frame inverts what lies beneath it, and other labels or an unmade list view
    // would be painted over; any of them in the part makes the step decline.
    if (keyboard_) {
        const RECT frame = rectOf(*keyboard_);
        if (::IntersectRect(&overlap, &frame, &part)) return false;
    }
    for (const auto& c : controls()) {
        if (c.get() == &moved || !c->spec().visible) continue;
        if (c->kind() != ControlKind::Label && c->kind() != ControlKind::TransLabel &&
            c->kind() != ControlKind::ListView)
            continue;
        const RECT place = rectOf(*c);
        if (::IntersectRect(&overlap, &place, &part)) return false;
    }
    const DWORD* face = beneath();
    if (!face) return false;
    const Canvas canvas{bufferBits_, bufferSize_.cx, bufferSize_.cy, clipRects(inSight, part)};
    // The blended part goes to the screen from the picture only when the label has done the step.
    if (!label->paintStep(canvas, face)) return false;
    ::BitBlt(target, part.left, part.top, part.right - part.left, part.bottom - part.top, buffer_, part.left, part.top,
             SRCCOPY);
    return true;
}

// The cache is good while its pixel count matches the picture; a new size clears it in paint().
const DWORD* Win32Window::beneath() {
    const std::size_t count = std::size_t(bufferSize_.cx) * std::size_t(bufferSize_.cy);
    if (beneath_.size() == count) return beneath_.data();
    // The skin laid as compose lays it, in a picture of the same kind.
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), bufferSize_.cx, -bufferSize_.cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    HDC dc = ::CreateCompatibleDC(buffer_);
    void* bits = nullptr;
    HBITMAP picture = dc ? ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
    if (picture) {
        HGDIOBJ old = ::SelectObject(dc, picture);
        const RECT face{0, 0, bufferSize_.cx, bufferSize_.cy};
        // Flushed so the pixels are read only after GDI has drawn them.
        if (!drawSkin(dc, face, 0, 0)) ::FillRect(dc, &face, ::GetSysColorBrush(COLOR_BTNFACE));
        ::GdiFlush();
        const auto* pixels = static_cast<const DWORD*>(bits);
        beneath_.assign(pixels, pixels + count);
        ::SelectObject(dc, old);
        ::DeleteObject(picture);
    }
    if (dc) ::DeleteDC(dc);
    return beneath_.size() == count ? beneath_.data() : nullptr;
}

// The region (or, with none, the whole part) joins composed_ before drawing, so it records
// everything that has ever been composed.
void Win32Window::compose(HDC target, HRGN region, const RECT& part) {
    HDC dc = buffer_;
    if (composed_) {
        if (region) {
            ::CombineRgn(composed_, composed_, region, RGN_OR);
        } else {
            HRGN all = ::CreateRectRgnIndirect(&part);
            ::CombineRgn(composed_, composed_, all, RGN_OR);
            ::DeleteObject(all);
        }
    }
    Canvas canvas{bufferBits_, bufferSize_.cx, bufferSize_.cy, {}};
    ::SelectClipRgn(dc, region);
    if (!drawSkin(dc, part, 0, 0)) ::FillRect(dc, &part, ::GetSysColorBrush(COLOR_BTNFACE));
    ::SetBkMode(dc, TRANSPARENT);
    // The lowest control first, so each one covers those stacked beneath;
    // those outside the part are left alone.
    for (auto it = controls().rbegin(); it != controls().rend(); ++it) {
        if (!(*it)->spec().visible) continue;
        const RECT place = rectOf(**it);
        RECT overlap;
        if (!::IntersectRect(&overlap, &place, &part)) continue;
        if (auto* label = dynamic_cast<const Win32Label*>(it->get())) {
            label->paint(dc);
            continue;
        }
        if (auto* list = dynamic_cast<const Win32ListView*>(it->get()); list && !list->hwnd()) {
            list->paintPlace(dc);
            continue;
        }
        if (auto* t = dynamic_cast<const Win32TransLabel*>(it->get())) {
            // The canvas's rectangles are found once, and only when a TransLabel lies in the part.
            if (canvas.bits && canvas.clip.empty()) canvas.clip = clipRects(region, part);
            t->paint(dc, part, canvas.bits ? &canvas : nullptr);
        }
    }
    // The frame of the painted control the keyboard is on, over what is
    // composed (it inverts what lies beneath).
    if (keyboard_ && ::GetFocus() == hwnd_) {
        RECT frame = rectOf(*keyboard_);
        ::SetTextColor(dc, RGB(0, 0, 0));
        ::SetBkColor(dc, RGB(255, 255, 255));
        ::DrawFocusRect(dc, &frame);
    }
    ::SelectClipRgn(dc, nullptr);
    ::BitBlt(target, part.left, part.top, part.right - part.left, part.bottom - part.top, dc, part.left, part.top,
             SRCCOPY);
}

LRESULT CALLBACK Win32Window::procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_NCCREATE carries the creation parameter. Messages before it find no pointer stored and go
    // to the default procedure.
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        auto* self = static_cast<Win32Window*>(create->lpCreateParams);
        self->hwnd_ = hwnd;
        ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<Win32Window*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    return self ? self->handle(message, wParam, lParam) : ::DefWindowProcA(hwnd, message, wParam, lParam);
}

LRESULT Win32Window::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    // Cast through short so points left of or above the window, seen while the mouse is captured,
    // come out negative.
    const int x = short(LOWORD(lParam)), y = short(HIWORD(lParam));
    switch (message) {
    case WM_PAINT:
        paint();
        return 0;
    case WM_ERASEBKGND:
        // Nonzero says the background is erased; paint() covers the whole part from the picture,
        // so nothing is erased beforehand.
        return 1;
    case WM_SETCURSOR:
        // Only in the client area over a TransLabel asking for the hand; elsewhere the default
        // handling sets the class's cursor.
        if (LOWORD(lParam) == HTCLIENT) {
            POINT p;
            ::GetCursorPos(&p);
            ::ScreenToClient(hwnd_, &p);
            if (Control* c = paintedAt(p.x, p.y); c && c->kind() == ControlKind::TransLabel && c->spec().handCursor) {
                ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
                return TRUE;
            }
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        pressed(x, y, wParam, message == WM_LBUTTONDBLCLK);
        return 0;
    case WM_MOUSEMOVE:
        if (pressing_) {
            if (wParam & MK_LBUTTON) {
                // Where the pointer was on the screen: the window under it
                // may have moved since.
                const DWORD at = ::GetMessagePos();
                draggedTo({short(LOWORD(at)), short(HIWORD(at))});
            } else {
                // A move with the button up means the release was missed; the press ends here.
                pressing_ = false;
                ::ReleaseCapture();
            }
        } else if (auto* t = dynamic_cast<TransLabel*>(paintedAt(x, y))) {
            t->fireMouseMove();
        }
        return 0;
    case WM_LBUTTONUP:
        if (pressing_) {
            pressing_ = false;
            ::ReleaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED:
        // Another window took the capture, so a drag in progress stops.
        pressing_ = false;
        return 0;
    case WM_COMMAND:
        if (auto* edit = dynamic_cast<Win32EditBox*>(controlOf(reinterpret_cast<HWND>(lParam)))) {
            if (HIWORD(wParam) == EN_CHANGE) edit->edited();
        }
        return 0;
    case WM_CTLCOLOREDIT:
        if (auto* edit = dynamic_cast<Win32EditBox*>(controlOf(reinterpret_cast<HWND>(lParam))))
            return edit->colours(reinterpret_cast<HDC>(wParam));
        break;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (auto* list = dynamic_cast<Win32ListView*>(controlOf(header->hwndFrom))) {
            if (header->code == NM_CLICK) list->clicked(*reinterpret_cast<NMITEMACTIVATE*>(lParam), false);
            if (header->code == NM_RCLICK) list->clicked(*reinterpret_cast<NMITEMACTIVATE*>(lParam), true);
            if (header->code == LVN_ITEMCHANGED) list->itemChanged(*reinterpret_cast<NMLISTVIEW*>(lParam));
            if (header->code == LVN_KEYDOWN) list->keyDown(reinterpret_cast<NMLVKEYDOWN*>(lParam)->wVKey);
        }
        return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        if (keyboard_) invalidate(rectOf(*keyboard_));
        break;
    case WM_KEYDOWN:
        // Space and Enter press the painted control the keyboard is on (a
        // held key presses once).
        if ((wParam == VK_SPACE || wParam == VK_RETURN) && keyboard_ && !(lParam & 0x40000000)) {
            access::activate(*keyboard_);
            return 0;
        }
        break;
    case WM_GETOBJECT:
        if (LRESULT answer = answerGetObject(*this, nullptr, wParam, lParam)) return answer;
        break;
    case kAccessibleActionMessage:
        runAction(*this, wParam, lParam);
        return 0;
    case WM_APPCOMMAND:
        // A media key as the command the system made of it.
        if (system_.mediaKey(message, wParam, lParam)) return TRUE;
        break;
    case WM_COPYDATA:
        // A later start's request, to the main window only.
        return ::GetWindow(hwnd_, GW_OWNER) == nullptr &&
               system_.requestReceived(hwnd_, *reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    case Win32Instances::kDeliverMessage:
        system_.deliverRequests();
        return 0;
    case kTrayMessage:
        switch (LOWORD(lParam)) {
        case WM_LBUTTONUP: fireTray(TrayLeftClick); break;
        case WM_LBUTTONDBLCLK: fireTray(TrayLeftDoubleClick); break;
        case WM_RBUTTONUP: fireTray(TrayRightClick); break;
        }
        return 0;
    case WM_MOVE:
        // Moves before show(), such as those made during creation, are not reported.
        if (opened_) firePositionChanged();
        return 0;
    case kFirstShownMessage:
        createLateControls(false);
        fireShown();
        return 0;
    case kDestroyMessage:
    case WM_CLOSE:
        ::DestroyWindow(hwnd_);
        return 0;
    case WM_DESTROY:
        // Accessibility and the keyboard control are dropped before listeners hear of the
        // destruction; timers are stopped, so none ticks into a window without a handle; hwnd_ is
        // cleared, so destroyLater and the destructor do nothing more; the system is told last.
        forgetAccessible(*this);
        keyboard_ = nullptr;
        fireWillBeDestroyed();
        if (trayIcon_) removeTrayIcon();
        TimerSchedule::ofThread().stopAllOf(*this);
        hwnd_ = nullptr;
        ownDc_ = nullptr;
        system_.windowDestroyed(this);
        return 0;
    }
    return ::DefWindowProcA(hwnd_, message, wParam, lParam);
}

}  // namespace yy::win32
