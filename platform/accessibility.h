#pragma once
// What a screen reader is told about a window and its controls, and the
// keyboard's way through them.
//
// The table (AccessibleSpec, one row per control, in reading order) is data
// of the system code beside the forms, in its GBK like every text of the
// forms. The rules here turn it into what a reader hears now: names that
// follow the program's state, which controls are in view, the Tab order,
// and what activating a control does. The backends only expose the answers
// through the desktop's accessibility interfaces, and ask nothing until a
// reader asks them.
#include <vector>

#include "platform/form.h"
#include "platform/text.h"

namespace yy {

class Control;
class ListView;
class Window;

namespace access {

// The row of `control` in its window's table; null where it has none
// (timers, the player, decorations, and everything of a window without a
// table).
const AccessibleSpec* specOf(const Window& window, const Control& control);
// The window's own row; null where the table has none.
const AccessibleSpec* windowSpec(const Window& window);
// The controls the table shows, in its order.
std::vector<Control*> shown(const Window& window);

Text nameOf(const Window& window, const AccessibleSpec& spec);
bool isExpander(const AccessibleSpec& spec);
bool isExpanded(const Window& window, const AccessibleSpec& spec);
// Whether any of the control lies on the window's face as it is now (the
// folded panel's controls lie below it).
bool inView(const Window& window, const Control& control);

// Roles the keyboard reaches (all but labels and the status line).
bool takesFocus(AccessibleRole role);
// The Tab order: the table's controls that take the focus and are in view,
// in the table's order (for a window without a table, the form's Tab stops
// in view, in the form's order).
std::vector<Control*> focusOrder(const Window& window);
// The next (or previous) one after `from`, round the end; the first (or
// last) when `from` is not in the order. Null when the order is empty.
Control* nextFocus(const Window& window, const Control* from, bool backwards);

// Runs the control's action as the mouse would: a TransLabel's press, a
// Label's double-click, the list's click on its selected row (which plays
// it). False for a control without one.
bool activate(Control& control);
// A row's action: the click on that row.
void activateRow(ListView& list, int row);

// Which controls' names a change of `changed`'s text changes: itself when
// its text names it, and those named from it.
std::vector<Control*> namedBy(const Window& window, const Control& changed);
// The expanders, whose names and states follow the window's height.
std::vector<Control*> expanders(const Window& window);

}  // namespace access
}  // namespace yy
