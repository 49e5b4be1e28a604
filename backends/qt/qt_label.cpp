/*
 * Draws a Label as a Qt widget and turns its mouse and key input into window drags and the label's
 * double-click. QtLabel's constructor makes a LabelWidget whose parent is the window's widget and
 * hands it to adopt. The widget keeps references to both the label and the window, and reads the
 * spec and colour from the label on each paint. Presses go to the window's drag helper; a left
 * double-click first ends that drag, then fires the label.
 */
#include "backends/qt/qt_label.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "backends/qt/qt_assets.h"
#include "backends/qt/qt_fonts.h"
#include "backends/qt/qt_window.h"
#include "backends/qt/qt_window_system.h"

namespace yy::qt {

namespace {

class LabelWidget final : public QWidget {
public:
    LabelWidget(QtLabel& label, QtWindow& window)
        : QWidget(window.widget()), label_(label), window_(window) {
        // The picture is loaded once, here; an empty spec.picture leaves picture_ null, so
        // paintEvent fills with the colour instead.
        if (!label.spec().picture.empty()) picture_ = window.system().assets().pixmap(label.spec().picture);
        // Each paint covers the whole rect, with the tiled picture or the fill, so Qt need not
        // clear the background first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (!picture_.isNull())
            p.drawTiledPixmap(rect(), picture_);
        else
            p.fillRect(rect(), toQColor(label_.colour()));
        // A 10×6 label gives r=9 and b=5: the shadow runs to x=8 and y=4, and the light lines meet
        // at the corner (9,5).
        if (label_.spec().sunkenEdge && width() > 1 && height() > 1) {
            // The thin sunken edge: shadow along the top and left, light
            // along the bottom and right.
            const int r = width() - 1, b = height() - 1;
            p.setPen(QColor(128, 128, 128));
            p.drawLine(0, 0, r - 1, 0);
            p.drawLine(0, 0, 0, b - 1);
            p.setPen(Qt::white);
            p.drawLine(0, b, r, b);
            p.drawLine(r, 0, r, b);
        }
        p.end();
        // The painter is ended first, so the focus mark is drawn after, and so over, the fill and
        // edge.
        if (hasFocus()) paintFocus(*this);
    }
    // Space and Enter on a swatch the keyboard is on are its double-click.
    void keyPressEvent(QKeyEvent* event) override {
        if (!pressedByKey(*event, label_)) QWidget::keyPressEvent(event);
    }
    void focusInEvent(QFocusEvent*) override { update(); }
    void focusOutEvent(QFocusEvent*) override { update(); }
    void mousePressEvent(QMouseEvent* event) override {
        // Only a left press starts a drag, and only where the window allows dragging anywhere; the
        // press is accepted either way, so it does not pass on to the parent.
        if (event->button() == Qt::LeftButton && window_.dragAnywhere()) window_.drag().press(*event);
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent* event) override { window_.drag().move(*event); }
    void mouseReleaseEvent(QMouseEvent*) override { window_.drag().release(); }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        event->accept();
        if (event->button() != Qt::LeftButton) return;
        // The drag begun by the double-click's first press is ended before the label fires.
        window_.drag().release();
        label_.fireDoubleClick();
    }

private:
    QtLabel& label_;
    QtWindow& window_;
    QPixmap picture_;
};

}  // namespace

QtLabel::QtLabel(const ControlSpec& spec, QtWindow& window) : WidgetControl<Label>(spec) {
    adopt(new LabelWidget(*this, window), window);
}

}  // namespace yy::qt
