#include "backends/qt/qt_super_bar.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "backends/qt/qt_accessible.h"
#include "backends/qt/qt_window.h"

namespace yy::qt {

namespace {

QSize thumbSize(BarThumb thumb, int barHeight) {
    switch (thumb) {
    case BarThumb::ProgressSquare:
        return {16, 14};
    case BarThumb::VolumeSquare:
        return {14, 14};
    case BarThumb::Default:
        break;
    }
    return {10, std::max(4, barHeight)};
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
        if (event->button() != Qt::LeftButton) return;
        const int x = event->position().toPoint().x();
        const QRect thumb = bar_.thumbRect();
        // Held by the thumb: it keeps its place under the pointer. A press on
        // the track brings the thumb's middle to the pointer.
        grab_ = (x >= thumb.left() && x <= thumb.right()) ? x - thumb.left() : thumb.width() / 2;
        dragging_ = true;
        bar_.setPosition(bar_.positionAt(x - grab_));
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        event->accept();
        if (!dragging_ || !(event->buttons() & Qt::LeftButton)) return;
        bar_.setPosition(bar_.positionAt(event->position().toPoint().x() - grab_));
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        event->accept();
        if (event->button() == Qt::LeftButton) dragging_ = false;
    }
    void keyPressEvent(QKeyEvent* event) override {
        const int page = std::max(1, (bar_.maximum() - bar_.minimum()) / 10);
        switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Down:
            bar_.setPosition(bar_.position() - 1);
            break;
        case Qt::Key_Right:
        case Qt::Key_Up:
            bar_.setPosition(bar_.position() + 1);
            break;
        case Qt::Key_PageDown:
            bar_.setPosition(bar_.position() - page);
            break;
        case Qt::Key_PageUp:
            bar_.setPosition(bar_.position() + page);
            break;
        case Qt::Key_Home:
            bar_.setPosition(bar_.minimum());
            break;
        case Qt::Key_End:
            bar_.setPosition(bar_.maximum());
            break;
        default:
            QWidget::keyPressEvent(event);  // Esc and the rest go to the window
            return;
        }
        event->accept();
    }

private:
    void paintTrack(QPainter& p) {
        const ControlSpec& spec = bar_.spec();
        const QPixmap& skin = bar_.window().skin();
        if (spec.trackFromSkin && !skin.isNull()) {
            // The piece of the skin under the bar, from the bar's own corner;
            // the same piece on both sides of the thumb.
            // In window pixels: a picture for a fine screen has more of its own.
            const QSize size = skin.deviceIndependentSize().toSize();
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
            p.drawRect(r.adjusted(0, 0, -1, -1));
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
            p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setPen(QColor(150, 156, 170));
            for (int dy = -2; dy <= 2; dy += 2)
                p.drawLine(r.left() + 3, r.center().y() + dy, r.right() - 3, r.center().y() + dy);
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
    bool dragging_ = false;
    int grab_ = 0;
};

}  // namespace

QtSuperBar::QtSuperBar(const ControlSpec& spec, QtWindow& window) : WidgetControl<SuperBar>(spec), window_(window) {
    adopt(new BarWidget(*this, window.widget()));
}

QRect QtSuperBar::thumbRect() const {
    const QSize size = thumbSize(spec().thumb, height());
    const int travel = std::max(0, width() - size.width());
    const long long span = (long long)maximum() - minimum();
    const long long offset = (long long)position() - minimum();
    const int x = span > 0 ? int(std::llround(double(offset) * travel / double(span))) : 0;
    return QRect(x, (height() - size.height()) / 2, size.width(), size.height());
}

int QtSuperBar::positionAt(int thumbLeft) const {
    const int travel = std::max(0, width() - thumbSize(spec().thumb, height()).width());
    if (travel == 0) return minimum();
    const int x = std::clamp(thumbLeft, 0, travel);
    const long long span = (long long)maximum() - minimum();
    return int(minimum() + std::llround(double(x) * double(span) / travel));
}

void QtSuperBar::barChanged() {
    if (QWidget* w = widget()) w->update();
    valueChanged(*this);
}

}  // namespace yy::qt
