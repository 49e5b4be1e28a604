#pragma once
// ListView: the playlist in the common controls' report list, one column,
// full-row selection. Clicks report the row under the pointer (or empty
// space) to the control, which selects and fires.
//
// The common controls (the list's library, and the list itself) cost a good
// part of a start under Wine, and the list is the one control that needs
// them: it is made right after the window first shows, its place painted in
// its background colour until then, and takes over the rows, selection and
// colours it was given meanwhile.
#include <windows.h>
#include <commctrl.h>

#include "backends/win32/win32_child_control.h"

namespace yy::win32 {

class Win32ListView final : public ChildControl<ListView> {
public:
    Win32ListView(const ControlSpec& spec, Win32Window& window);

    // From the window: a click (left or right) on the list.
    void clicked(const NMITEMACTIVATE& n, bool right);
    // The list moved its selection itself (the arrow keys): the control
    // follows.
    void itemChanged(const NMLISTVIEW& change);
    // Space and Enter play the selected row, Delete removes it, as the left
    // and right clicks on it would.
    void keyDown(WORD key);
    // Until the list is made, its place in its background colour.
    void paintPlace(HDC dc) const;

protected:
    bool make() override;
    void rowsInserted(int first, int count) override;
    void rowRemoved(int index) override;
    void selectionChanged() override;
    void coloursChanged() override;
    void playerRowChanged(int oldRow) override;

private:
    static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    WNDPROC previous_ = nullptr;
    bool showingSelection_ = false;
};

}  // namespace yy::win32
