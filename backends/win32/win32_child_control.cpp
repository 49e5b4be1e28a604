/*
 * Registers a window class of the program's own on the executable's module, with double-clicks
 * always on.
 */
#include "backends/win32/win32_child_control.h"

namespace yy::win32 {

void registerClass(const char* name, WNDPROC proc, HCURSOR cursor, UINT style) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    // The style passed in is added to CS_DBLCLKS and never replaces it.
    wc.style = CS_DBLCLKS | style;
    wc.lpfnWndProc = proc;
    wc.hInstance = instance();
    wc.hCursor = cursor;
    wc.lpszClassName = name;
    ::RegisterClassExA(&wc);
}

}  // namespace yy::win32
