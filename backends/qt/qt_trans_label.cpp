#include "backends/qt/qt_trans_label.h"

#include <QMouseEvent>
#include <QPainter>

#include "backends/qt/font_faces.h"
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
        QPainter p(this);
        p.setPen(toQColor(label_.colour()));
        label_.laidOut(size()).draw(p, QPoint(), event->rect());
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

const LabelText& QtTransLabel::laidOut(QSize size) {
    // Faces that came in since may draw characters that showed as boxes.
    if (!laidOut_ || laidOut_->box() != size || laidOutWith_ != facesGeneration()) {
        if (!facesCover(shown_)) coverLater(shown_, font_);
        laidOut_.emplace(font_, size, shown_, spec().wrap);
        laidOutWith_ = facesGeneration();
    }
    return *laidOut_;
}

void QtTransLabel::repaint() {
    shown_ = toQString(text());
    laidOut_.reset();
    if (QWidget* w = widget()) w->repaint();
}

}  // namespace yy::qt
