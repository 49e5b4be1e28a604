#pragma once
// TransLabel: only its text is drawn, over whatever lies beneath; the whole
// place is a click area that reports presses (on the way down) and pointer
// moves.
#include <QFont>
#include <QPixmap>
#include <QString>

#include "backends/qt/qt_widget_control.h"

namespace yy::qt {

class QtWindow;

class QtTransLabel final : public WidgetControl<TransLabel> {
public:
    QtTransLabel(const ControlSpec& spec, QtWindow& window);

    const QString& shownText() const { return shown_; }
    const QFont& font() const { return font_; }
    // The text as drawn on a transparent picture of `size`, kept until the
    // text, the colour or the size changes: a label that only moves (the
    // scrolling credits) is laid out once, and each frame copies pixels.
    const QPixmap& picture(const QSize& size, qreal pixelRatio);

protected:
    // The part of the window beneath is painted first, then the text, at
    // once: the change shows even while the program blocks afterwards.
    void repaint() override;

private:
    QString shown_;
    QFont font_;
    QPixmap picture_;
};

}  // namespace yy::qt
