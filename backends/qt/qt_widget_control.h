#pragma once
// What every visible control shares: a widget on the window's face, placed
// and stacked as the form says, following the control's place.
#include <QPointer>
#include <QWidget>

class QKeyEvent;

#include "platform/components.h"

namespace yy::qt {

class QtWindow;

// Tells the window that one of its controls has moved (what it covers of
// the text labels below it may have changed).
void controlMoved(QtWindow& window);

// Puts `widget` at the control's place below the controls made before it
// (the form's first control lies on top), shows or hides it, and gives it
// Tab focus only where the form says so.
void placeWidget(QWidget& widget, const ControlSpec& spec);

// Space and Enter press the control the keyboard is on: runs its action
// (once for a held key) and takes the key; false for any other key, which
// goes on to the window.
bool pressedByKey(QKeyEvent& event, Control& control);
// The dotted frame round a painted control the keyboard is on.
void paintFocus(QWidget& widget);

// The widget of a control that has one, whatever its kind.
class ControlWidget {
public:
    virtual ~ControlWidget() = default;
    QWidget* widget() const { return widget_.data(); }

protected:
    QPointer<QWidget> widget_;
};

// The control's widget; null for a control without a face (timers, the
// player) and once the window has deleted it.
inline QWidget* widgetOf(const Control& control) {
    auto* holder = dynamic_cast<const ControlWidget*>(&control);
    return holder ? holder->widget() : nullptr;
}

template <class Kind>
class WidgetControl : public Kind, public ControlWidget {
public:
    explicit WidgetControl(const ControlSpec& spec) : Kind(spec) {}
    // The window normally deletes the widget first (with its own widget);
    // the pointer then reads null.
    ~WidgetControl() override { delete widget_.data(); }

    using ControlWidget::widget;

protected:
    void adopt(QWidget* widget, QtWindow& window) {
        widget_ = widget;
        window_ = &window;
        placeWidget(*widget, this->spec());
    }
    void geometryChanged() override {
        if (!widget_) return;
        widget_->move(this->left(), this->top());
        controlMoved(*window_);
    }

private:
    QtWindow* window_ = nullptr;
};

}  // namespace yy::qt
