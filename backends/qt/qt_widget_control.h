#pragma once
// What every visible control shares: a widget on the window's face, placed
// and stacked as the form says, following the control's place.
#include <QPointer>
#include <QWidget>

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

template <class Kind>
class WidgetControl : public Kind {
public:
    explicit WidgetControl(const ControlSpec& spec) : Kind(spec) {}
    // The window normally deletes the widget first (with its own widget);
    // the pointer then reads null.
    ~WidgetControl() override { delete widget_.data(); }

    QWidget* widget() const { return widget_.data(); }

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
    QPointer<QWidget> widget_;
    QtWindow* window_ = nullptr;
};

}  // namespace yy::qt
