/*
 * Gives screen readers an accessible interface for each registered window and for every control of
 * it that has an entry in the window's accessibility table, built by a factory installed into Qt
 * when a reader first asks. The window's interface lists its shown controls in table order, and
 * each control gets a kind chosen by its role. The playlist makes its row interfaces lazily and
 * keeps them in a per-list map of Qt ids, found through the list's widget when the list view
 * reports changes. The free functions at the end turn the program's changes into Qt accessibility
 * events, and nearly all return early until a reader has asked for something and Qt reports
 * accessibility active. A window must be added before the factory can find its widgets, and
 * removed before it goes, since the factory calls into every registered entry.
 */
#include "backends/qt/qt_accessible.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QLineEdit>
#include <QScrollBar>
#include <QWidget>
#include <algorithm>
#include <map>
#include <vector>

#include "backends/qt/qt_list_view.h"
#include "backends/qt/qt_text.h"
#include "backends/qt/qt_widget_control.h"
#include "backends/qt/qt_window.h"
#include "platform/accessibility.h"

namespace yy::qt {

namespace {

// Registered windows, not owned; the factory searches this list linearly, so each entry must stay
// alive until removeAccessibleWindow erases it.
std::vector<QtWindow*>& windows() {
    static std::vector<QtWindow*> all;
    return all;
}

// Whether a reader listens. Until one has asked for any of our widgets,
// nobody knows them and nothing is asked of Qt either: the first question
// whether accessibility is on connects Qt to the desktop's accessibility
// bus, which must not happen while the window is still being built.
bool askedOnce = false;
// askedOnce is tested first so that QAccessible::isActive is never called before the factory has
// handed out an interface; askedOnce is set only in makeInterface.
bool listening() { return askedOnce && QAccessible::isActive(); }

// Null unless `form` is the top widget of a registered window.
QtWindow* windowOf(const QWidget* form) {
    for (QtWindow* w : windows())
        if (w->widget() == form) return w;
    return nullptr;
}

// The control whose widget `widget` is, on one of the windows.
const Control* controlOf(const QtWindow& window, const QWidget* widget) {
    // A null widget matches nothing, so the result is null; the first control whose widget matches
    // wins.
    for (const auto& c : window.controls())
        if (widget && widgetOf(*c) == widget) return c.get();
    return nullptr;
}

// A reader's action runs from the event loop, as a click does: it may open
// a dialog, and the reader must not wait for it to close. Dropped if the
// widget goes first.
template <class Action>
void later(QWidget* widget, Action action) {
    QMetaObject::invokeMethod(widget, action, Qt::QueuedConnection);
}

// Maps each AccessibleRole to Qt's role.
QAccessible::Role qtRole(AccessibleRole role) {
    switch (role) {
    case AccessibleRole::Window: return QAccessible::Window;
    case AccessibleRole::Button: return QAccessible::Button;
    case AccessibleRole::Link: return QAccessible::Link;
    case AccessibleRole::Slider: return QAccessible::Slider;
    case AccessibleRole::ProgressBar: return QAccessible::ProgressBar;
    case AccessibleRole::List: return QAccessible::List;
    case AccessibleRole::TextField: return QAccessible::EditableText;
    case AccessibleRole::Label: return QAccessible::StaticText;
    case AccessibleRole::StatusLine: return QAccessible::StatusBar;
    }
    // Reached only for a value outside the listed enumerators.
    return QAccessible::Client;
}

// What every control's interface shares: its row of the table, read each
// time a reader asks, so the names follow what the window shows.
class ControlAccessible : public QAccessibleWidget {
public:
    ControlAccessible(QWidget* widget, QtWindow& window, const Control& control, const AccessibleSpec& spec)
        : QAccessibleWidget(widget, qtRole(spec.role)), window_(window), control_(control), spec_(spec) {}

    // The name is recomputed through access::nameOf on every call, so it follows what the window
    // currently shows; every other text kind, including Value, is empty here.
    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name: return toQString(access::nameOf(window_, spec_));
        case QAccessible::Description: return toQString(spec_.description);
        default: return {};
        }
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        // An expander always reports expandable, plus exactly one of expanded or collapsed.
        if (access::isExpander(spec_)) {
            s.expandable = true;
            s.expanded = access::isExpanded(window_, spec_);
            s.collapsed = !s.expanded;
        }
        if (spec_.role == AccessibleRole::Link) s.linked = true;
        return s;
    }
    // Painted controls have no parts of their own for a reader.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

protected:
    QtWindow& window_;
    const Control& control_;
    const AccessibleSpec& spec_;
};

// A button or link: its one action is what a press runs.
class ButtonAccessible final : public ControlAccessible {
public:
    using ControlAccessible::ControlAccessible;
    // One action only, under Qt's standard press name.
    QStringList actionNames() const override { return {pressAction()}; }
    QString localizedActionName(const QString& name) const override {
        // The table's action word replaces Qt's wording when it is given; an empty word falls back
        // to Qt's localized press name.
        return name == pressAction() && !spec_.action.empty() ? toQString(spec_.action)
                                                              : QAccessibleWidget::localizedActionName(name);
    }
    void doAction(const QString& name) override {
        if (name != pressAction()) return;
        // The interface holds the control as const, so it is cast back to run the press; the press
        // itself is queued through later.
        later(widget(), [&control = const_cast<Control&>(control_)] { access::activate(control); });
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

// A text that a reader reads whole and hears change: the status line and
// the labels.
class TextAccessible final : public ControlAccessible, public QAccessibleTextInterface {
public:
    using ControlAccessible::ControlAccessible;
    void* interface_cast(QAccessible::InterfaceType t) override {
        // Exposing the text interface is what lets readers query the characters.
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return ControlAccessible::interface_cast(t);
    }
    // Redeclared because text(int, int) from the second base would otherwise make the one-argument
    // call ambiguous.
    QString text(QAccessible::Text t) const override { return ControlAccessible::text(t); }

    // QString::mid clamps out-of-range bounds; for a name "Playing", text(0, 4) gives "Play".
    QString text(int start, int end) const override { return shown().mid(start, end - start); }
    int characterCount() const override { return int(shown().size()); }
    // Read-only text with no selection: the selection and cursor are fixed at 0, and every setter
    // does nothing.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    // One attribute run spanning the whole text, carrying no attributes.
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return {};
    }

private:
    // The characters read are the accessible name, so the character count follows the name too.
    QString shown() const { return text(QAccessible::Name); }
};

// A slider or progress bar: its position between its minimum and maximum;
// a reader sets a slider as a drag would.
class BarAccessible final : public ControlAccessible, public QAccessibleValueInterface {
public:
    using ControlAccessible::ControlAccessible;
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return ControlAccessible::interface_cast(t);
    }
    QVariant currentValue() const override { return bar().position(); }
    void setCurrentValue(const QVariant& value) override {
        if (spec_.role != AccessibleRole::Slider) return;  // the program moves the progress bar
        bool ok = false;
        const double v = value.toDouble(&ok);
        // A failed conversion leaves the bar alone; otherwise the value is clamped and truncated,
        // so with range 0..100 a request of 150 becomes 100 and 42.7 becomes 42.
        if (ok) const_cast<SuperBar&>(bar()).setPosition(int(std::clamp<double>(v, bar().minimum(), bar().maximum())));
    }
    QVariant maximumValue() const override { return bar().maximum(); }
    QVariant minimumValue() const override { return bar().minimum(); }
    QVariant minimumStepSize() const override { return 1; }

private:
    // Relies on every control given this interface, by role Slider or ProgressBar, being a
    // SuperBar.
    const SuperBar& bar() const { return static_cast<const SuperBar&>(control_); }
};

// An edit box: its name and its text; once the line edit is made (the box
// first used), that is its one part.
class EditAccessible final : public ControlAccessible {
public:
    using ControlAccessible::ControlAccessible;
    QString text(QAccessible::Text t) const override {
        // The typed text is read from the EditBox, cast on the strength of its TextField role.
        if (t == QAccessible::Value) return toQString(static_cast<const EditBox&>(control_).text());
        return ControlAccessible::text(t);
    }
    int childCount() const override { return edit() ? 1 : 0; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 && edit() ? QAccessible::queryAccessibleInterface(edit()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && edit() && child->object() == edit() ? 0 : -1;
    }

private:
    // Null until the box has made its line edit; findChild returns the first QLineEdit among the
    // widget's descendants.
    QLineEdit* edit() const { return widget()->findChild<QLineEdit*>(); }
};

class ListAccessible;

// One row of the list: named by its title, described by the player's mark;
// its action plays it.
class RowAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // `row` is an index into the list view, updated through setRow when a row above it is removed.
    RowAccessible(ListAccessible& list, int row) : list_(list), row_(row) {}
    int row() const { return row_; }
    void setRow(int row) { row_ = row; }

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType t) override {
        // Only the action interface is offered; every other kind gives null.
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    QString localizedActionName(const QString& name) const override;
    void doAction(const QString& name) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    ListAccessible& list_;
    int row_;
};

// Each list widget that a reader has asked about, mapped to its interface; filled by the
// constructor and emptied by the destructor.
std::map<const QWidget*, ListAccessible*>& lists() {
    static std::map<const QWidget*, ListAccessible*> all;
    return all;
}

// The playlist: its rows are its children, made as a reader asks for them
// (a long list costs nothing for the rows nobody reads) and kept until
// their row goes.
class ListAccessible final : public ControlAccessible {
public:
    ListAccessible(QWidget* widget, QtWindow& window, const Control& control, const AccessibleSpec& spec)
        : ControlAccessible(widget, window, control, spec), key_(widget) {
        // key_ is copied at construction so the destructor erases exactly the entry it made.
        lists()[key_] = this;
    }
    ~ListAccessible() override {
        lists().erase(key_);
        // Every row interface this list registered is deleted with it.
        for (auto& [row, id] : rows_) QAccessible::deleteAccessibleInterface(id);
    }

    const QtListView& list() const { return static_cast<const QtListView&>(control_); }
    QtListView& list() { return const_cast<QtListView&>(static_cast<const QtListView&>(control_)); }
    const AccessibleSpec& spec() const { return spec_; }
    QWidget* listWidget() const { return widget(); }

    // Reports every row, though interfaces exist only for rows already asked for.
    int childCount() const override { return list().rowCount(); }
    // Out-of-range indices give null; a first request for row 5 registers a RowAccessible and
    // stores its id, and later requests reuse that id (rows_ is mutable so this const call can
    // fill it).
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= list().rowCount()) return nullptr;
        auto it = rows_.find(index);
        if (it == rows_.end())
            it = rows_.emplace(index, QAccessible::registerAccessibleInterface(
                                          new RowAccessible(const_cast<ListAccessible&>(*this), index)))
                     .first;
        return QAccessible::accessibleInterface(it->second);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // Interfaces of other kinds, and rows whose index is no longer inside the list, give -1.
        auto* row = dynamic_cast<const RowAccessible*>(child);
        return row && row->isValid() ? row->row() : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        // The screen point is mapped into viewport coordinates before rowAt; an index outside the
        // rows gives null through child's range check.
        const QPoint at = list().scrollArea()->viewport()->mapFromGlobal(QPoint(x, y));
        return child(list().rowAt(at.y()));
    }
    QAccessibleInterface* focusChild() const override {
        // Only while the list widget has focus; a selection outside the rows gives null through
        // child's range check.
        return widget()->hasFocus() ? child(list().selection()) : nullptr;
    }

    // A row went: its interface goes (readers hear so), those below move up
    // one.
    void rowRemoved(int index) {
        // Rebuilds the map: with interfaces at rows 2, 5 and 7, removing row 5 deletes its
        // interface, row 7 becomes 6 and row 2 stays, so keys stay equal to each RowAccessible's
        // row.
        std::map<int, QAccessible::Id> moved;
        for (auto& [row, id] : rows_) {
            if (row == index) {
                // The destroyed event is sent before deletion because it needs the live interface.
                if (listening()) {
                    QAccessibleEvent gone(QAccessible::accessibleInterface(id), QAccessible::ObjectDestroyed);
                    QAccessible::updateAccessibility(&gone);
                }
                QAccessible::deleteAccessibleInterface(id);
                continue;
            }
            const int now = row > index ? row - 1 : row;
            static_cast<RowAccessible*>(QAccessible::accessibleInterface(id))->setRow(now);
            moved.emplace(now, id);
        }
        rows_ = std::move(moved);
    }

private:
    const QWidget* key_;
    // Row index to the Qt id of its registered RowAccessible.
    mutable std::map<int, QAccessible::Id> rows_;
};

// False once the list has fewer rows than this index.
bool RowAccessible::isValid() const { return row_ >= 0 && row_ < list_.list().rowCount(); }

QWindow* RowAccessible::window() const { return list_.window(); }

QAccessibleInterface* RowAccessible::parent() const { return &list_; }

QString RowAccessible::text(QAccessible::Text t) const {
    const QtListView& list = list_.list();
    switch (t) {
    case QAccessible::Name: return list.shownTitle(row_);
    // The player's mark appears only as the description of the player's row.
    case QAccessible::Description: return row_ == list.playerRow() ? toQString(list.playerRowMark()) : QString();
    default: return {};
    }
}

QRect RowAccessible::rect() const {
    const QtListView& list = list_.list();
    QWidget* viewport = list.scrollArea()->viewport();
    // Top edge in viewport coordinates: row 10 at a height of 20, scrolled by 150, gives a top of
    // 50; the rectangle is returned in screen coordinates across the viewport's width.
    const int top = row_ * list.rowHeight() - list.scrollArea()->verticalScrollBar()->value();
    return QRect(viewport->mapToGlobal(QPoint(0, top)), QSize(viewport->width(), list.rowHeight()));
}

QAccessible::State RowAccessible::state() const {
    const QtListView& list = list_.list();
    const int top = row_ * list.rowHeight() - list.scrollArea()->verticalScrollBar()->value();
    QAccessible::State s;
    s.selectable = true;
    s.focusable = true;
    s.selected = row_ == list.selection();
    s.focused = s.selected && list_.listWidget()->hasFocus();
    // Offscreen only when the row lies wholly outside the viewport: at a height of 20, a top of
    // -20 is hidden while -19 still shows one pixel.
    s.offscreen = top + list.rowHeight() <= 0 || top >= list.scrollArea()->viewport()->height();
    s.invisible = !list_.listWidget()->isVisible();
    return s;
}

QString RowAccessible::localizedActionName(const QString& name) const {
    const TextView word = list_.spec().action;
    return name == pressAction() && !word.empty() ? toQString(word) : QAccessibleActionInterface::localizedActionName(name);
}

void RowAccessible::doAction(const QString& name) {
    if (name != pressAction() || !isValid()) return;
    // The row is checked now and captured by value, then activated from the event loop.
    later(list_.listWidget(), [&list = list_.list(), row = row_] { access::activateRow(list, row); });
}

// The window: its controls in the table's order.
class WindowAccessible final : public QAccessibleWidget {
public:
    WindowAccessible(QtWindow& window, const AccessibleSpec* spec)
        : QAccessibleWidget(window.widget(), QAccessible::Window), window_(window), spec_(spec) {}

    QString text(QAccessible::Text t) const override {
        // The table's window entry names the window when there is one, otherwise the window's
        // caption.
        if (t == QAccessible::Name) return toQString(spec_ ? access::nameOf(window_, *spec_) : window_.spec().caption);
        return QAccessibleWidget::text(t);
    }
    // Children are the controls access::shown returns, in that order, each found through its
    // widget.
    int childCount() const override { return int(access::shown(window_).size()); }
    QAccessibleInterface* child(int index) const override {
        const std::vector<Control*> shown = access::shown(window_);
        if (index < 0 || index >= int(shown.size())) return nullptr;
        QWidget* w = widgetOf(*shown[std::size_t(index)]);
        // A shown control without a widget gives a null child.
        return w ? QAccessible::queryAccessibleInterface(w) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child) return -1;
        const std::vector<Control*> shown = access::shown(window_);
        for (std::size_t i = 0; i < shown.size(); ++i)
            if (child->object() && child->object() == widgetOf(*shown[i])) return int(i);
        return -1;
    }
    // The top control under a point (in screen coordinates), as the mouse
    // would find it.
    QAccessibleInterface* childAt(int x, int y) const override {
        // The point is mapped into the window's coordinates and compared with each control's
        // geometry; the first visible control in the window's order that contains it and has a
        // table entry wins.
        const QPoint at = widget()->mapFromGlobal(QPoint(x, y));
        for (const auto& c : window_.controls()) {
            QWidget* w = widgetOf(*c);
            if (w && w->isVisible() && w->geometry().contains(at) && access::specOf(window_, *c))
                return QAccessible::queryAccessibleInterface(w);
        }
        return nullptr;
    }

private:
    QtWindow& window_;
    const AccessibleSpec* spec_;
};

// Qt's factory: null for non-widgets, for windows with an empty table, for widgets whose parent is
// no registered window, and for controls without an entry; askedOnce is set only when an interface
// is returned.
QAccessibleInterface* makeInterface(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget) return nullptr;
    if (QtWindow* window = windowOf(widget)) {
        if (window->spec().accessible.empty()) return nullptr;
        askedOnce = true;
        return new WindowAccessible(*window, access::windowSpec(*window));
    }
    QtWindow* window = windowOf(widget->parentWidget());
    if (!window) return nullptr;
    const Control* control = controlOf(*window, widget);
    const AccessibleSpec* spec = control ? access::specOf(*window, *control) : nullptr;
    if (!spec) return nullptr;
    askedOnce = true;
    switch (spec->role) {
    case AccessibleRole::Button:
    case AccessibleRole::Link: return new ButtonAccessible(widget, *window, *control, *spec);
    case AccessibleRole::Slider:
    case AccessibleRole::ProgressBar: return new BarAccessible(widget, *window, *control, *spec);
    case AccessibleRole::List: return new ListAccessible(widget, *window, *control, *spec);
    case AccessibleRole::TextField: return new EditAccessible(widget, *window, *control, *spec);
    case AccessibleRole::Label:
    case AccessibleRole::StatusLine: return new TextAccessible(widget, *window, *control, *spec);
    // A control entry with the Window role gets no interface.
    case AccessibleRole::Window: break;
    }
    return nullptr;
}

// The list's interface where a reader has asked for it (a list nobody has
// read needs no news of its rows).
ListAccessible* listAccessible(const QtListView& list) {
    // Null until a reader has asked for this list.
    auto it = lists().find(list.widget());
    return it == lists().end() ? nullptr : it->second;
}

void notify(QWidget* widget, QAccessible::Event type) {
    // Controls without a widget are skipped.
    if (!widget) return;
    QAccessibleEvent event(widget, type);
    QAccessible::updateAccessibility(&event);
}

void notifyRow(ListAccessible& list, int row, QAccessible::Event type) {
    // Asking for the child creates the row's interface if needed; a row outside the list sends
    // nothing.
    if (QAccessibleInterface* iface = list.child(row)) {
        QAccessibleEvent event(iface, type);
        QAccessible::updateAccessibility(&event);
    }
}

}  // namespace

void addAccessibleWindow(QtWindow& window) {
    // The factory is installed once, on the first window added.
    static const bool installed = [] {
        QAccessible::installFactory(&makeInterface);
        return true;
    }();
    (void)installed;
    // Nothing stops a duplicate entry; removal erases every copy.
    windows().push_back(&window);
}

void removeAccessibleWindow(QtWindow& window) { std::erase(windows(), &window); }

void textShown(QtWindow& window, const Control& label, const QString& before, const QString& after) {
    // An unchanged text sends nothing.
    if (!listening() || before == after) return;
    const AccessibleSpec* spec = access::specOf(window, label);
    if (spec && spec->role == AccessibleRole::StatusLine) {
        // The status line announces the whole replacement, from position 0, old text to new.
        QAccessibleTextUpdateEvent update(widgetOf(label), 0, before, after);
        QAccessible::updateAccessibility(&update);
    }
    // Every control named by this label hears its name change, whatever the label's role.
    for (const Control* named : access::namedBy(window, label)) notify(widgetOf(*named), QAccessible::NameChanged);
}

void valueChanged(const Control& bar) {
    if (!listening() || !widgetOf(bar)) return;
    // The event carries the bar's new position.
    QAccessibleValueChangeEvent event(widgetOf(bar), static_cast<const SuperBar&>(bar).position());
    QAccessible::updateAccessibility(&event);
}

void heightChanged(QtWindow& window) {
    if (!listening()) return;
    // Each expander hears a name change, then a state change marking both expanded and collapsed
    // as changed, leaving the reader to read the new state.
    for (const Control* expander : access::expanders(window)) {
        QWidget* w = widgetOf(*expander);
        notify(w, QAccessible::NameChanged);
        QAccessible::State changed;
        changed.expanded = true;
        changed.collapsed = true;
        QAccessibleStateChangeEvent event(w, changed);
        QAccessible::updateAccessibility(&event);
    }
}

void rowsInserted(const QtListView& list, int first, int count) {
    // Rows a user added are announced one by one; a long list loading at
    // start is not (a reader reads the rows when it comes to them).
    constexpr int kAnnouncedRows = 32;
    // Adding 3 rows sends three created events, while 40 rows, or a list no reader has asked for,
    // send none.
    if (count > kAnnouncedRows || !listening()) return;
    if (ListAccessible* a = listAccessible(list))
        for (int row = first; row < first + count; ++row) notifyRow(*a, row, QAccessible::ObjectCreated);
}

void rowRemoved(const QtListView& list, int index) {
    // Runs even when no reader listens, so the stored rows stay aligned with the list.
    if (ListAccessible* a = listAccessible(list)) a->rowRemoved(index);
}

void selectionMoved(const QtListView& list) {
    ListAccessible* a = listAccessible(list);
    // Without a selection nothing is sent; the row is announced as selected, then as focused only
    // while the list has focus.
    if (!a || list.selection() < 0 || !listening()) return;
    notifyRow(*a, list.selection(), QAccessible::SelectionAdd);
    if (a->listWidget()->hasFocus()) notifyRow(*a, list.selection(), QAccessible::Focus);
}

void playerRowMoved(const QtListView& list, int oldRow) {
    ListAccessible* a = listAccessible(list);
    if (!a || !listening()) return;
    // The old player row hears of it only when it differs from the new one; a row of -1 on either
    // side is skipped.
    if (oldRow >= 0 && oldRow != list.playerRow()) notifyRow(*a, oldRow, QAccessible::DescriptionChanged);
    if (list.playerRow() >= 0) notifyRow(*a, list.playerRow(), QAccessible::DescriptionChanged);
}

void nameLineEdit(QtWindow& window, const Control& box, QLineEdit& edit) {
    if (const AccessibleSpec* spec = access::specOf(window, box)) {
        // Set directly on the line edit, whether or not a reader listens.
        edit.setAccessibleName(toQString(access::nameOf(window, *spec)));
        edit.setAccessibleDescription(toQString(spec->description));
    }
}

}  // namespace yy::qt
