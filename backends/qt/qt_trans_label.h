#pragma once
// TransLabel: only its text is drawn, over whatever lies beneath; the whole
// place is a click area that reports presses (on the way down) and pointer
// moves.
#include <QFont>
#include <optional>
#include <QString>

#include "backends/qt/qt_fonts.h"
#include "backends/qt/qt_widget_control.h"

namespace yy::qt {

class QtWindow;

class QtTransLabel final : public WidgetControl<TransLabel> {
public:
    QtTransLabel(const ControlSpec& spec, QtWindow& window);

    const QString& shownText() const { return shown_; }
    const QFont& font() const { return font_; }
    // The text laid out for a label of `size`, kept until the text or the
    // size changes: a label that only moves (the scrolling credits) is laid
    // out once, and each frame only paints glyphs.
    const LabelText& laidOut(QSize size);

protected:
    // The part of the window beneath is painted first, then the text, at
    // once: the change shows even while the program blocks afterwards.
    void repaint() override;

private:
    QtWindow& window_;
    QString shown_;
    QFont font_;
    std::optional<LabelText> laidOut_;
};

}  // namespace yy::qt
