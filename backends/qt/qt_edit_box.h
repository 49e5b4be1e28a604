#pragma once
// EditBox: a frameless one-line edit in the form's colours. What may be
// typed or pasted is the control's own rule; losing the focus shows the
// text the control normalised.
//
// The real line edit is made when the box is first used (focused, clicked,
// or asked for): until then a plain face shows the colours and the text,
// so a window whose boxes sit in a folded panel starts without loading
// any font.
#include "backends/qt/qt_widget_control.h"

class QLineEdit;

namespace yy::qt {

class QtWindow;

class QtEditBox final : public WidgetControl<EditBox> {
public:
    QtEditBox(const ControlSpec& spec, QtWindow& window);
    QtWindow& window() const { return window_; }
    // The line edit, made now if it was not yet.
    QLineEdit* lineEdit() const;
    bool editMade() const;

protected:
    void textChanged() override;

private:
    QtWindow& window_;
};

}  // namespace yy::qt
