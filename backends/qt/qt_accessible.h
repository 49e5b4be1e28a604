#pragma once
// The desktop's screen readers (AT-SPI, through Qt's accessibility): an
// accessible interface for each painted component kind and for the window,
// made from the window's table of names (platform/accessibility.h) when a
// reader first asks for a widget, and what readers hear when a name, a
// value or the list changes. Nothing is made, and every update returns at
// once, while no reader listens.
class QLineEdit;
class QString;

namespace yy {
class Control;
}

namespace yy::qt {

class QtListView;
class QtWindow;

// The factory finds a window's widgets through these; installed with the
// first window (one entry in Qt's list of factories, nothing else).
void addAccessibleWindow(QtWindow& window);
void removeAccessibleWindow(QtWindow& window);

// A TransLabel's text changed: the names that follow it change, and the
// status line tells what it now says.
void textShown(QtWindow& window, const Control& label, const QString& before, const QString& after);
// A SuperBar's position (or range) changed.
void valueChanged(const Control& bar);
// The window grew or shrank: its expanders opened or closed.
void heightChanged(QtWindow& window);
// The list's rows, selection and the row the player holds.
void rowsInserted(const QtListView& list, int first, int count);
void rowRemoved(const QtListView& list, int index);
void selectionMoved(const QtListView& list);
void playerRowMoved(const QtListView& list, int oldRow);
// An edit box's line edit, made when the box is first used, takes the
// box's name.
void nameLineEdit(QtWindow& window, const Control& box, QLineEdit& edit);

}  // namespace yy::qt
