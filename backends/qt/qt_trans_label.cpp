#include "backends/qt/qt_trans_label.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "backends/qt/font_faces.h"
#include "backends/qt/qt_accessible.h"
#include "backends/qt/qt_fonts.h"
#include "backends/qt/qt_text.h"
#include "backends/qt/qt_window.h"
#include "backends/qt/x11_window.h"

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
        label_.painted(event->rect());
        if (hasFocus()) paintFocus(*this);
        if (label_.shownText().isEmpty()) return;
        const QRect part = event->rect() & label_.placeInWidget();
        if (part.isEmpty()) return;
        const qreal ratio = devicePixelRatioF();
        QPainter p(this);
        p.drawPixmap(QRectF(part), label_.picture(ratio),
                     QRectF(QPointF(part.topLeft() + label_.viewOffset()) * ratio, QSizeF(part.size()) * ratio));
    }
    // Space and Enter press the button the keyboard is on; Esc and the rest
    // go on to the window.
    void keyPressEvent(QKeyEvent* event) override {
        if (!pressedByKey(*event, label_)) QWidget::keyPressEvent(event);
    }
    void focusInEvent(QFocusEvent*) override { update(); }
    void focusOutEvent(QFocusEvent*) override { update(); }
    void mousePressEvent(QMouseEvent* event) override {
        // Beside the label's place the press is the window's.
        if (!label_.placeInWidget().contains(event->position().toPoint())) {
            event->ignore();
            return;
        }
        event->accept();
        if (event->button() != Qt::LeftButton) return;
        const Qt::KeyboardModifiers mods = event->modifiers();
        const QPoint at = event->position().toPoint() + label_.viewOffset();
        PressInfo press;
        press.x = at.x();
        press.y = at.y();
        press.ctrl = mods & Qt::ControlModifier;
        press.shift = mods & Qt::ShiftModifier;
        press.alt = mods & Qt::AltModifier;
        label_.fireLeftDown(press);
    }
    // The second press of a double-click is a press like any other.
    void mouseDoubleClickEvent(QMouseEvent* event) override { mousePressEvent(event); }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!label_.placeInWidget().contains(event->position().toPoint())) {
            event->ignore();
            return;
        }
        event->accept();
        label_.fireMouseMove();
    }

private:
    QtTransLabel& label_;
};

}  // namespace

QtTransLabel::QtTransLabel(const ControlSpec& spec, QtWindow& window)
    : WidgetControl<TransLabel>(spec), window_(window), shown_(toQString(text())), font_(fontFor(spec.font)) {
    adopt(new TransLabelWidget(*this, window.widget()), window);
}

const QPixmap& QtTransLabel::picture(qreal pixelRatio) {
    const QSize size(width(), height());
    // Faces that came in since may draw characters that showed as boxes.
    if (picture_.isNull() || picture_.devicePixelRatio() != pixelRatio || picture_.deviceIndependentSize() != size ||
        picturedWith_ != facesGeneration()) {
        if (!facesCover(shown_)) coverLater(shown_, font_);
        picturedWith_ = facesGeneration();
        QPixmap picture((QSizeF(size) * pixelRatio).toSize());
        picture.setDevicePixelRatio(pixelRatio);
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        p.setPen(toQColor(colour()));
        LabelText(font_, size, shown_, spec().wrap).draw(p, QPoint(), QRect(QPoint(), size));
        p.end();
        picture_ = picture;
        // Which rows carry text: a row of the label covers `pixelRatio`
        // rows of the picture.
        const QImage image = picture_.toImage();
        inkRows_.assign(std::size_t(size.height()), false);
        for (int y = 0; y < image.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            const int labelRow = std::min(size.height() - 1, int(y / pixelRatio));
            if (!inkRows_[std::size_t(labelRow)])
                inkRows_[std::size_t(labelRow)] = std::any_of(row, row + image.width(), [](QRgb p) { return qAlpha(p) != 0; });
        }
    }
    return picture_;
}

QRegion QtTransLabel::rowsChanged(QPoint before, QSize part) const {
    if (picture_.isNull() || before.x() != viewOffset_.x()) return QRegion(QRect(QPoint(), part));
    const auto inked = [&](int row) { return row >= 0 && row < int(inkRows_.size()) && inkRows_[std::size_t(row)]; };
    QRegion changed;
    int from = -1;
    for (int y = 0; y <= part.height(); ++y) {
        const bool differs = y < part.height() && (inked(y + before.y()) || inked(y + viewOffset_.y()));
        if (differs && from < 0) from = y;
        if (!differs && from >= 0) {
            changed += QRect(0, from, part.width(), y - from);
            from = -1;
        }
    }
    return changed;
}

void QtTransLabel::surroundingsChanged() {
    QWidget* w = widget();
    if (!w) return;
    // The face, less what the opaque controls above the label cover (those
    // made before it: the form's first control lies on top).
    inSight_ = QRegion(window_.face());
    beneath_ = QRegion();
    if (inSight_.isEmpty()) {  // the window is not on screen (yet)
        overFaceAlone_ = true;
        w->hide();
        return;
    }
    bool above = false;
    for (QObject* child : window_.widget()->children()) {
        auto* other = qobject_cast<QWidget*>(child);
        if (other == w) {
            above = true;
            continue;
        }
        if (!other || other->isWindow() || other->isHidden()) continue;
        if (!above)
            beneath_ += other->geometry();
        else if (other->testAttribute(Qt::WA_OpaquePaintEvent))
            inSight_ -= other->geometry();
    }
    placeInView();
}

void QtTransLabel::placeInView(bool repaint) {
    QWidget* w = widget();
    if (!w) return;
    const QRect place(left(), top(), width(), height());
    QRect part;
    if (moved_) {
        // The stretch of the face in the label's columns it shows through,
        // wherever in it the label stands.
        for (const QRect& stretch : inSight_ & QRect(place.left(), 0, place.width(), window_.height()))
            if (stretch.intersects(place)) part |= stretch;
    } else {
        part = (inSight_ & place).boundingRect();
    }
    overFaceAlone_ = !beneath_.intersects(part);
    if (part.isEmpty()) {
        w->hide();
        return;
    }
    const QPoint before = viewOffset_;
    viewOffset_ = part.topLeft() - place.topLeft();
    if (w->geometry() != part) {
        w->setGeometry(part);  // Qt repaints where it was and where it is
    } else if (repaint) {
        // At once: the tick that moved the text shows it, with no further
        // turn of the event loop.
        if (const QRegion changed = rowsChanged(before, part.size()); !changed.isEmpty() && !sendRows(changed))
            w->repaint(changed);
    }
    if (w->isHidden()) w->show();
}

bool QtTransLabel::sendRows(const QRegion& rows) {
    QWidget* w = widget();
    const QWindow* handle = w->window()->windowHandle();
    const qreal ratio = w->devicePixelRatioF();
    if (!overFaceAlone_ || !w->isVisible() || !handle || !handle->isExposed() || ratio != std::floor(ratio))
        return false;
    if (!triedFrames_) {
        triedFrames_ = true;
        frames_ = X11Frames::of(*w);
    }
    if (!frames_) return false;
    const int scale = int(ratio);
    const QRect part(w->mapTo(w->window(), QPoint()), w->size());
    const QRect inWindow(part.topLeft() * scale, part.size() * scale);
    if (faceAt_ != inWindow) {
        // The face beneath, as the window paints it.
        face_ = QImage(inWindow.size(), QImage::Format_RGB32);
        face_.setDevicePixelRatio(ratio);
        QPainter p(&face_);
        p.translate(-part.topLeft());
        window_.paintFace(p, QRegion(part));
        p.end();
        painter_.end();
        frame_ = face_.copy();
        faceAt_ = inWindow;
    }
    // Each band of rows: the face, then the text over it, as the widgets
    // paint them.
    const QPixmap& text = picture(ratio);
    if (!painter_.isActive()) painter_.begin(&frame_);
    QRegion device;
    for (const QRect& band : rows) {
        const QRect d(band.topLeft() * scale, band.size() * scale);
        std::memcpy(frame_.scanLine(d.top()), face_.constScanLine(d.top()), std::size_t(d.height() * face_.bytesPerLine()));
        if (const QRect inPlace = band & placeInWidget(); !shown_.isEmpty() && !inPlace.isEmpty())
            painter_.drawPixmap(QRectF(inPlace), text,
                                QRectF(QPointF(inPlace.topLeft() + viewOffset_) * ratio, QSizeF(inPlace.size()) * ratio));
        device += d;
    }
    frames_->put(frame_, device, inWindow.topLeft());
    rowsSent_ = true;
    return true;
}

void QtTransLabel::painted(const QRect& area) {
    if (QWidget* w = widget(); w && area.contains(w->rect())) rowsSent_ = false;
}

void QtTransLabel::repaintIfRowsSent() {
    if (!rowsSent_) return;
    rowsSent_ = false;
    if (QWidget* w = widget()) w->update();
}

void QtTransLabel::repaint() {
    QString before = std::exchange(shown_, toQString(text()));
    textShown(window_, *this, before, shown_);
    picture_ = QPixmap();
    if (QWidget* w = widget(); w && w->isVisible()) w->repaint();
}

}  // namespace yy::qt
