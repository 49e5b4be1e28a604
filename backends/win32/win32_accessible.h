#pragma once
// Screen readers on Windows (MSAA). The window's client area answers
// WM_GETOBJECT with an IAccessible whose children are the controls of its
// table of names (platform/accessibility.h), in the table's order: the
// painted ones (TransLabels, Labels) as elements of the window's object,
// the child windows (bars, edit boxes, the list) as objects of their own,
// which also answer WM_GETOBJECT sent to them; the list's rows are its
// elements. Actions run as a click does, from the message loop.
//
// Nothing is made, no library loads and no event is sent until a reader
// first asks for an object.
#include <windows.h>

namespace yy {
class Control;
}

namespace yy::win32 {

class Win32Window;

// Posted by a reader's action; the window hands it back to runAction.
constexpr UINT kAccessibleActionMessage = WM_APP + 4;

// The answer to WM_GETOBJECT sent to the window (`control` null) or to
// the child window of `control`: the client area's object, or 0 for any
// other object (the caller passes those on).
LRESULT answerGetObject(Win32Window& window, const Control* control, WPARAM wParam, LPARAM lParam);
// The window is going: its objects answer that they are gone.
void forgetAccessible(Win32Window& window);
// Runs the action a reader asked for (kAccessibleActionMessage).
void runAction(Win32Window& window, WPARAM wParam, LPARAM lParam);

// What readers hear, once one has asked.
void textShown(Win32Window& window, const Control& label);
void valueChanged(Win32Window& window, const Control& bar);
void heightChanged(Win32Window& window);
void focusMoved(Win32Window& window, const Control& control);
void rowsChanged(Win32Window& window, const Control& list);
void selectionMoved(const Control& list, bool listFocused);
void playerRowMoved(const Control& list, int oldRow);

}  // namespace yy::win32
