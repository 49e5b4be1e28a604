/*
 * Helpers shared by widget-backed controls: placing a widget from its spec and choosing its focus
 * policy, turning Space or Enter into activation, and drawing the focus frame.
 */
#include "backends/qt/qt_widget_control.h"

#include <QKeyEvent>
#include <QPainter>

#include "platform/accessibility.h"

namespace yy::qt {

void placeWidget(QWidget& widget, const ControlSpec& spec) {
    widget.setGeometry(spec.place.left, spec.place.top, spec.place.width, spec.place.height);
    // Each newly placed widget goes beneath its siblings, so a control made later lies under those
    // made before it.
    widget.lower();
    if (!spec.visible) widget.hide();
    // An edit box outside the tab order can still take focus with a click.
    if (spec.tabStop)
        widget.setFocusPolicy(Qt::StrongFocus);
    else if (spec.kind == ControlKind::EditBox)
        widget.setFocusPolicy(Qt::ClickFocus);
    else
        widget.setFocusPolicy(Qt::NoFocus);
}

namespace {

bool isActivationKey(const QKeyEvent& event) {
    switch (event.key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Only the bare key counts, or the keypad's Enter; Ctrl+Space and similar combinations
        // fall through to the caller.
        return event.modifiers() == Qt::NoModifier || event.modifiers() == Qt::KeypadModifier;
    default:
        return false;
    }
}

}  // namespace

bool pressedByKey(QKeyEvent& event, Control& control) {
    if (!isActivationKey(event)) return false;
    event.accept();
    // Auto-repeats are accepted but do not activate again, so holding Space presses once.
    if (!event.isAutoRepeat()) access::activate(control);
    return true;
}

void paintFocus(QWidget& widget) {
    // Dark dots on light: seen over the skin and over every swatch colour.
    QPainter p(&widget);
    p.setBrush(Qt::NoBrush);
    const QRect frame = widget.rect().adjusted(0, 0, -1, -1);
    // The same frame is drawn twice: first solid white, then dark dots over it, so the gaps
    // between the dots show white.
    p.setPen(QColor(250, 250, 250));
    p.drawRect(frame);
    p.setPen(QPen(QColor(30, 30, 30), 1, Qt::DotLine));
    p.drawRect(frame);
}

}  // namespace yy::qt
