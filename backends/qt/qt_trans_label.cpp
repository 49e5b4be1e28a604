#include "backends/qt/qt_trans_label.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <utility>

#include "backends/qt/qt_accessible.h"
#include "backends/qt/qt_fonts.h"
#include "backends/qt/qt_text.h"
#include "backends/qt/qt_window.h"

namespace yy::qt {

namespace {

class TransLabelWidget final : public QWidget {
public:
    TransLabelWidget(QtTransLabel& label, QWidget* parent) : QWidget(parent), label_(label) {
        // Not opaque: Qt paints the window (and the controls) beneath first.
        setMouseTracking(true);
        if (label.spec().handCursor) setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        if (hasFocus()) paintFocus(*this);
        if (label_.shownText().isEmpty()) return;
        QPainter p(this);
        p.setPen(toQColor(label_.colour()));
        label_.laidOut(size()).draw(p, QPoint(), event->rect());
    }
    // Space and Enter press the button the keyboard is on; Esc and the rest
    // go on to the window.
    void keyPressEvent(QKeyEvent* event) override {
        if (!pressedByKey(*event, label_)) QWidget::keyPressEvent(event);
    }
    void focusInEvent(QFocusEvent*) override { update(); }
    void focusOutEvent(QFocusEvent*) override { update(); }
    void mousePressEvent(QMouseEvent* event) override {
        event->accept();
        if (event->button() != Qt::LeftButton) return;
        const Qt::KeyboardModifiers mods = event->modifiers();
        PressInfo press;
        press.x = event->position().toPoint().x();
        press.y = event->position().toPoint().y();
        press.ctrl = mods & Qt::ControlModifier;
        press.shift = mods & Qt::ShiftModifier;
        press.alt = mods & Qt::AltModifier;
        label_.fireLeftDown(press);
    }
    // The second press of a double-click is a press like any other.
    void mouseDoubleClickEvent(QMouseEvent* event) override { mousePressEvent(event); }
    void mouseMoveEvent(QMouseEvent* event) override {
        event->accept();
        label_.fireMouseMove();
    }

private:
    QtTransLabel& label_;
};

}  // namespace

QtTransLabel::QtTransLabel(const ControlSpec& spec, QtWindow& window)
    : WidgetControl<TransLabel>(spec), window_(window), shown_(toQString(text())), font_(fontFor(spec.font)) {
    adopt(new TransLabelWidget(*this, window.widget()));
}

const LabelText& QtTransLabel::laidOut(QSize size) {
    if (!laidOut_ || laidOut_->box() != size) laidOut_.emplace(font_, size, shown_, spec().wrap);
    return *laidOut_;
}

void QtTransLabel::repaint() {
    QString before = std::exchange(shown_, toQString(text()));
    textShown(window_, *this, before, shown_);
    laidOut_.reset();
    if (QWidget* w = widget()) w->repaint();
}

}  // namespace yy::qt
