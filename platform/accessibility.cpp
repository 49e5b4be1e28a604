/*
 * Answers a screen reader's questions about a window by reading its AccessibleSpec table against
 * the live window: which row belongs to a control, what a row is called now, which controls are in
 * view, the order the keyboard visits them in, and what activating a control does. Each query
 * walks window.spec().accessible afresh and finds controls by name with window.find, so nothing is
 * cached and answers follow the current height, texts and visibility. A row with an empty control
 * name stands for the window itself and is skipped wherever a control is wanted.
 */
#include "platform/accessibility.h"

#include <algorithm>

#include "platform/components.h"
#include "platform/window.h"

namespace yy::access {

namespace {

// Only TransLabel and EditBox carry text; any other kind gets a shared static empty Text, so the
// returned reference outlives the call.
const Text& ownText(const Control& control) {
    static const Text none;
    if (auto* label = dynamic_cast<const TransLabel*>(&control)) return label->text();
    if (auto* box = dynamic_cast<const EditBox*>(&control)) return box->text();
    return none;
}

// A row with neither a fixed name nor a nameFrom source falls through in nameOf to its own
// control's text, so namedBy treats a change of that text as renaming it.
bool namedByOwnText(const AccessibleSpec& spec) { return spec.name.empty() && spec.nameFrom.empty(); }

}  // namespace

// The first matching row wins; a later row for the same control name is never returned.
const AccessibleSpec* specOf(const Window& window, const Control& control) {
    for (const AccessibleSpec& spec : window.spec().accessible)
        if (spec.control == control.name()) return &spec;
    return nullptr;
}

const AccessibleSpec* windowSpec(const Window& window) {
    for (const AccessibleSpec& spec : window.spec().accessible)
        if (spec.control.empty()) return &spec;
    return nullptr;
}

// Rows whose control the window cannot find are dropped, so the result may be shorter than the
// table.
std::vector<Control*> shown(const Window& window) {
    std::vector<Control*> controls;
    for (const AccessibleSpec& spec : window.spec().accessible)
        if (Control* c = spec.control.empty() ? nullptr : window.find(spec.control)) controls.push_back(c);
    return controls;
}

// expandedAbove is a height threshold; zero or below marks an ordinary row.
bool isExpander(const AccessibleSpec& spec) { return spec.expandedAbove > 0; }

bool isExpanded(const Window& window, const AccessibleSpec& spec) {
    // Strictly above: a window exactly expandedAbove tall counts as folded.
    return isExpander(spec) && window.height() > spec.expandedAbove;
}

// Precedence runs expanded name, fixed name, the text of the nameFrom control, the caption for the
// window's own row, then the control's own text; a missing control gives empty text instead of
// failing.
Text nameOf(const Window& window, const AccessibleSpec& spec) {
    if (isExpanded(window, spec)) return Text(spec.expandedName);
    if (!spec.name.empty()) return Text(spec.name);
    if (!spec.nameFrom.empty()) {
        const Control* from = window.find(spec.nameFrom);
        return from ? ownText(*from) : Text();
    }
    if (spec.control.empty()) return window.spec().caption;
    const Control* self = window.find(spec.control);
    return self ? ownText(*self) : Text();
}

bool inView(const Window& window, const Control& control) {
    // An overlap test against the window's face from (0,0) to (width,height): a control at top 300
    // in a window 250 tall is out, and so is one at top -20 with height 20, since -20 + 20 is not
    // above 0.
    return control.spec().visible && control.left() < window.width() && control.top() < window.height() &&
           control.left() + control.width() > 0 && control.top() + control.height() > 0;
}

bool takesFocus(AccessibleRole role) {
    switch (role) {
    case AccessibleRole::Button:
    case AccessibleRole::Link:
    case AccessibleRole::Slider:
    case AccessibleRole::ProgressBar:
    case AccessibleRole::List:
    case AccessibleRole::TextField:
        return true;
    // These roles break out to the shared false below.
    case AccessibleRole::Window:
    case AccessibleRole::Label:
    case AccessibleRole::StatusLine:
        break;
    }
    return false;
}

std::vector<Control*> focusOrder(const Window& window) {
    std::vector<Control*> order;
    // An empty table falls back to every control's tabStop flag, still filtered by inView.
    if (window.spec().accessible.empty()) {
        // A window without a table: the form's Tab stops, in its order.
        for (const auto& c : window.controls())
            if (c->spec().tabStop && inView(window, *c)) order.push_back(c.get());
        return order;
    }
    for (const AccessibleSpec& spec : window.spec().accessible) {
        if (!takesFocus(spec.role) || spec.control.empty()) continue;
        Control* c = window.find(spec.control);
        if (c && inView(window, *c)) order.push_back(c);
    }
    return order;
}

Control* nextFocus(const Window& window, const Control* from, bool backwards) {
    const std::vector<Control*> order = focusOrder(window);
    if (order.empty()) return nullptr;
    const auto at = std::find(order.begin(), order.end(), from);
    // A null or out-of-view `from` lands here, so Tab starts at the first control and Shift+Tab at
    // the last.
    if (at == order.end()) return backwards ? order.back() : order.front();
    const auto n = std::ptrdiff_t(order.size());
    const std::ptrdiff_t i = at - order.begin();
    // The extra + n turns C++'s negative remainder round: with n = 3, going back from index 0
    // gives (-1 % 3 + 3) % 3 = 2, and going on from index 2 gives 3 % 3 = 0.
    return order[std::size_t(((backwards ? i - 1 : i + 1) % n + n) % n)];
}

bool activate(Control& control) {
    // The casts are tried in this order, each picking out one kind; a list with no selection
    // reports no action.
    if (auto* label = dynamic_cast<TransLabel*>(&control)) {
        label->fireLeftDown();
        return true;
    }
    if (auto* swatch = dynamic_cast<Label*>(&control)) {
        swatch->fireDoubleClick();
        return true;
    }
    if (auto* list = dynamic_cast<ListView*>(&control)) {
        if (list->selection() < 0) return false;
        activateRow(*list, list->selection());
        return true;
    }
    return false;
}

void activateRow(ListView& list, int row) {
    // Out-of-range rows do nothing, so no click event fires.
    if (row >= 0 && row < list.rowCount()) list.userLeftClick(row);
}

std::vector<Control*> namedBy(const Window& window, const Control& changed) {
    std::vector<Control*> named;
    for (const AccessibleSpec& spec : window.spec().accessible) {
        if (spec.control.empty()) continue;
        // One flag covers both ways a row can follow `changed`, so each matching row adds its
        // control at most once.
        const bool follows = spec.nameFrom == changed.name() ||
                             (spec.control == changed.name() && namedByOwnText(spec));
        if (!follows) continue;
        if (Control* c = window.find(spec.control)) named.push_back(c);
    }
    return named;
}

std::vector<Control*> expanders(const Window& window) {
    std::vector<Control*> found;
    for (const AccessibleSpec& spec : window.spec().accessible)
        if (isExpander(spec) && !spec.control.empty())
            if (Control* c = window.find(spec.control)) found.push_back(c);
    return found;
}

}  // namespace yy::access
