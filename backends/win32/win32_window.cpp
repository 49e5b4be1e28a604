#include "backends/win32/win32_window.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "backends/win32/resource_ids.h"
#include "backends/win32/system_function.h"

namespace yy::win32 {

namespace {

constexpr UINT kTrayMessage = WM_APP + 1;
constexpr UINT kDestroyMessage = WM_APP + 2;
// Posted when the window first shows (after its first paint): the late
// controls, then the shown event.
constexpr UINT kFirstShownMessage = WM_APP + 3;
constexpr char kWindowClass[] = "YYSkinWindow";
constexpr char kBarClass[] = "YYBar";

HINSTANCE instance() { return ::GetModuleHandleA(nullptr); }

auto* notifyIcon() {
    static auto* const notify = systemFunction<decltype(::Shell_NotifyIconA)>("shell32.dll", "Shell_NotifyIconA");
    return notify;
}

COLORREF colourRef(Colour c) { return COLORREF(c & 0x00FFFFFF); }

bool contains(const Control& c, int x, int y) {
    return x >= c.left() && x < c.left() + c.width() && y >= c.top() && y < c.top() + c.height();
}

RECT rectOf(const Control& c) { return {c.left(), c.top(), c.left() + c.width(), c.top() + c.height()}; }

// Fills `r` with the bitmap tiled so that its top-left lies at (-originX,
// -originY) of the device context.
void tile(HDC dc, HBITMAP bitmap, const RECT& r, int originX, int originY) {
    if (!bitmap) return;
    HBRUSH brush = ::CreatePatternBrush(bitmap);
    POINT old;
    ::SetBrushOrgEx(dc, -originX, -originY, &old);
    ::FillRect(dc, &r, brush);
    ::SetBrushOrgEx(dc, old.x, old.y, nullptr);
    ::DeleteObject(brush);
}

void registerClass(const char* name, WNDPROC proc, HCURSOR cursor = ::LoadCursor(nullptr, IDC_ARROW)) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = proc;
    wc.hInstance = instance();
    wc.hCursor = cursor;
    wc.lpszClassName = name;
    ::RegisterClassExA(&wc);
}

HFONT songFace(int pixelHeight, const char* face) {
    return ::CreateFontA(-pixelHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                         CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face);
}

// Whether a face of that name is installed (a stand-in the system would
// pick for a missing face does not count). The list is looked at, no font
// is loaded.
int CALLBACK faceFound(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;
}

bool installed(const char* face) {
    LOGFONTA wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    lstrcpynA(wanted.lfFaceName, face, LF_FACESIZE);
    HDC dc = ::GetDC(nullptr);
    bool found = false;
    ::EnumFontFamiliesExA(dc, &wanted, &faceFound, LPARAM(&found), 0);
    ::ReleaseDC(nullptr, dc);
    return found;
}

// The forms' texts were laid out for 宋体, whose lines are as high as its
// characters, and the default GUI font of a Chinese system is 宋体 at 12
// pixels. Where 宋体 is missing (Wine), another Song face with the same
// metrics stands in for it; a face with taller lines would push the last
// line of a wrapped label under the controls below it.
}  // namespace

HFONT fontFor(const Font& font) {
    static const char* const face =
        installed("宋体") || installed("SimSun") || !installed("AR PL UMing CN") ? "宋体" : "AR PL UMing CN";
    static std::map<int, HFONT> fonts;
    HFONT& f = fonts[font.pixelHeight];
    if (!f) f = songFace(font.pixelHeight, face);
    return f;
}

HBITMAP bitmapFromBytes(const std::string& bytes) {
    if (bytes.size() < sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)) return nullptr;
    BITMAPFILEHEADER file;
    std::memcpy(&file, bytes.data(), sizeof file);
    if (file.bfType != 0x4D42 || file.bfOffBits >= bytes.size()) return nullptr;
    const auto* info = reinterpret_cast<const BITMAPINFO*>(bytes.data() + sizeof file);
    HDC screen = ::GetDC(nullptr);
    HBITMAP bitmap = ::CreateDIBitmap(screen, &info->bmiHeader, CBM_INIT, bytes.data() + file.bfOffBits, info,
                                      DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, screen);
    return bitmap;
}

HICON iconFromBytes(const std::string& bytes, int size) {
    // ICONDIR: reserved, type 1, count; then 16-byte entries.
    auto u16 = [&](std::size_t at) { return at + 2 <= bytes.size() ? unsigned(std::uint8_t(bytes[at]) | std::uint8_t(bytes[at + 1]) << 8) : 0u; };
    auto u32 = [&](std::size_t at) { return u16(at) | (u16(at + 2) << 16); };
    if (bytes.size() < 6 || u16(2) != 1) return nullptr;
    unsigned count = u16(4);
    int best = -1, bestDistance = 1 << 30;
    for (unsigned i = 0; i < count; ++i) {
        std::size_t entry = 6 + 16 * i;
        if (entry + 16 > bytes.size()) break;
        int width = std::uint8_t(bytes[entry]) ? std::uint8_t(bytes[entry]) : 256;
        int distance = std::abs(width - size);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = int(i);
        }
    }
    if (best < 0) return nullptr;
    std::size_t entry = 6 + 16 * std::size_t(best);
    unsigned length = u32(entry + 8), offset = u32(entry + 12);
    if (offset >= bytes.size() || length > bytes.size() - offset) return nullptr;
    auto* image = reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data() + offset));
    return ::CreateIconFromResourceEx(image, length, TRUE, 0x00030000, size, size, LR_DEFAULTCOLOR);
}

std::string ResourceAssets::bytes(const std::string& name) const {
    static const std::map<std::string, int> ids = {
        {"app.ico", YY_ASSET_APP_ICO},
        {"default.ico", YY_ASSET_DEFAULT_ICO},
        {"main-skin.jpg", YY_ASSET_MAIN_SKIN},
        {"about-skin.jpg", YY_ASSET_ABOUT_SKIN},
        {"about-top-strip.bmp", YY_ASSET_ABOUT_TOP_STRIP},
        {"about-bottom-strip.bmp", YY_ASSET_ABOUT_BOTTOM_STRIP},
    };
    auto id = ids.find(name);
    if (id == ids.end()) return {};
    HRSRC found = ::FindResourceA(nullptr, MAKEINTRESOURCEA(id->second), MAKEINTRESOURCEA(10));  // RT_RCDATA
    if (!found) return {};
    HGLOBAL loaded = ::LoadResource(nullptr, found);
    const void* data = loaded ? ::LockResource(loaded) : nullptr;
    return data ? std::string(static_cast<const char*>(data), ::SizeofResource(nullptr, found)) : std::string{};
}

// ---- the window -----------------------------------------------------------

namespace {
class Win32ListView;

// A control whose native child window is made after its object: those the
// window shows are made just before it shows, the list (whose library is
// a good part of a start under Wine) and the folded panel's controls
// right after it first shows. Until then the object keeps what it is given.
class LateChild {
public:
    virtual ~LateChild() = default;
    // Makes the native control, stacked (and reached by Tab) right after
    // `after`; returns it (null where it cannot be made).
    virtual HWND createAfter(HWND after) = 0;
};
}  // namespace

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
    void destroyLater() override {
        if (hwnd_) ::PostMessageA(hwnd_, kDestroyMessage, 0, 0);
    }

    HWND hwnd() const { return hwnd_; }
    // Made at the first paint: nothing before the window shows needs it.
    HBITMAP skin() const {
        if (!skinMade_) {
            skinMade_ = true;
            skin_ = bitmapFromBytes(system_.assets().bytes(spec().skin));
        }
        return skin_;
    }
    Win32WindowSystem& system() { return system_; }
    // Repaints the skin and the painted controls in `r` now (a hidden
    // window is painted whole when it shows), or at the next paint.
    void repaintNow(const RECT& r) {
        if (!visible()) return;
        ::InvalidateRect(hwnd_, &r, FALSE);
        ::UpdateWindow(hwnd_);
    }
    void invalidate(const RECT& r) {
        if (hwnd_) ::InvalidateRect(hwnd_, &r, FALSE);
    }
    static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    void moveTo(int left, int top) override {
        ::SetWindowPos(hwnd_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    void resizeTo(int width, int height) override {
        ::SetWindowPos(hwnd_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    void applyOpacity(int alpha) override {
        if (alpha == opacity_) return;
        opacity_ = alpha;
        ::SetLayeredWindowAttributes(hwnd_, 0, BYTE(alpha), LWA_ALPHA);
    }
    void applyTrayIcon(const std::string& iconBytes, const Text& tooltip) override;
    void removeTrayIcon() override;
    void show() override {
        opened_ = true;
        createLateControls(true);
        ::ShowWindow(hwnd_, SW_SHOW);
        ::UpdateWindow(hwnd_);
        ::PostMessageA(hwnd_, kFirstShownMessage, 0, 0);
    }

private:
    RECT rect() const {
        RECT r{};
        if (hwnd_) ::GetWindowRect(hwnd_, &r);
        return r;
    }
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void paint();
    // The painted control (Label or TransLabel) on top at a client point.
    Control* paintedAt(int x, int y) const;
    Control* controlOf(HWND child) const;
    // Those in view only (not the list), or all that are left.
    void createLateControls(bool inViewOnly);
    void pressed(int x, int y, WPARAM keys, bool second);
    void draggedTo(POINT screen);

    // A press on the background or a Label: where it was made, and where
    // the window was then.
    bool pressing_ = false;
    bool dragging_ = false;
    POINT pressAt_{};
    POINT windowAt_{};

    Win32WindowSystem& system_;
    HWND hwnd_ = nullptr;
    mutable HBITMAP skin_ = nullptr;
    mutable bool skinMade_ = false;
    HICON icon_ = nullptr;
    HICON trayIcon_ = nullptr;
    int opacity_ = 255;
    bool opened_ = false;
    std::map<HWND, Control*> children_;
    // In form order, each with its control (see LateChild).
    std::vector<std::pair<Control*, LateChild*>> late_;
};

// ---- components -----------------------------------------------------------

namespace {

class Win32TransLabel final : public TransLabel {
public:
    Win32TransLabel(const ControlSpec& spec, Win32Window& window)
        : TransLabel(spec), window_(window), shown_(rectOf(*this)) {}

protected:
    void repaint() override { window_.repaintNow(rectOf(*this)); }
    // A moved label (the scrolling credits) is drawn at the next paint:
    // where it was and where it is now.
    void geometryChanged() override {
        RECT now = rectOf(*this), both;
        ::UnionRect(&both, &shown_, &now);
        shown_ = now;
        window_.invalidate(both);
    }

private:
    Win32Window& window_;
    RECT shown_;
};

// A colour swatch or a picture strip, painted by its window with the
// TransLabels in their stacking order; presses on it drag the window and a
// double-click is its event.
class Win32Label final : public Label {
public:
    Win32Label(const ControlSpec& spec, Win32Window& window) : Label(spec) {
        if (!spec.picture.empty()) picture_ = bitmapFromBytes(window.system().assets().bytes(spec.picture));
    }
    ~Win32Label() override {
        if (picture_) ::DeleteObject(picture_);
    }
    void paint(HDC dc) const {
        RECT r = rectOf(*this);
        if (picture_) {
            tile(dc, picture_, r, -left(), -top());
        } else {
            HBRUSH brush = ::CreateSolidBrush(colourRef(colour()));
            ::FillRect(dc, &r, brush);
            ::DeleteObject(brush);
        }
        if (spec().sunkenEdge) ::DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
    }

private:
    HBITMAP picture_ = nullptr;
};

// A child window of our own class whose procedure reaches its control.
template <class Base>
class ChildControl : public Base, public LateChild {
public:
    ChildControl(const ControlSpec& spec, Win32Window& window) : Base(spec), window_(window) {}
    ~ChildControl() override {
        if (hwnd_ && ::IsWindow(hwnd_)) ::DestroyWindow(hwnd_);
    }
    HWND hwnd() const { return hwnd_; }
    HWND createAfter(HWND after) final {
        if (hwnd_ || !make()) return hwnd_;
        ::SetWindowPos(hwnd_, after ? after : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        return hwnd_;
    }

protected:
    // The native control with what the object holds; false where it could
    // not be made.
    virtual bool make() = 0;
    void create(const char* className, DWORD style, DWORD exStyle = 0) {
        const ControlSpec& s = this->spec();
        hwnd_ = ::CreateWindowExA(exStyle, className, "",
                                  WS_CHILD | (s.visible ? WS_VISIBLE : 0) | (s.tabStop ? WS_TABSTOP : 0) | style,
                                  s.place.left, s.place.top, s.place.width, s.place.height, window_.hwnd(),
                                  nullptr, instance(), nullptr);
        ::SetWindowLongPtrA(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        ::SendMessageA(hwnd_, WM_SETFONT, WPARAM(fontFor(s.font)), FALSE);
    }
    void geometryChanged() override {
        if (hwnd_)
            ::SetWindowPos(hwnd_, nullptr, this->left(), this->top(), this->width(), this->height(),
                           SWP_NOZORDER | SWP_NOACTIVATE);
    }
    template <class Self>
    static Self* of(HWND hwnd) {
        return reinterpret_cast<Self*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    }

    Win32Window& window_;
    HWND hwnd_ = nullptr;
};

class Win32EditBox final : public ChildControl<EditBox> {
public:
    Win32EditBox(const ControlSpec& spec, Win32Window& window) : ChildControl(spec, window) {
        brush_ = ::CreateSolidBrush(colourRef(spec.background));
    }
    ~Win32EditBox() override {
        if (brush_) ::DeleteObject(brush_);
    }

    // From the window: the box's text changed, the box lost the focus.
    void edited() {
        if (setting_) return;
        int n = ::GetWindowTextLengthA(hwnd_);
        Text t(std::size_t(n), '\0');
        if (n > 0) ::GetWindowTextA(hwnd_, t.data(), n + 1);
        userEdited(t);
    }
    LRESULT colours(HDC dc) {
        ::SetTextColor(dc, colourRef(spec().colour));
        if (!spec().hasBackground) return LRESULT(::GetSysColorBrush(COLOR_WINDOW));
        ::SetBkColor(dc, colourRef(spec().background));
        return LRESULT(brush_);
    }

protected:
    bool make() override {
        create(WC_EDITA, ES_AUTOHSCROLL);
        if (!hwnd_) return false;
        if (spec().maxLength > 0) ::SendMessageA(hwnd_, EM_LIMITTEXT, WPARAM(spec().maxLength), 0);
        textChanged();
        previous_ = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrA(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Win32EditBox::procedure)));
        return true;
    }
    void textChanged() override {
        if (!hwnd_) return;
        setting_ = true;
        ::SetWindowTextA(hwnd_, text().c_str());
        setting_ = false;
    }

private:
    static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        Win32EditBox* self = of<Win32EditBox>(hwnd);
        if (message == WM_CHAR && wParam >= 0x20) {
            // The typed character replaces the selection.
            DWORD from = 0, to = 0;
            ::SendMessageA(hwnd, EM_GETSEL, WPARAM(&from), LPARAM(&to));
            Text current = self->text();
            if (from <= to && to <= current.size()) current.erase(from, to - from);
            if (!self->acceptsInsertion(current, Text(1, char(wParam)))) return 0;
        }
        LRESULT result = ::CallWindowProcA(self->previous_, hwnd, message, wParam, lParam);
        if (message == WM_KILLFOCUS) self->focusLost();
        return result;
    }

    WNDPROC previous_ = nullptr;
    HBRUSH brush_ = nullptr;
    bool setting_ = false;
};

class Win32SuperBar final : public ChildControl<SuperBar> {
public:
    Win32SuperBar(const ControlSpec& spec, Win32Window& window) : ChildControl(spec, window) {}

    static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        Win32SuperBar* self = of<Win32SuperBar>(hwnd);
        if (self) {
            int x = short(LOWORD(lParam));
            switch (message) {
            case WM_PAINT:
                self->paint(hwnd);
                return 0;
            case WM_LBUTTONDOWN: {
                RECT thumb = self->thumbRect();
                self->grab_ = x >= thumb.left && x < thumb.right ? x - thumb.left : (thumb.right - thumb.left) / 2;
                ::SetCapture(hwnd);
                self->setPosition(self->positionAt(x - self->grab_));
                return 0;
            }
            case WM_MOUSEMOVE:
                if (::GetCapture() == hwnd && (wParam & MK_LBUTTON)) self->setPosition(self->positionAt(x - self->grab_));
                return 0;
            case WM_LBUTTONUP:
                ::ReleaseCapture();
                return 0;
            }
        }
        return ::DefWindowProcA(hwnd, message, wParam, lParam);
    }

protected:
    bool make() override {
        create(kBarClass, 0);
        return hwnd_ != nullptr;
    }
    void barChanged() override {
        if (hwnd_ && ::IsWindowVisible(hwnd_)) {
            ::InvalidateRect(hwnd_, nullptr, FALSE);
            ::UpdateWindow(hwnd_);
        }
    }

private:
    SIZE thumbSize() const {
        switch (spec().thumb) {
        case BarThumb::ProgressSquare: return {16, 14};
        case BarThumb::VolumeSquare: return {14, 14};
        case BarThumb::Default: break;
        }
        return {10, std::max(4, height())};
    }
    RECT thumbRect() const {
        SIZE size = thumbSize();
        int travel = std::max(0, width() - int(size.cx));
        long long span = (long long)maximum() - minimum();
        int x = span > 0 ? int(std::llround(double(position() - minimum()) * travel / double(span))) : 0;
        int y = (height() - size.cy) / 2;
        return {x, y, x + size.cx, y + size.cy};
    }
    int positionAt(int thumbLeft) const {
        int travel = std::max(0, width() - int(thumbSize().cx));
        if (travel == 0) return minimum();
        int x = std::clamp(thumbLeft, 0, travel);
        return int(minimum() + std::llround(double(x) * double((long long)maximum() - minimum()) / travel));
    }
    void paint(HWND hwnd) {
        PAINTSTRUCT ps;
        HDC target = ::BeginPaint(hwnd, &ps);
        RECT r{0, 0, width(), height()};
        HDC dc = ::CreateCompatibleDC(target);
        HBITMAP buffer = ::CreateCompatibleBitmap(target, std::max(1, width()), std::max(1, height()));
        HGDIOBJ old = ::SelectObject(dc, buffer);
        if (spec().trackFromSkin && window_.skin()) {
            tile(dc, window_.skin(), r, left(), top());
        } else {
            ::FillRect(dc, &r, ::GetSysColorBrush(COLOR_BTNFACE));
            RECT groove{0, height() / 2 - 2, width(), height() / 2 + 2};
            HBRUSH g = ::CreateSolidBrush(RGB(214, 210, 222));
            ::FillRect(dc, &groove, g);
            ::DeleteObject(g);
        }
        RECT t = thumbRect();
        HBRUSH pale = ::CreateSolidBrush(RGB(246, 244, 252));
        HBRUSH edge = ::CreateSolidBrush(RGB(176, 168, 196));
        HBRUSH lavender = ::CreateSolidBrush(RGB(181, 160, 230));
        ::FillRect(dc, &t, pale);
        ::FrameRect(dc, &t, edge);
        RECT mark = t;
        if (spec().thumb == BarThumb::VolumeSquare) {
            int cy = (t.top + t.bottom) / 2;
            mark = {t.left + 3, cy - 1, t.right - 3, cy + 2};
        } else {
            int cx = (t.left + t.right) / 2;
            mark = {cx - 1, t.top + 3, cx + 2, t.bottom - 3};
        }
        ::FillRect(dc, &mark, lavender);
        ::DeleteObject(pale);
        ::DeleteObject(edge);
        ::DeleteObject(lavender);
        ::BitBlt(target, 0, 0, width(), height(), dc, 0, 0, SRCCOPY);
        ::SelectObject(dc, old);
        ::DeleteObject(buffer);
        ::DeleteDC(dc);
        ::EndPaint(hwnd, &ps);
    }

    int grab_ = 0;
};

// The common controls (the list's DLL, and the list itself) cost a good
// part of a start under Wine, and the list is the one control that needs
// them: it is made right after the window first shows, its place painted in
// its background colour until then, and takes over the rows, selection and
// colours it was given meanwhile.
bool commonControlsReady() {
    static const bool ready = [] {
        auto* init = systemFunction<decltype(::InitCommonControlsEx)>("comctl32.dll", "InitCommonControlsEx");
        INITCOMMONCONTROLSEX common{sizeof common, ICC_LISTVIEW_CLASSES};
        return init && init(&common);
    }();
    return ready;
}

class Win32ListView final : public ChildControl<ListView> {
public:
    Win32ListView(const ControlSpec& spec, Win32Window& window) : ChildControl(spec, window) {}

    void clicked(const NMITEMACTIVATE& n, bool right) {
        LVHITTESTINFO hit{};
        hit.pt = n.ptAction;
        int row = int(::SendMessageA(hwnd_, LVM_SUBITEMHITTEST, 0, LPARAM(&hit)));
        if (right)
            userRightClick(row);
        else
            userLeftClick(row);
    }

protected:
    bool make() override {
        if (!commonControlsReady()) return false;
        create(WC_LISTVIEWA, LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER);
        if (!hwnd_) return false;
        ::SendMessageA(hwnd_, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
        LVCOLUMNA column{};
        column.mask = LVCF_WIDTH;
        column.cx = std::max(0, spec().place.width - ::GetSystemMetrics(SM_CXVSCROLL) - 4);
        ::SendMessageA(hwnd_, LVM_INSERTCOLUMNA, 0, LPARAM(&column));
        previous_ = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrA(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Win32ListView::procedure)));
        coloursChanged();
        rowsInserted(0, rowCount());
        selectionChanged();
        return true;
    }
    void rowsInserted(int first, int count) override {
        if (!hwnd_) return;
        for (int i = first; i < first + count; ++i) {
            Text title = rowTitle(i);
            LVITEMA item{};
            item.mask = LVIF_TEXT;
            item.iItem = i;
            item.pszText = title.data();
            ::SendMessageA(hwnd_, LVM_INSERTITEMA, 0, LPARAM(&item));
        }
    }
    void rowRemoved(int index) override {
        if (hwnd_) ::SendMessageA(hwnd_, LVM_DELETEITEM, WPARAM(index), 0);
    }
    void selectionChanged() override {
        if (!hwnd_) return;
        LVITEMA clear{};
        clear.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        ::SendMessageA(hwnd_, LVM_SETITEMSTATE, WPARAM(-1), LPARAM(&clear));
        if (selection() >= 0) {
            LVITEMA set{};
            set.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
            set.state = LVIS_SELECTED | LVIS_FOCUSED;
            ::SendMessageA(hwnd_, LVM_SETITEMSTATE, WPARAM(selection()), LPARAM(&set));
        }
    }
    void coloursChanged() override {
        if (!hwnd_) {
            window_.invalidate(rectOf(*this));
            return;
        }
        ::SendMessageA(hwnd_, LVM_SETTEXTCOLOR, 0, LPARAM(colourRef(textColour())));
        ::SendMessageA(hwnd_, LVM_SETTEXTBKCOLOR, 0, LPARAM(colourRef(textBackground())));
        ::SendMessageA(hwnd_, LVM_SETBKCOLOR, 0, LPARAM(colourRef(background())));
        ::InvalidateRect(hwnd_, nullptr, TRUE);
    }

private:
    static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        Win32ListView* self = of<Win32ListView>(hwnd);
        if (message == WM_MOUSEMOVE) self->fireMouseMove();
        return ::CallWindowProcA(self->previous_, hwnd, message, wParam, lParam);
    }

    WNDPROC previous_ = nullptr;
};

class Win32Timer final : public Timer {
public:
    Win32Timer(const ControlSpec& spec, Win32Window& window, UINT_PTR id) : Timer(spec), window_(window), id_(id) {}
    // The window's timers end with the window (WM_DESTROY).
    UINT_PTR id() const { return id_; }

protected:
    void startTicking(int ms) override { ::SetTimer(window_.hwnd(), id_, UINT(ms), nullptr); }
    void stopTicking() override {
        if (window_.hwnd()) ::KillTimer(window_.hwnd(), id_);
    }

private:
    Win32Window& window_;
    UINT_PTR id_;
};

}  // namespace

Win32Window::Win32Window(const WindowSpec& spec, Win32Window* owner, Win32WindowSystem& system)
    : Window(spec), system_(system) {
    static bool registered = false;
    if (!registered) {
        registerClass(kWindowClass, &Win32Window::procedure);
        registerClass(kBarClass, &Win32SuperBar::procedure);
        registered = true;
    }
    DWORD style = WS_POPUP | WS_CLIPCHILDREN | WS_SYSMENU | (spec.minimisable ? WS_MINIMIZEBOX : 0);
    DWORD exStyle = WS_EX_LAYERED | (spec.taskbarButton ? WS_EX_APPWINDOW : WS_EX_TOOLWINDOW);
    int x = (::GetSystemMetrics(SM_CXSCREEN) - spec.width) / 2;
    int y = (::GetSystemMetrics(SM_CYSCREEN) - spec.height) / 2;
    hwnd_ = ::CreateWindowExA(exStyle, kWindowClass, spec.caption.c_str(), style, x, y, spec.width, spec.height,
                              owner ? owner->hwnd() : nullptr, nullptr, instance(), this);
    ::SetLayeredWindowAttributes(hwnd_, 0, 255, LWA_ALPHA);

    UINT_PTR timerId = 1;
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
        case ControlKind::Timer: control = std::make_unique<Win32Timer>(c, *this, timerId++); break;
        case ControlKind::MediaPlay: control = system.makeMediaPlay(c); break;
        }
        if (!control) continue;
        addControl(std::move(control));
    }
}

Win32Window::~Win32Window() {
    if (hwnd_ && ::IsWindow(hwnd_)) ::DestroyWindow(hwnd_);
    if (skin_) ::DeleteObject(skin_);
    if (icon_) ::DestroyIcon(icon_);
}

void Win32Window::setIcon(const std::string& iconBytes) {
    HICON big = iconFromBytes(iconBytes.empty() ? system_.assets().bytes("default.ico") : iconBytes, 32);
    // One icon: where a small one is wanted the system shrinks this one,
    // as it would the same icon given twice (each costs a conversion for
    // the desktop under Wine).
    ::SendMessageA(hwnd_, WM_SETICON, ICON_BIG, LPARAM(big));
    if (icon_) ::DestroyIcon(icon_);
    icon_ = big;
}

void Win32Window::applyTrayIcon(const std::string& iconBytes, const Text& tooltip) {
    NOTIFYICONDATAA data{};
    data.cbSize = sizeof data;
    data.hWnd = hwnd_;
    data.uID = 1;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = kTrayMessage;
    data.hIcon = iconFromBytes(iconBytes, 16);
    std::strncpy(data.szTip, tooltip.c_str(), sizeof data.szTip - 1);
    bool replaced = trayIcon_ != nullptr;
    if (notifyIcon() && notifyIcon()(replaced ? NIM_MODIFY : NIM_ADD, &data)) {
        if (trayIcon_) ::DestroyIcon(trayIcon_);
        trayIcon_ = data.hIcon;
    } else {
        ::DestroyIcon(data.hIcon);
    }
}

void Win32Window::removeTrayIcon() {
    NOTIFYICONDATAA data{};
    data.cbSize = sizeof data;
    data.hWnd = hwnd_;
    data.uID = 1;
    if (notifyIcon()) notifyIcon()(NIM_DELETE, &data);
    if (trayIcon_) ::DestroyIcon(trayIcon_);
    trayIcon_ = nullptr;
}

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
    pressAt_ = {x, y};
    ::ClientToScreen(hwnd_, &pressAt_);
    RECT r = rect();
    windowAt_ = {r.left, r.top};
    pressing_ = true;
    dragging_ = false;
    ::SetCapture(hwnd_);
}

void Win32Window::draggedTo(POINT screen) {
    const int dx = screen.x - pressAt_.x, dy = screen.y - pressAt_.y;
    if (!dragging_ && std::abs(dx) < ::GetSystemMetrics(SM_CXDRAG) && std::abs(dy) < ::GetSystemMetrics(SM_CYDRAG))
        return;
    dragging_ = true;
    ::SetWindowPos(hwnd_, nullptr, windowAt_.x + dx, windowAt_.y + dy, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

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

void Win32Window::paint() {
    PAINTSTRUCT ps;
    HDC target = ::BeginPaint(hwnd_, &ps);
    RECT client;
    ::GetClientRect(hwnd_, &client);
    // Drawn off screen first, so a text never flickers over its background.
    HDC dc = ::CreateCompatibleDC(target);
    HBITMAP buffer = ::CreateCompatibleBitmap(target, std::max(1L, client.right), std::max(1L, client.bottom));
    HGDIOBJ oldBitmap = ::SelectObject(dc, buffer);
    if (HBITMAP face = skin())
        tile(dc, face, client, 0, 0);
    else
        ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_BTNFACE));
    ::SetBkMode(dc, TRANSPARENT);
    // The lowest control first, so each one covers those stacked beneath.
    for (auto it = controls().rbegin(); it != controls().rend(); ++it) {
        if (!(*it)->spec().visible) continue;
        if (auto* label = dynamic_cast<const Win32Label*>(it->get())) {
            label->paint(dc);
            continue;
        }
        if (auto* list = dynamic_cast<const Win32ListView*>(it->get()); list && !list->hwnd()) {
            RECT r = rectOf(*list);
            HBRUSH brush = ::CreateSolidBrush(colourRef(list->background()));
            ::FillRect(dc, &r, brush);
            ::DeleteObject(brush);
            continue;
        }
        auto* t = dynamic_cast<TransLabel*>(it->get());
        if (!t || t->text().empty()) continue;
        RECT r = rectOf(*t);
        ::SetTextColor(dc, colourRef(t->colour()));
        HGDIOBJ oldFont = ::SelectObject(dc, fontFor(t->spec().font));
        UINT format = DT_LEFT | DT_TOP | DT_NOPREFIX | (t->spec().wrap ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER);
        ::DrawTextA(dc, t->text().c_str(), int(t->text().size()), &r, format);
        ::SelectObject(dc, oldFont);
    }
    ::BitBlt(target, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left,
             ps.rcPaint.bottom - ps.rcPaint.top, dc, ps.rcPaint.left, ps.rcPaint.top, SRCCOPY);
    ::SelectObject(dc, oldBitmap);
    ::DeleteObject(buffer);
    ::DeleteDC(dc);
    ::EndPaint(hwnd_, &ps);
}

LRESULT CALLBACK Win32Window::procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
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
    const int x = short(LOWORD(lParam)), y = short(HIWORD(lParam));
    switch (message) {
    case WM_PAINT:
        paint();
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SETCURSOR:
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
        pressing_ = false;
        return 0;
    case WM_TIMER:
        for (const auto& c : controls())
            if (auto* t = dynamic_cast<Win32Timer*>(c.get()); t && t->id() == wParam) t->fireTick();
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
        }
        return 0;
    }
    case kTrayMessage:
        switch (LOWORD(lParam)) {
        case WM_LBUTTONUP: fireTray(TrayLeftClick); break;
        case WM_LBUTTONDBLCLK: fireTray(TrayLeftDoubleClick); break;
        case WM_RBUTTONUP: fireTray(TrayRightClick); break;
        }
        return 0;
    case WM_MOVE:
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
        fireWillBeDestroyed();
        if (trayIcon_) removeTrayIcon();
        for (const auto& c : controls())
            if (auto* t = dynamic_cast<Win32Timer*>(c.get())) ::KillTimer(hwnd_, t->id());
        hwnd_ = nullptr;
        system_.windowDestroyed(this);
        return 0;
    }
    return ::DefWindowProcA(hwnd_, message, wParam, lParam);
}

// ---- the window system ----------------------------------------------------

Win32WindowSystem::Win32WindowSystem(const Assets& assets, MediaFactory media)
    : assets_(assets), media_(std::move(media)) {}

Win32WindowSystem::~Win32WindowSystem() = default;

Window* Win32WindowSystem::createWindow(const WindowSpec& spec, Window* owner) {
    windows_.push_back(std::make_unique<Win32Window>(spec, dynamic_cast<Win32Window*>(owner), *this));
    return windows_.back().get();
}

std::unique_ptr<MediaPlay> Win32WindowSystem::makeMediaPlay(const ControlSpec& spec) const {
    return media_ ? media_(spec) : nullptr;
}

void Win32WindowSystem::windowDestroyed(Win32Window* window) {
    auto it = std::find_if(windows_.begin(), windows_.end(), [&](const auto& w) { return w.get() == window; });
    if (it == windows_.end()) return;
    gone_.push_back(std::move(*it));
    windows_.erase(it);
    if (windows_.empty()) ::PostQuitMessage(0);
}

// Tab and Shift+Tab move the keyboard focus through a window's controls
// that take part, in their creation order; an edit box reached so has its
// text selected.
bool Win32WindowSystem::tabbed(HWND from) const {
    HWND root = ::GetAncestor(from, GA_ROOT);
    bool ours = std::any_of(windows_.begin(), windows_.end(), [&](const auto& w) { return w->hwnd() == root; });
    if (!ours) return false;
    HWND next = ::GetNextDlgTabItem(root, from == root ? nullptr : from, ::GetKeyState(VK_SHIFT) < 0);
    if (!next || next == from) return false;
    ::SetFocus(next);
    char name[16] = {};
    ::GetClassNameA(next, name, sizeof name);
    if (lstrcmpiA(name, WC_EDITA) == 0) ::SendMessageA(next, EM_SETSEL, 0, -1);
    return true;
}

int Win32WindowSystem::run() {
    if (windows_.empty()) return 0;
    MSG msg;
    while (::GetMessageA(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
            HWND root = ::GetAncestor(msg.hwnd, GA_ROOT);
            for (const auto& w : windows_)
                if (w->hwnd() == root && w->spec().escCloses) w->destroyLater();
        }
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_TAB && tabbed(msg.hwnd)) {
            gone_.clear();
            continue;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
        gone_.clear();
    }
    return int(msg.wParam);
}

}  // namespace yy::win32
