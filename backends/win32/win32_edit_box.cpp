/*
 * Wraps a one-line edit child. make() creates it, applies the length limit, loads the control's
 * text and subclasses it with procedure, which screens typed characters through acceptsInsertion
 * before the edit's own procedure sees them. Text set from the control goes through textChanged,
 * and its setting_ flag keeps the change notice this causes from coming back through edited() as a
 * user edit. The window calls colours() while drawing, and the brush made in the constructor lives
 * as long as the box.
 */
#include "backends/win32/win32_edit_box.h"

#include <commctrl.h>

#include "backends/win32/win32_accessible.h"

namespace yy::win32 {

Win32EditBox::Win32EditBox(const ControlSpec& spec, Win32Window& window) : ChildControl(spec, window) {
    brush_ = ::CreateSolidBrush(colourRef(spec.background));
}

Win32EditBox::~Win32EditBox() {
    if (brush_) ::DeleteObject(brush_);
}

void Win32EditBox::edited() {
    if (setting_) return;
    int n = ::GetWindowTextLengthA(hwnd_);
    Text t(std::size_t(n), '\0');
    // A length of 0 skips the read; the buffer size n + 1 makes room for the zero that
    // GetWindowTextA writes at the end.
    if (n > 0) ::GetWindowTextA(hwnd_, t.data(), n + 1);
    userEdited(t);
}

LRESULT Win32EditBox::colours(HDC dc) {
    ::SetTextColor(dc, colourRef(spec().colour));
    // A box with no background of its own takes the system window brush; otherwise it uses the
    // brush made in the constructor.
    if (!spec().hasBackground) return LRESULT(::GetSysColorBrush(COLOR_WINDOW));
    ::SetBkColor(dc, colourRef(spec().background));
    return LRESULT(brush_);
}

bool Win32EditBox::make() {
    create(WC_EDITA, ES_AUTOHSCROLL);
    if (!hwnd_) return false;
    // A maxLength of 0 or less leaves the edit's default limit in place.
    if (spec().maxLength > 0) ::SendMessageA(hwnd_, EM_LIMITTEXT, WPARAM(spec().maxLength), 0);
    textChanged();
    previous_ = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Win32EditBox::procedure)));
    return true;
}

void Win32EditBox::textChanged() {
    if (!hwnd_) return;
    setting_ = true;
    ::SetWindowTextA(hwnd_, text().c_str());
    setting_ = false;
}

LRESULT CALLBACK Win32EditBox::procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Win32EditBox* self = of<Win32EditBox>(hwnd);
    // Only printable characters (0x20 and up) are screened; backspace and other control keys pass.
    // The rule sees the text with the selection already removed: with "abc" and "b" selected (from
    // 1, to 2), the rule checks "ac" plus the typed character.
    if (message == WM_CHAR && wParam >= 0x20) {
        // The typed character replaces the selection.
        DWORD from = 0, to = 0;
        ::SendMessageA(hwnd, EM_GETSEL, WPARAM(&from), LPARAM(&to));
        Text current = self->text();
        if (from <= to && to <= current.size()) current.erase(from, to - from);
        // Returning 0 drops the character, so the edit never inserts it.
        if (!self->acceptsInsertion(current, Text(1, char(wParam)))) return 0;
    }
    if (message == WM_GETOBJECT)
        if (LRESULT answer = answerGetObject(self->window_, self, wParam, lParam)) return answer;
    LRESULT result = ::CallWindowProcA(self->previous_, hwnd, message, wParam, lParam);
    // focusLost runs after the edit has handled the loss, so the focus is already gone when it
    // runs.
    if (message == WM_KILLFOCUS) self->focusLost();
    return result;
}

}  // namespace yy::win32
