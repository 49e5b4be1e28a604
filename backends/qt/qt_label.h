#pragma once
// Label: a filled swatch with a thin sunken edge, or a picture tiled from
// its top-left corner. A press on it moves the window (and is not the
// label's); the second press of a double-click is its double-click event.
#include "backends/qt/qt_widget_control.h"

namespace yy::qt {

class QtWindow;

class QtLabel final : public WidgetControl<Label> {
public:
    QtLabel(const ControlSpec& spec, QtWindow& window);
};

}  // namespace yy::qt
