/*
 * Gives screen readers an IAccessible tree for a Win32Window. There is one Object for the window's
 * client area and one for each control that has its own child window; each is made on request and
 * kept in made() until forgetAccessible. Child ids are positions plus one: in the window's object
 * they index access::shown, and in a list control's object they are its rows. answerGetObject
 * hands an object out and sets readerAsked; from then on the change functions at the end send
 * WinEvents with the same ids. Default actions are posted back to the window and carried out by
 * runAction from the message loop.
 */
#include "backends/win32/win32_accessible.h"

#include <commctrl.h>
#include <oleacc.h>

#include <algorithm>
#include <charconv>
#include <map>
#include <string>
#include <vector>

#include "backends/win32/system_function.h"
#include "backends/win32/win32_child_control.h"
#include "backends/win32/win32_window.h"
#include "platform/accessibility.h"
#include "platform/components.h"
#include "platform/encoding.h"

namespace yy::win32 {

namespace {

// Bound at the first question of a reader: a start loads none of them.
struct Libraries {
    // Null when the library or the function is missing; each caller checks before use.
    decltype(&::LresultFromObject) lresultFromObject = nullptr;
    decltype(&::CreateStdAccessibleObject) createStdAccessibleObject = nullptr;
    decltype(&::SysAllocStringLen) sysAllocStringLen = nullptr;
};

const Libraries& libraries() {
    // Bound once, on the first call; the lambda also initializes COM on the calling thread.
    static const Libraries bound = [] {
        // The objects are handed to readers through COM.
        if (auto* initialize = systemFunction<decltype(::CoInitialize)>("ole32.dll", "CoInitialize"))
            initialize(nullptr);
        Libraries l;
        l.lresultFromObject = systemFunction<decltype(::LresultFromObject)>("oleacc.dll", "LresultFromObject");
        l.createStdAccessibleObject =
            systemFunction<decltype(::CreateStdAccessibleObject)>("oleacc.dll", "CreateStdAccessibleObject");
        l.sysAllocStringLen = systemFunction<decltype(::SysAllocStringLen)>("oleaut32.dll", "SysAllocStringLen");
        return l;
    }();
    return bound;
}

// Whether a reader has asked for an object: until then no event is sent.
bool readerAsked = false;

BSTR bstrOf(TextView text) {
    const std::string utf8 = utf8FromText(text);
    // One UTF-16 unit per UTF-8 byte is enough in every case: "é" takes 2 bytes and 1 unit. On
    // failure n is 0, and an empty string is made.
    std::wstring wide(utf8.size() + 1, L'\0');
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), int(wide.size()));
    return libraries().sysAllocStringLen ? libraries().sysAllocStringLen(wide.data(), UINT(std::max(0, n))) : nullptr;
}

HWND hwndOf(const Control& control) {
    // Controls with a window of their own are LateChild; the others are drawn by the window and
    // have no HWND.
    auto* child = dynamic_cast<const LateChild*>(&control);
    return child ? child->hwnd() : nullptr;
}

LONG roleOf(AccessibleRole role) {
    switch (role) {
    case AccessibleRole::Window: return ROLE_SYSTEM_CLIENT;
    case AccessibleRole::Button: return ROLE_SYSTEM_PUSHBUTTON;
    case AccessibleRole::Link: return ROLE_SYSTEM_LINK;
    case AccessibleRole::Slider: return ROLE_SYSTEM_SLIDER;
    case AccessibleRole::ProgressBar: return ROLE_SYSTEM_PROGRESSBAR;
    case AccessibleRole::List: return ROLE_SYSTEM_LIST;
    case AccessibleRole::TextField: return ROLE_SYSTEM_TEXT;
    case AccessibleRole::Label: return ROLE_SYSTEM_STATICTEXT;
    case AccessibleRole::StatusLine: return ROLE_SYSTEM_STATUSBAR;
    }
    // Reached only for a value outside the enumeration.
    return ROLE_SYSTEM_CLIENT;
}

// What one child id of an object stands for: the window itself (no
// control), a control, or a row of the list.
struct Element {
    const Control* control = nullptr;
    // -1 means the control itself; 0 and up is a row of the list that the control is.
    int row = -1;
};

class Object;

// The objects made for one window: the client area's and those of its
// child windows, each kept with one reference of ours until the window goes.
struct Made {
    // Each Object here holds the one reference its constructor starts with.
    Object* window = nullptr;
    std::map<const Control*, Object*> controls;
};

// Keyed by the window's address; an entry is removed only by forgetAccessible.
std::map<const Win32Window*, Made>& made() {
    static std::map<const Win32Window*, Made> all;
    return all;
}

Object* objectFor(Win32Window& window, const Control* control);

class Object final : public IAccessible {
public:
    // A null control makes the object of the window's client area.
    Object(Win32Window& window, const Control* control) : window_(&window), control_(control) {}
    // After this, every call answers RPC_E_DISCONNECTED, because readers may still hold references
    // after the window is gone.
    void forget() { window_ = nullptr; }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        // IUnknown and IDispatch requests are answered with the IAccessible pointer, since
        // IAccessible derives from both.
        if (riid == __uuidof(IUnknown) || riid == __uuidof(IDispatch) || riid == __uuidof(IAccessible)) {
            *out = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(::InterlockedIncrement(&references_)); }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG left = ::InterlockedDecrement(&references_);
        // The last release deletes the object; the destructor is private, so nothing else may.
        if (left == 0) delete this;
        return ULONG(left);
    }

    // IDispatch: readers use the interface's own methods.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        // No type information is given: readers call the IAccessible methods directly.
        if (count) *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

    // The tree.
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        if (!parent) return E_POINTER;
        *parent = nullptr;
        if (!window_) return RPC_E_DISCONNECTED;
        // A control's parent is the window's object, which is made if needed.
        if (control_) return objectFor(*window_, nullptr)->QueryInterface(__uuidof(IDispatch), reinterpret_cast<void**>(parent));
        auto* create = libraries().createStdAccessibleObject;
        if (!create) return S_FALSE;
        // The window's own parent is the standard object that oleacc makes for its HWND; without
        // oleacc there is none to give.
        return create(window_->hwnd(), OBJID_WINDOW, __uuidof(IDispatch), reinterpret_cast<void**>(parent));
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
        if (!count) return E_POINTER;
        if (!window_) return RPC_E_DISCONNECTED;
        *count = LONG(children());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (!window_) return RPC_E_DISCONNECTED;
        Element e;
        if (!element(child, e)) return E_INVALIDARG;
        // The child windows are objects of their own; the rest are elements.
        if (!control_ && e.control && hwndOf(*e.control))
            return objectFor(*window_, e.control)->QueryInterface(__uuidof(IDispatch), reinterpret_cast<void**>(out));
        // Only the window's object has child objects. A list's rows and the windowless controls
        // are answered by their parent with the child id, which S_FALSE tells the reader.
        return S_FALSE;
    }

    // What an element is.
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* out) override {
        return text(child, out, [this](const Element& e) { return nameOf(e); });
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* out) override {
        return text(child, out, [this](const Element& e) { return descriptionOf(e); });
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* out) override {
        return text(child, out, [](const Element& e) -> Text {
            if (e.row >= 0 || !e.control) return {};
            // A slider's value is its position in decimal.
            if (auto* bar = dynamic_cast<const SuperBar*>(e.control)) return std::to_string(bar->position());
            if (auto* box = dynamic_cast<const EditBox*>(e.control)) return box->text();
            return {};
        });
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* out) override {
        return text(child, out, [this](const Element& e) -> Text {
            const AccessibleSpec* spec = specOf(e);
            if (!spec) return {};
            // A list offers its action on its rows, not on itself.
            if (spec->role == AccessibleRole::List && e.row < 0) return {};
            return Text(spec->action);
        });
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* out) override {
        return number(child, out, [this](const Element& e) {
            // Rows are list items, whatever the list's spec says.
            if (e.row >= 0) return LONG(ROLE_SYSTEM_LISTITEM);
            const AccessibleSpec* spec = specOf(e);
            return roleOf(spec ? spec->role : AccessibleRole::Window);
        });
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* out) override {
        return number(child, out, [this](const Element& e) { return stateOf(e); });
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT, BSTR* out) override { return nothing(out); }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT, LONG* topic) override {
        if (file) *file = nullptr;
        if (topic) *topic = 0;
        // There are no help files: both outputs are cleared, and S_FALSE tells that there is
        // nothing.
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT, BSTR* out) override { return nothing(out); }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* out) override {
        if (!out) return E_POINTER;
        out->vt = VT_EMPTY;
        if (!window_) return RPC_E_DISCONNECTED;
        HWND focus = ::GetFocus();
        if (control_) {
            const auto* list = dynamic_cast<const ListView*>(control_);
            // A control's object reports focus only while its own window has it. A list then names
            // its selected row (selection+1), or itself when no row is selected.
            if (focus != hwndOf(*control_)) return S_FALSE;
            out->vt = VT_I4;
            out->lVal = list && list->selection() >= 0 ? list->selection() + 1 : CHILDID_SELF;
            return S_OK;
        }
        // Focus on the main window means a windowless control may hold the keyboard; its child id
        // is given.
        if (focus == window_->hwnd()) {
            out->vt = VT_I4;
            out->lVal = window_->keyboardControl() ? idOf(*window_->keyboardControl()) : CHILDID_SELF;
            return S_OK;
        }
        // Focus in a child window is answered with that child's object.
        for (Control* c : access::shown(*window_)) {
            if (focus && hwndOf(*c) == focus) {
                out->vt = VT_DISPATCH;
                return objectFor(*window_, c)->QueryInterface(__uuidof(IDispatch), reinterpret_cast<void**>(&out->pdispVal));
            }
        }
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* out) override {
        if (!out) return E_POINTER;
        out->vt = VT_EMPTY;
        if (!window_) return RPC_E_DISCONNECTED;
        const auto* list = dynamic_cast<const ListView*>(control_);
        // Only a list's object has a selection, and it is a single row.
        if (!list || list->selection() < 0) return S_FALSE;
        out->vt = VT_I4;
        out->lVal = list->selection() + 1;
        return S_OK;
    }

    // Where an element is and what lies at a point.
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) override {
        if (!left || !top || !width || !height) return E_POINTER;
        if (!window_) return RPC_E_DISCONNECTED;
        Element e;
        if (!element(child, e)) return E_INVALIDARG;
        RECT r{};
        if (!e.control) {
            ::GetClientRect(window_->hwnd(), &r);
        } else if (e.row >= 0) {
            // LVM_GETITEMRECT takes the part it should measure from left. The rectangle it returns
            // is in the list's coordinates, so it is mapped into the window's client area like the
            // others.
            r.left = LVIR_BOUNDS;
            ::SendMessageA(hwndOf(*e.control), LVM_GETITEMRECT, WPARAM(e.row), LPARAM(&r));
            ::MapWindowPoints(hwndOf(*e.control), window_->hwnd(), reinterpret_cast<POINT*>(&r), 2);
        } else {
            r = rectOf(*e.control);
        }
        // Every rectangle is in the window's client coordinates by here; the client origin's place
        // on screen turns it into screen coordinates.
        POINT origin{0, 0};
        ::ClientToScreen(window_->hwnd(), &origin);
        *left = r.left + origin.x;
        *top = r.top + origin.y;
        *width = r.right - r.left;
        *height = r.bottom - r.top;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* out) override {
        if (!out) return E_POINTER;
        out->vt = VT_EMPTY;
        if (!window_) return RPC_E_DISCONNECTED;
        POINT p{x, y};
        ::ScreenToClient(window_->hwnd(), &p);
        RECT client{};
        ::GetClientRect(window_->hwnd(), &client);
        // A point outside the client area is not part of this tree.
        if (!::PtInRect(&client, p)) return S_FALSE;
        out->vt = VT_I4;
        out->lVal = CHILDID_SELF;
        if (control_) {
            if (const auto* list = dynamic_cast<const ListView*>(control_)) {
                LVHITTESTINFO hit{};
                hit.pt = p;
                ::MapWindowPoints(window_->hwnd(), hwndOf(*list), &hit.pt, 1);
                const int row = int(::SendMessageA(hwndOf(*list), LVM_HITTEST, 0, LPARAM(&hit)));
                // A row that is hit becomes its child id (row+1); empty space below the rows stays
                // on the list itself.
                if (row >= 0) out->lVal = row + 1;
            }
            return S_OK;
        }
        // The topmost control of the table there, as the mouse finds it.
        for (const auto& c : window_->controls()) {
            const RECT r = rectOf(*c);
            // Hidden controls and controls without an accessible spec are passed over.
            if (!c->spec().visible || !::PtInRect(&r, p) || !access::specOf(*window_, *c)) continue;
            if (hwndOf(*c)) {
                out->vt = VT_DISPATCH;
                return objectFor(*window_, c.get())->QueryInterface(__uuidof(IDispatch),
                                                                    reinterpret_cast<void**>(&out->pdispVal));
            }
            // A windowless control is named by its child id in this object.
            out->lVal = idOf(*c);
            break;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* out) override {
        if (!out) return E_POINTER;
        out->vt = VT_EMPTY;
        if (!window_) return RPC_E_DISCONNECTED;
        if (start.vt != VT_I4) return E_INVALIDARG;
        const LONG count = LONG(children());
        LONG to = 0;
        switch (direction) {
        // Navigation moves only among this object's child ids, 1 to count. With count 3, NEXT from
        // 3 and PREVIOUS from 1 both give 0, answered S_FALSE; FIRSTCHILD from self gives 1, or 0
        // when there are no children.
        case NAVDIR_FIRSTCHILD: to = start.lVal == CHILDID_SELF && count > 0 ? 1 : 0; break;
        case NAVDIR_LASTCHILD: to = start.lVal == CHILDID_SELF ? count : 0; break;
        case NAVDIR_NEXT:
        case NAVDIR_DOWN: to = start.lVal > 0 && start.lVal < count ? start.lVal + 1 : 0; break;
        case NAVDIR_PREVIOUS:
        case NAVDIR_UP: to = start.lVal > 1 ? start.lVal - 1 : 0; break;
        default: return E_INVALIDARG;
        }
        if (to == 0) return S_FALSE;
        out->vt = VT_I4;
        out->lVal = to;
        return S_OK;
    }

    // What a reader does.
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        if (!window_) return RPC_E_DISCONNECTED;
        Element e;
        if (!element(child, e)) return E_INVALIDARG;
        const AccessibleSpec* spec = specOf(e);
        if (!spec || spec->action.empty() || (spec->role == AccessibleRole::List && e.row < 0)) return DISP_E_MEMBERNOTFOUND;
        // Run from the message loop, as a click is: the action may open a
        // dialog, and the reader must not wait for it to close.
        const std::vector<Control*> shown = access::shown(*window_);
        const auto at = std::find(shown.begin(), shown.end(), e.control);
        ::PostMessageA(window_->hwnd(), kAccessibleActionMessage, WPARAM(at - shown.begin()), LPARAM(e.row + 1));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override {
        if (!window_) return RPC_E_DISCONNECTED;
        Element e;
        if (!element(child, e)) return E_INVALIDARG;
        auto* list = dynamic_cast<ListView*>(const_cast<Control*>(e.control));
        // Taking the selection or the focus on a row selects it; taking the focus also moves
        // keyboard focus to the list's window.
        if (list && e.row >= 0 && (flags & (SELFLAG_TAKESELECTION | SELFLAG_TAKEFOCUS))) {
            list->setSelection(e.row);
            if (flags & SELFLAG_TAKEFOCUS) ::SetFocus(hwndOf(*list));
            return S_OK;
        }
        // A control as a whole can only take focus; a request for selection alone on it is
        // refused.
        if (e.control && e.row < 0 && (flags & SELFLAG_TAKEFOCUS)) {
            window_->focusControl(const_cast<Control&>(*e.control));
            return S_OK;
        }
        return DISP_E_MEMBERNOTFOUND;
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        if (!window_) return RPC_E_DISCONNECTED;
        Element e;
        if (!element(child, e) || e.row >= 0 || !value) return E_INVALIDARG;
        const AccessibleSpec* spec = specOf(e);
        auto* bar = dynamic_cast<SuperBar*>(const_cast<Control*>(e.control));
        // Only a SuperBar whose role is Slider can be set.
        if (!bar || !spec || spec->role != AccessibleRole::Slider) return E_NOTIMPL;
        char digits[16] = {};
        ::WideCharToMultiByte(CP_ACP, 0, value, -1, digits, sizeof digits - 1, nullptr, nullptr);
        int position = 0;
        const char* end = digits + std::char_traits<char>::length(digits);
        if (std::from_chars(digits, end, position).ec != std::errc()) return E_INVALIDARG;
        bar->setPosition(position);
        return S_OK;
    }

private:
    ~Object() = default;

    std::size_t children() const {
        // The window's object has one child per shown control and a list's object one per row; the
        // objects of other controls have none.
        if (!control_) return access::shown(*window_).size();
        const auto* list = dynamic_cast<const ListView*>(control_);
        return list ? std::size_t(list->rowCount()) : 0;
    }
    bool element(const VARIANT& child, Element& e) const {
        if (child.vt != VT_I4) return false;
        const LONG id = child.lVal;
        e.control = control_;
        if (id == CHILDID_SELF) return true;
        // Valid ids run from 1 to children(), and 0 is the element itself. For a list with 5 rows,
        // id 5 is row 4 and id 6 is rejected.
        if (id < 0 || std::size_t(id) > children()) return false;
        if (control_)
            e.row = int(id - 1);
        else
            e.control = access::shown(*window_)[std::size_t(id - 1)];
        return true;
    }
    LONG idOf(const Control& control) const {
        const std::vector<Control*> shown = access::shown(*window_);
        const auto at = std::find(shown.begin(), shown.end(), &control);
        // A control that is not shown gets CHILDID_SELF (0), which names the whole object.
        return at == shown.end() ? CHILDID_SELF : LONG(at - shown.begin() + 1);
    }
    const AccessibleSpec* specOf(const Element& e) const {
        // The window's element takes its spec from the window's own accessible spec.
        return e.control ? access::specOf(*window_, *e.control) : access::windowSpec(*window_);
    }
    Text nameOf(const Element& e) const {
        // Row ids are made only in list objects, so e.control is a ListView here.
        if (e.row >= 0) return static_cast<const ListView*>(e.control)->rowTitle(e.row);
        const AccessibleSpec* spec = specOf(e);
        // Without a spec, the window's caption stands as the name.
        return spec ? access::nameOf(*window_, *spec) : window_->spec().caption;
    }
    Text descriptionOf(const Element& e) const {
        if (e.row >= 0) {
            const auto* list = static_cast<const ListView*>(e.control);
            // Only the player's row has a description: the list's mark for that row.
            return e.row == list->playerRow() ? list->playerRowMark() : Text();
        }
        const AccessibleSpec* spec = specOf(e);
        return spec ? Text(spec->description) : Text();
    }
    LONG stateOf(const Element& e) const {
        LONG s = 0;
        HWND focus = ::GetFocus();
        if (e.row >= 0) {
            const auto* list = static_cast<const ListView*>(e.control);
            s |= STATE_SYSTEM_SELECTABLE | STATE_SYSTEM_FOCUSABLE;
            if (e.row == list->selection()) {
                s |= STATE_SYSTEM_SELECTED;
                if (focus && focus == hwndOf(*list)) s |= STATE_SYSTEM_FOCUSED;
            }
            return s;
        }
        if (!e.control) {
            // The client element is always focusable, and it is focused while the main window
            // holds the focus.
            if (focus == window_->hwnd()) s |= STATE_SYSTEM_FOCUSED;
            return s | STATE_SYSTEM_FOCUSABLE;
        }
        const AccessibleSpec* spec = specOf(e);
        if (!access::inView(*window_, *e.control)) s |= STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN;
        if (spec && access::takesFocus(spec->role)) s |= STATE_SYSTEM_FOCUSABLE;
        // A windowed control is focused when its window has the focus. A windowless one is focused
        // when the main window has the focus and the control is its keyboard control.
        const bool focused = hwndOf(*e.control) ? focus && focus == hwndOf(*e.control)
                                                : focus == window_->hwnd() && window_->keyboardControl() == e.control;
        if (focused) s |= STATE_SYSTEM_FOCUSED;
        if (spec && access::isExpander(*spec))
            s |= access::isExpanded(*window_, *spec) ? STATE_SYSTEM_EXPANDED : STATE_SYSTEM_COLLAPSED;
        if (spec && spec->role == AccessibleRole::Link) s |= STATE_SYSTEM_LINKED;
        if (spec && (spec->role == AccessibleRole::ProgressBar || spec->role == AccessibleRole::Label ||
                     spec->role == AccessibleRole::StatusLine))
            s |= STATE_SYSTEM_READONLY;
        return s;
    }
    template <class Read>
    HRESULT text(const VARIANT& child, BSTR* out, Read read) const {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (!window_) return RPC_E_DISCONNECTED;
        Element e;
        if (!element(child, e)) return E_INVALIDARG;
        const Text value = read(e);
        // An empty text counts as no text: S_FALSE with a null string.
        if (value.empty()) return S_FALSE;
        *out = bstrOf(value);
        // bstrOf returns null when SysAllocStringLen is unbound or fails.
        return *out ? S_OK : E_OUTOFMEMORY;
    }
    template <class Read>
    HRESULT number(const VARIANT& child, VARIANT* out, Read read) const {
        if (!out) return E_POINTER;
        out->vt = VT_EMPTY;
        if (!window_) return RPC_E_DISCONNECTED;
        Element e;
        if (!element(child, e)) return E_INVALIDARG;
        out->vt = VT_I4;
        out->lVal = read(e);
        return S_OK;
    }
    static HRESULT nothing(BSTR* out) {
        if (out) *out = nullptr;
        return S_FALSE;
    }

    // Starts at 1: this is the reference that made() keeps until forgetAccessible.
    LONG references_ = 1;
    Win32Window* window_;
    const Control* control_;
};

Object* objectFor(Win32Window& window, const Control* control) {
    Made& m = made()[&window];
    // A reference to the map's slot, so a new object is stored where it is looked up. The map
    // keeps one reference, and callers take theirs through QueryInterface.
    Object*& slot = control ? m.controls[control] : m.window;
    if (!slot) slot = new Object(window, control);
    return slot;
}

void notify(DWORD event, HWND hwnd, LONG child) {
    // Nothing is sent before a reader has asked for an object, or for a null window.
    if (readerAsked && hwnd) ::NotifyWinEvent(event, hwnd, OBJID_CLIENT, child);
}

LONG childIdOf(const Win32Window& window, const Control& control) {
    const std::vector<Control*> shown = access::shown(window);
    const auto at = std::find(shown.begin(), shown.end(), &control);
    // A control that is not shown gets 0, and notifyControl then sends nothing for it.
    return at == shown.end() ? 0 : LONG(at - shown.begin() + 1);
}

// A change to a control: sent from its own window where it has one, else as
// an element of the window's object.
void notifyControl(DWORD event, Win32Window& window, const Control& control) {
    if (HWND own = hwndOf(control))
        notify(event, own, CHILDID_SELF);
    else if (LONG id = childIdOf(window, control))
        notify(event, window.hwnd(), id);
}

}  // namespace

LRESULT answerGetObject(Win32Window& window, const Control* control, WPARAM wParam, LPARAM lParam) {
    // Returning 0 leaves the message to the system. Only the client object is answered, only for
    // windows with an accessible spec, and only for controls that have a spec of their own.
    if (LONG(lParam) != OBJID_CLIENT || window.spec().accessible.empty()) return 0;
    if (control && !access::specOf(window, *control)) return 0;
    auto* lresultFromObject = libraries().lresultFromObject;
    if (!lresultFromObject) return 0;
    // From here on, the change functions below send events.
    readerAsked = true;
    // LresultFromObject takes its own reference for the reader; ours stays in made().
    return lresultFromObject(__uuidof(IAccessible), wParam, objectFor(window, control));
}

void forgetAccessible(Win32Window& window) {
    auto it = made().find(&window);
    if (it == made().end()) return;
    if (Object* o = it->second.window) {
        // The object is disconnected before our reference is dropped, since a reader's reference
        // may keep it alive after the window is gone.
        o->forget();
        o->Release();
    }
    for (auto& [control, o] : it->second.controls) {
        o->forget();
        o->Release();
    }
    made().erase(it);
}

void runAction(Win32Window& window, WPARAM wParam, LPARAM lParam) {
    const std::vector<Control*> shown = access::shown(window);
    // The index was taken when the action was posted; the shown controls may have changed since
    // then.
    if (wParam >= shown.size()) return;
    Control& control = *shown[wParam];
    // lParam is the row plus one, so 0 means the control itself.
    if (lParam > 0) {
        if (auto* list = dynamic_cast<ListView*>(&control)) access::activateRow(*list, int(lParam - 1));
        return;
    }
    access::activate(control);
}

void textShown(Win32Window& window, const Control& label) {
    if (!readerAsked) return;
    // A label's new text changes the names of the controls that the label names.
    for (const Control* named : access::namedBy(window, label)) notifyControl(EVENT_OBJECT_NAMECHANGE, window, *named);
    const AccessibleSpec* spec = access::specOf(window, label);
    // Narrator hears a live region's change; other readers the name's.
    constexpr DWORD kLiveRegionChanged = 0x8019;
    if (spec && spec->role == AccessibleRole::StatusLine) notifyControl(kLiveRegionChanged, window, label);
}

void valueChanged(Win32Window& window, const Control& bar) {
    if (readerAsked && access::specOf(window, bar)) notifyControl(EVENT_OBJECT_VALUECHANGE, window, bar);
}

void heightChanged(Win32Window& window) {
    if (!readerAsked) return;
    // Each expander's name and state are announced, and then the reordering of the window's
    // children.
    for (const Control* expander : access::expanders(window)) {
        notifyControl(EVENT_OBJECT_NAMECHANGE, window, *expander);
        notifyControl(EVENT_OBJECT_STATECHANGE, window, *expander);
    }
    notify(EVENT_OBJECT_REORDER, window.hwnd(), CHILDID_SELF);
}

void focusMoved(Win32Window& window, const Control& control) {
    if (readerAsked) notifyControl(EVENT_OBJECT_FOCUS, window, control);
}

void rowsChanged(Win32Window& window, const Control& list) {
    if (readerAsked) notifyControl(EVENT_OBJECT_REORDER, window, list);
}

void selectionMoved(const Control& list, bool listFocused) {
    if (!readerAsked) return;
    const int row = static_cast<const ListView&>(list).selection();
    HWND own = hwndOf(list);
    // Rows are announced on the list's own window with child id row+1; with no selection, or no
    // window, nothing is sent.
    if (row < 0 || !own) return;
    notify(EVENT_OBJECT_SELECTION, own, row + 1);
    if (listFocused) notify(EVENT_OBJECT_FOCUS, own, row + 1);
}

void playerRowMoved(const Control& list, int oldRow) {
    if (!readerAsked) return;
    HWND own = hwndOf(list);
    const int now = static_cast<const ListView&>(list).playerRow();
    // The row that lost the player mark and the row that gained it each get a description change;
    // when the row is unchanged, only one event is sent.
    if (oldRow >= 0 && oldRow != now) notify(EVENT_OBJECT_DESCRIPTIONCHANGE, own, oldRow + 1);
    if (now >= 0) notify(EVENT_OBJECT_DESCRIPTIONCHANGE, own, now + 1);
}

}  // namespace yy::win32
