/*
 * Drives the report-style list child. make() readies the common controls, creates a list with one
 * headerless column, subclasses it, then replays the colours, rows and selection the control
 * already holds. The window forwards clicks, keys and item changes here. A selection the control
 * makes is shown through selectionChanged, and its showingSelection_ flag keeps the list's
 * resulting change notices from feeding back into setSelection. Row, selection and player-row
 * changes are also passed on through rowsChanged, selectionMoved and playerRowMoved.
 */
#include "backends/win32/win32_list_view.h"

#include <algorithm>

#include "backends/win32/system_function.h"
#include "backends/win32/win32_accessible.h"
#include "backends/win32/win32_text.h"
#include "platform/accessibility.h"

namespace yy::win32 {

namespace {

bool commonControlsReady() {
    // The result is computed once: a failed load or initialisation is not retried, and each later
    // make() returns false.
    static const bool ready = [] {
        auto* init = systemFunction<decltype(::InitCommonControlsEx)>("comctl32.dll", "InitCommonControlsEx");
        INITCOMMONCONTROLSEX common{sizeof common, ICC_LISTVIEW_CLASSES};
        return init && init(&common);
    }();
    return ready;
}

}  // namespace

Win32ListView::Win32ListView(const ControlSpec& spec, Win32Window& window) : ChildControl(spec, window) {}

void Win32ListView::clicked(const NMITEMACTIVATE& n, bool right) {
    LVHITTESTINFO hit{};
    hit.pt = n.ptAction;
    // LVM_SUBITEMHITTEST gives the row under the point, or -1 over empty space, and the control
    // receives it as is.
    int row = int(::SendMessageA(hwnd_, LVM_SUBITEMHITTEST, 0, LPARAM(&hit)));
    if (right)
        userRightClick(row);
    else
        userLeftClick(row);
}

void Win32ListView::itemChanged(const NMLISTVIEW& change) {
    const bool selectedNow = (change.uChanged & LVIF_STATE) && (change.uNewState & LVIS_SELECTED) &&
                             !(change.uOldState & LVIS_SELECTED);
    // Only a row newly turning selected counts, and not while selectionChanged is the one setting
    // it; deselections and unchanged states are ignored.
    if (selectedNow && !showingSelection_ && change.iItem >= 0) setSelection(change.iItem);
}

void Win32ListView::keyDown(WORD key) {
    if (key == VK_SPACE || key == VK_RETURN) {
        access::activate(*this);
    } else if (key == VK_DELETE && selection() >= 0 && ::GetKeyState(VK_SHIFT) >= 0 &&
               ::GetKeyState(VK_CONTROL) >= 0) {
        // Delete acts only with Shift and Ctrl both up, since GetKeyState is negative for a key
        // held down. It then acts like a right click on the selected row.
        userRightClick(selection());
    }
}

void Win32ListView::paintPlace(HDC dc) const {
    RECT r = rectOf(*this);
    HBRUSH brush = ::CreateSolidBrush(colourRef(background()));
    ::FillRect(dc, &r, brush);
    ::DeleteObject(brush);
}

bool Win32ListView::make() {
    if (!commonControlsReady()) return false;
    create(WC_LISTVIEWA, LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER);
    if (!hwnd_) return false;
    ::SendMessageA(hwnd_, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    LVCOLUMNA column{};
    column.mask = LVCF_WIDTH;
    // The single column takes the list's width less a vertical scroll bar and 4 pixels: a width of
    // 200 with a 17-pixel bar gives 179. A very narrow list clamps to 0.
    column.cx = std::max(0, spec().place.width - ::GetSystemMetrics(SM_CXVSCROLL) - 4);
    ::SendMessageA(hwnd_, LVM_INSERTCOLUMNA, 0, LPARAM(&column));
    previous_ = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Win32ListView::procedure)));
    coloursChanged();
    // Rows given before the list existed are inserted now, because rowsInserted returned early
    // while hwnd_ was null.
    rowsInserted(0, rowCount());
    selectionChanged();
    return true;
}

void Win32ListView::rowsInserted(int first, int count) {
    if (!hwnd_) return;
    for (int i = first; i < first + count; ++i) {
        // Wide: a title outside GBK shows as itself.
        std::wstring title = wideFromText(rowTitle(i));
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = i;
        item.pszText = title.data();
        ::SendMessageW(hwnd_, LVM_INSERTITEMW, 0, LPARAM(&item));
    }
    rowsChanged(window_, *this);
}

void Win32ListView::rowRemoved(int index) {
    if (!hwnd_) return;
    ::SendMessageA(hwnd_, LVM_DELETEITEM, WPARAM(index), 0);
    rowsChanged(window_, *this);
}

void Win32ListView::selectionChanged() {
    if (!hwnd_) return;
    showingSelection_ = true;
    LVITEMA clear{};
    clear.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    ::SendMessageA(hwnd_, LVM_SETITEMSTATE, WPARAM(-1), LPARAM(&clear));
    if (selection() >= 0) {
        LVITEMA set{};
        set.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        set.state = LVIS_SELECTED | LVIS_FOCUSED;
        ::SendMessageA(hwnd_, LVM_SETITEMSTATE, WPARAM(selection()), LPARAM(&set));
    }
    showingSelection_ = false;
    // Reports whether the list itself holds the focus.
    selectionMoved(*this, ::GetFocus() == hwnd_);
}

void Win32ListView::playerRowChanged(int oldRow) { playerRowMoved(*this, oldRow); }

void Win32ListView::coloursChanged() {
    // Before the list exists, only its painted place needs redrawing in the new colour.
    if (!hwnd_) {
        window_.invalidate(rectOf(*this));
        return;
    }
    ::SendMessageA(hwnd_, LVM_SETTEXTCOLOR, 0, LPARAM(colourRef(textColour())));
    ::SendMessageA(hwnd_, LVM_SETTEXTBKCOLOR, 0, LPARAM(colourRef(textBackground())));
    ::SendMessageA(hwnd_, LVM_SETBKCOLOR, 0, LPARAM(colourRef(background())));
    ::InvalidateRect(hwnd_, nullptr, TRUE);
}

LRESULT CALLBACK Win32ListView::procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Win32ListView* self = of<Win32ListView>(hwnd);
    // Mouse moves are reported before the list handles them. WM_GETOBJECT returns
    // answerGetObject's result when it is nonzero, and otherwise falls through to the list's own
    // answer.
    if (message == WM_MOUSEMOVE) self->fireMouseMove();
    if (message == WM_GETOBJECT)
        if (LRESULT answer = answerGetObject(self->window_, self, wParam, lParam)) return answer;
    return ::CallWindowProcA(self->previous_, hwnd, message, wParam, lParam);
}

}  // namespace yy::win32
