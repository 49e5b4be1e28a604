#pragma once
// SuperBar: a horizontal slider painted over the skin. Its track is the piece
// of the window's skin lying under it, so only the thumb shows where it is;
// a click moves the thumb to the pointer and a drag follows it.
#include <QRect>

#include "backends/qt/qt_widget_control.h"

namespace yy::qt {

class QtWindow;

class QtSuperBar final : public WidgetControl<SuperBar> {
public:
    QtSuperBar(const ControlSpec& spec, QtWindow& window);

    QtWindow& window() const { return window_; }
    // The thumb's place (the kind's rule) as Qt draws it.
    QRect thumbRect() const;

protected:
    void barChanged() override;

private:
    QtWindow& window_;
};

}  // namespace yy::qt
