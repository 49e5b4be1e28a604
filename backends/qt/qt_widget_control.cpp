#include "backends/qt/qt_widget_control.h"

namespace yy::qt {

void placeWidget(QWidget& widget, const ControlSpec& spec) {
    widget.setGeometry(spec.place.left, spec.place.top, spec.place.width, spec.place.height);
    widget.lower();
    if (!spec.visible) widget.hide();
    if (spec.tabStop)
        widget.setFocusPolicy(Qt::StrongFocus);
    else if (spec.kind == ControlKind::EditBox)
        widget.setFocusPolicy(Qt::ClickFocus);
    else
        widget.setFocusPolicy(Qt::NoFocus);
}

}  // namespace yy::qt
