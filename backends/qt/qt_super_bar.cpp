/*
 * Draws a SuperBar slider through a private child widget and feeds it input: presses, drags and
 * eight movement keys go to the bar's user methods, and the bar calls barChanged to schedule a
 * repaint and report its value. Each paint lays the track first, as a tiled piece of the skin or a
 * plain groove, then the thumb at the rectangle the base class computes, in one of three styles
 * chosen by the spec.
 */
#include "backends/qt/qt_super_bar.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <optional>

#include "backends/qt/qt_accessible.h"
#include "backends/qt/qt_window.h"

namespace yy::qt {

namespace {

// Keys left out here return nullopt, so keyPressEvent passes them on instead of accepting them.
std::optional<Key> barKey(int key) {
    switch (key) {
    case Qt::Key_Left: return Key::Left;
    case Qt::Key_Right: return Key::Right;
    case Qt::Key_Up: return Key::Up;
    case Qt::Key_Down: return Key::Down;
    case Qt::Key_PageUp: return Key::PageUp;
    case Qt::Key_PageDown: return Key::PageDown;
    case Qt::Key_Home: return Key::Home;
    case Qt::Key_End: return Key::End;
    default: return std::nullopt;
    }
}

const QColor kPale(246, 244, 252);
const QColor kPaleEdge(176, 168, 196);
const QColor kLavender(181, 160, 230);

class BarWidget final : public QWidget {
public:
    BarWidget(QtSuperBar& bar, QWidget* parent) : QWidget(parent), bar_(bar) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        paintTrack(p);
        paintThumb(p, bar_.thumbRect());
    }

    void mousePressEvent(QMouseEvent* event) override {
        event->accept();
        // Only x is passed: the bar is horizontal, and the fractional position is truncated to
        // whole pixels.
        if (event->button() == Qt::LeftButton) bar_.userPress(event->position().toPoint().x());
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        event->accept();
        if (event->buttons() & Qt::LeftButton)
            bar_.userDrag(event->position().toPoint().x());
        else
            bar_.userRelease();  // the release went elsewhere
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        event->accept();
        if (event->button() == Qt::LeftButton) bar_.userRelease();
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (std::optional<Key> key = barKey(event->key())) {
            bar_.userKey(*key);
            event->accept();
        } else {
            QWidget::keyPressEvent(event);  // Esc and the rest go to the window
        }
    }

private:
    void paintTrack(QPainter& p) {
        const ControlSpec& spec = bar_.spec();
        const QPixmap& skin = bar_.window().skin();
        // With trackFromSkin set but no skin loaded, neither branch paints, and whatever lies
        // beneath shows through.
        if (spec.trackFromSkin && !skin.isNull()) {
            // The piece of the skin under the bar, from the bar's own corner;
            // the same piece on both sides of the thumb.
            // In window pixels: a picture for a fine screen has more of its own.
            const QSize size = skin.deviceIndependentSize().toSize();
            // A bar at left 530 over a skin 500 wide starts the tiles at skin column 30, lining
            // them up with the window's own tiling. A negative place gives a negative remainder,
            // so the next line wraps it: left -20 becomes 480.
            const QPoint offset(bar_.left() % size.width(), bar_.top() % size.height());
            p.drawTiledPixmap(rect(), skin, QPoint(offset.x() < 0 ? offset.x() + size.width() : offset.x(),
                                                   offset.y() < 0 ? offset.y() + size.height() : offset.y()));
        } else if (!spec.trackFromSkin) {
            // A plain groove along the middle.
            const int y = height() / 2 - 2;
            p.fillRect(QRect(0, y, width(), 4), QColor(214, 210, 222));
            p.setPen(QColor(150, 146, 160));
            p.drawLine(0, y, width() - 1, y);
        }
    }

    void paintThumb(QPainter& p, const QRect& r) {
        switch (bar_.spec().thumb) {
        case BarThumb::ProgressSquare:
        case BarThumb::VolumeSquare: {
            p.fillRect(r, kPale);
            p.setPen(kPaleEdge);
            // Shrinking by one keeps the one-pixel outline inside r, since drawRect with a pen
            // covers one pixel more on each axis.
            p.drawRect(r.adjusted(0, 0, -1, -1));
            // The progress thumb gets a 3-pixel vertical stripe and the volume thumb a horizontal
            // one, both inset 3 pixels from the edge. For r at (0,0) sized 10 by 20, the stripe
            // covers columns 3 to 5 and rows 3 to 16.
            if (bar_.spec().thumb == BarThumb::ProgressSquare)
                p.fillRect(QRect(r.center().x() - 1, r.top() + 3, 3, r.height() - 6), kLavender);
            else
                p.fillRect(QRect(r.left() + 3, r.center().y() - 1, r.width() - 6, 3), kLavender);
            break;
        }
        case BarThumb::Default: {
            QLinearGradient face(r.topLeft(), r.topRight());
            face.setColorAt(0, QColor(252, 252, 254));
            face.setColorAt(1, QColor(214, 218, 228));
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(QColor(112, 118, 134));
            p.setBrush(face);
            // The half-pixel inset puts the antialiased outline on pixel centres, so it stays one
            // pixel wide.
            p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
            // Antialiasing is turned off again so the three grip lines, at the centre and 2 pixels
            // above and below it, stay crisp.
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setPen(QColor(150, 156, 170));
            for (int dy = -2; dy <= 2; dy += 2)
                p.drawLine(r.left() + 3, r.center().y() + dy, r.right() - 3, r.center().y() + dy);
            // Only the Default thumb shows focus: a dotted frame around the whole widget.
            if (hasFocus()) {
                p.setPen(QPen(QColor(60, 60, 60), 1, Qt::DotLine));
                p.setBrush(Qt::NoBrush);
                p.drawRect(rect().adjusted(0, 0, -1, -1));
            }
            break;
        }
        }
    }

    QtSuperBar& bar_;
};

}  // namespace

QtSuperBar::QtSuperBar(const ControlSpec& spec, QtWindow& window) : WidgetControl<SuperBar>(spec), window_(window) {
    // The widget is a child of the window's widget and calls back into this bar for every paint
    // and input event.
    adopt(new BarWidget(*this, window.widget()), window);
}

QRect QtSuperBar::thumbRect() const {
    const Rect r = SuperBar::thumbRect();
    return QRect(r.left, r.top, r.width, r.height);
}

void QtSuperBar::barChanged() {
    // update() only schedules a repaint. valueChanged is still reported when there is no widget.
    if (QWidget* w = widget()) w->update();
    valueChanged(*this);
}

}  // namespace yy::qt
