#include "backends/qt/qt_trans_label.h"

#include <QMouseEvent>
#include <QPainter>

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
        if (label_.shownText().isEmpty()) return;
        const qreal ratio = devicePixelRatioF();
        const QPixmap& picture = label_.picture(size(), ratio);
        const QRect part = event->rect();
        QPainter p(this);
        p.drawPixmap(part, picture, QRectF(QPointF(part.topLeft()) * ratio, QSizeF(part.size()) * ratio).toRect());
    }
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
    : WidgetControl<TransLabel>(spec), shown_(toQString(text())), font_(fontFor(spec.font)) {
    adopt(new TransLabelWidget(*this, window.widget()));
}

const QPixmap& QtTransLabel::picture(const QSize& size, qreal pixelRatio) {
    if (picture_.isNull() || picture_.deviceIndependentSize() != QSizeF(size) ||
        picture_.devicePixelRatio() != pixelRatio) {
        picture_ = QPixmap(size * pixelRatio);
        picture_.setDevicePixelRatio(pixelRatio);
        picture_.fill(Qt::transparent);
        QPainter p(&picture_);
        p.setFont(font_);
        p.setPen(toQColor(colour()));
        drawLabelText(p, QRect(QPoint(), size), shown_, spec().wrap);
    }
    return picture_;
}

void QtTransLabel::repaint() {
    shown_ = toQString(text());
    picture_ = QPixmap();
    if (QWidget* w = widget()) w->repaint();
}

}  // namespace yy::qt
