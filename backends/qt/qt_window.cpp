#include "backends/qt/qt_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

#include "backends/qt/font_faces.h"
#include "backends/qt/qt_accessible.h"
#include "backends/qt/qt_assets.h"
#include "backends/qt/qt_edit_box.h"
#include "backends/qt/qt_icons.h"
#include "backends/qt/qt_label.h"
#include "backends/qt/qt_list_view.h"
#include "backends/qt/qt_super_bar.h"
#include "backends/qt/qt_text.h"
#include "backends/qt/qt_timer.h"
#include "backends/qt/qt_trans_label.h"
#include "backends/qt/qt_window_system.h"
#include "platform/accessibility.h"

namespace yy::qt {

// The latest a window's shown event comes after it was shown.
constexpr int kShownAtTheLatestMs = 500;

// Shown where the skin picture is missing.
static const QColor kPlainFace(236, 224, 236);

// The window's own widget: paints the skin, starts moves from the bare
// background, closes on Esc and on the desktop's close request.
class FormWidget final : public QWidget {
public:
    FormWidget(QtWindow& window, QWidget* parent, Qt::WindowFlags flags)
        : QWidget(parent, flags), window_(window) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        drawsOwnText(*this);  // the face and the controls on it
        // Neither the window's face nor its labels ever take the focus: a
        // click on them (which Qt would hand up to the window) leaves it in
        // the box being typed in. Keys reach the window all the same when
        // no control has the focus.
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter p(this);
        window_.paintFace(p, event->region());
        window_.widgetPainted();
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && window_.dragAnywhere()) window_.drag().press(*event);
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent* event) override { window_.drag().move(*event); }
    void mouseReleaseEvent(QMouseEvent*) override { window_.drag().release(); }
    // Tab and Shift+Tab follow the window's table (the controls in view, in
    // reading order), whichever control has the focus.
    bool focusNextPrevChild(bool next) override {
        const Control* from = nullptr;
        for (QWidget* w = QApplication::focusWidget(); w && w != this && !from; w = w->parentWidget())
            for (const auto& c : window_.controls())
                if (widgetOf(*c) == w) from = c.get();
        Control* to = access::nextFocus(window_, from, !next);
        QWidget* target = to ? widgetOf(*to) : nullptr;
        if (!target) return false;
        target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier &&
            window_.spec().escCloses) {
            window_.destroyLater();
            return;
        }
        QWidget::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override {
        // The program decides: the window goes the same way as on Esc.
        event->ignore();
        window_.destroyLater();
    }
    void moveEvent(QMoveEvent*) override { window_.widgetMoved(); }
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::WindowStateChange) {
            auto* change = static_cast<QWindowStateChangeEvent*>(event);
            if ((change->oldState() & Qt::WindowMinimized) && !isMinimized()) window_.userRestored();
        }
        QWidget::changeEvent(event);
    }

private:
    QtWindow& window_;
};

void WindowDrag::press(const QMouseEvent& event) {
    armed_ = true;
    pressGlobal_ = event.globalPosition().toPoint();
    startPos_ = window_.pos();
}

void WindowDrag::move(const QMouseEvent& event) {
    if (!armed_) return;
    if (!(event.buttons() & Qt::LeftButton)) {  // the release went elsewhere
        release();
        return;
    }
    window_.move(startPos_ + (event.globalPosition().toPoint() - pressGlobal_));
}

QtWindow::QtWindow(const WindowSpec& spec, QtWindow* owner, QtWindowSystem& system)
    : Window(spec),
      owner_(owner),
      system_(system),
      form_(new FormWidget(*this, owner ? owner->widget() : nullptr,
                           Qt::FramelessWindowHint |
                               (owner || !spec.taskbarButton ? Qt::Tool : Qt::Window))),
      drag_(*form_),
      edges_(*form_) {
    form_->setWindowTitle(toQString(spec.caption));
    QRect screen;
    if (QScreen* primary = QGuiApplication::primaryScreen()) screen = primary->geometry();
    const Rect place = firstPlace(spec, {screen.x(), screen.y(), screen.width(), screen.height()});
    width_ = place.width;
    height_ = place.height;
    reported_ = QPoint(place.left, place.top);
    form_->move(reported_);
    form_->setFixedSize(std::max(1, width_), std::max(1, height_));
    buildControls();
    takeKeyboardFocus();
    addAccessibleWindow(*this);
}

QtWindow::~QtWindow() {
    removeAccessibleWindow(*this);
    // The widgets go first; the control objects (the base's) outlive them.
    delete form_;
}

// The painted buttons the table names take the focus from the keyboard
// only (a click on one leaves the focus where it was), and Tab goes through
// the controls in the table's order.
void QtWindow::takeKeyboardFocus() {
    QWidget* previous = nullptr;
    for (const AccessibleSpec& spec : spec().accessible) {
        const Control* c = spec.control.empty() ? nullptr : find(spec.control);
        QWidget* w = c ? widgetOf(*c) : nullptr;
        if (!w || !access::takesFocus(spec.role)) continue;
        if (w->focusPolicy() == Qt::NoFocus) w->setFocusPolicy(Qt::TabFocus);
        if (previous) QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

void QtWindow::buildControls() {
    for (const ControlSpec& c : spec().controls) {
        switch (c.kind) {
        case ControlKind::Label:
            addControl(std::make_unique<QtLabel>(c, *this));
            break;
        case ControlKind::TransLabel: {
            auto label = std::make_unique<QtTransLabel>(c, *this);
            textLabels_.push_back(label.get());
            addControl(std::move(label));
            break;
        }
        case ControlKind::EditBox:
            addControl(std::make_unique<QtEditBox>(c, *this));
            break;
        case ControlKind::SuperBar:
            addControl(std::make_unique<QtSuperBar>(c, *this));
            break;
        case ControlKind::ListView:
            addControl(std::make_unique<QtListView>(c, *this));
            break;
        case ControlKind::Timer:
            addControl(std::make_unique<QtTimer>(c));
            break;
        case ControlKind::MediaPlay:
            if (auto media = system_.makeMediaPlay(c)) addControl(std::move(media));
            break;
        }
    }
}

QWidget* QtWindow::widget() const { return form_; }

void QtWindow::paintFace(QPainter& p, const QRegion& region) const {
    const QPixmap& skin = this->skin();
    // Only the parts asked for (tiling the whole face costs as much as the
    // whole face, whatever the clip), each a plain copy where it lies
    // within one tile of the picture.
    const qreal ratio = skin.devicePixelRatio();
    const QSize tile = skin.deviceIndependentSize().toSize();
    for (const QRect& part : region) {
        if (skin.isNull() || tile.isEmpty()) {
            p.fillRect(part, kPlainFace);
            continue;
        }
        const QPoint inTile(part.x() % tile.width(), part.y() % tile.height());
        if (inTile.x() + part.width() <= tile.width() && inTile.y() + part.height() <= tile.height())
            p.drawPixmap(part, skin, QRectF(QPointF(inTile) * ratio, QSizeF(part.size()) * ratio).toRect());
        else
            p.drawTiledPixmap(part, skin, part.topLeft());
    }
}

// As far down as the window reaches: the rest of a skin taller than the
// window (the folded-away panel, say) is decoded once the window grows.
const QPixmap& QtWindow::skin() const { return system_.assets().pixmap(spec().skin, height_); }

int QtWindow::left() const { return form_->x(); }
int QtWindow::top() const { return form_->y(); }

bool QtWindow::visible() const { return form_->isVisible() && !trayFallback_; }

void QtWindow::setVisible(bool visible) {
    if (visible) {
        if (form_->isMinimized())
            form_->showNormal();
        else
            form_->show();
        revealControlsInView();
        form_->raise();
        form_->activateWindow();
    } else if (!trayFallback_) {
        form_->hide();
    }
}

void QtWindow::activate() {
    if (form_->isMinimized()) form_->showNormal();
    form_->raise();
    form_->activateWindow();
}

void QtWindow::setIcon(const std::string& iconBytes) {
    QIcon icon = iconFromBytes(iconBytes);
    form_->setWindowIcon(icon.isNull() ? system_.defaultIcon() : icon);
}

std::uintptr_t QtWindow::nativeHandle() const { return std::uintptr_t(form_->winId()); }

void QtWindow::destroyLater() { system_.scheduleDestroy(*this); }

int QtWindow::trayCode(QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        return TrayLeftClick;
    case QSystemTrayIcon::DoubleClick:
        return TrayLeftDoubleClick;
    case QSystemTrayIcon::Context:
        return TrayRightClick;
    default:
        return 0;
    }
}

void QtWindow::widgetMoved() {
    // Qt reports a move more than once (when the window is first shown, when
    // the desktop confirms it); only a real change of place is an event.
    QPoint now = form_->pos();
    if (now == reported_) return;
    reported_ = now;
    firePositionChanged();
}

void QtWindow::userRestored() {
    // Without a notification area the window waited on the taskbar; the
    // user bringing it back is what the icon's double-click would have been.
    if (trayFallback_) fireTray(TrayLeftDoubleClick);
}

void QtWindow::moveTo(int left, int top) {
    const bool wasBeyond = edges_.beyond();
    edges_.move(QPoint(left, top));
    widgetMoved();
    // Back from beyond the screen's edges, the window is what the user has
    // reached for: it takes the focus (a dock meanwhile, it had lost it).
    if (wasBeyond && !edges_.beyond() && visible()) activate();
}

void QtWindow::resizeTo(int width, int height) {
    width_ = width;
    height_ = height;
    // A desktop window cannot be 0 wide; the program still reads 0 back.
    form_->setFixedSize(std::max(1, width), std::max(1, height));
    revealControlsInView();
    heightChanged(*this);
}

// Controls wholly outside the window's face (the folded panel, an about
// window still opening) are hidden: nothing of them can be seen, and the
// window shows and paints faster without them. They appear as it grows.
// A text label's widget covers just what of it can be seen
// (qt_trans_label.h).
//
// Until the window is on screen all of them wait hidden, and they join it
// right after it maps, before its first paint. Showing the first control
// is what connects Qt to the desktop's accessibility bus, a wait of some
// milliseconds that would otherwise come before the window appears.
void QtWindow::revealControlsInView() {
    const QRect inView = face();
    for (QObject* child : form_->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget->isWindow() || isTextLabel(widget)) continue;
        widget->setVisible(inView.intersects(widget->geometry()));
    }
    placeTextLabels();
}

QRect QtWindow::face() const { return form_->isVisible() ? QRect(0, 0, width_, height_) : QRect(); }

bool QtWindow::isTextLabel(const QWidget* widget) const {
    return std::any_of(textLabels_.begin(), textLabels_.end(),
                       [&](const QtTransLabel* label) { return label->widget() == widget; });
}

void QtWindow::placeTextLabels() {
    for (QtTransLabel* label : textLabels_) label->surroundingsChanged();
}

void QtWindow::repaintLabelsWithRowsSent() {
    for (QtTransLabel* label : textLabels_) label->repaintIfRowsSent();
}

void controlMoved(QtWindow& window) { window.placeTextLabels(); }

namespace {

// Sees an exposure of the window before Qt shows its copy of it.
class ExposureWatch final : public QObject {
public:
    ExposureWatch(QtWindow& window, QObject* parent) : QObject(parent), window_(window) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Expose) window_.repaintLabelsWithRowsSent();
        return false;
    }

private:
    QtWindow& window_;
};

}  // namespace

void QtWindow::applyOpacity(int alpha) {
    alpha_ = alpha;
    form_->setWindowOpacity(alpha / 255.0);
}

void QtWindow::applyTrayIcon(const std::string& iconBytes, const Text& tooltip) {
    if (!system_.trayAvailable()) {
        // A window hidden with no notification area would be lost: it waits
        // minimised on the taskbar instead.
        if (!trayFallback_) {
            trayFallback_ = true;
            form_->showMinimized();
        }
        return;
    }
    if (!tray_) {
        tray_ = new QSystemTrayIcon(form_);
        QObject::connect(tray_, &QSystemTrayIcon::activated, form_,
                         [this](QSystemTrayIcon::ActivationReason reason) {
                             if (int code = trayCode(reason)) fireTray(code);
                         });
    }
    // 16 window pixels; on a fine screen from the icon's larger image.
    const qreal ratio = form_->devicePixelRatioF();
    QImage image = imageOfSize(imagesFromBytes(iconBytes), qRound(16 * ratio));
    image.setDevicePixelRatio(ratio);
    tray_->setIcon(image.isNull() ? system_.defaultIcon() : QIcon(QPixmap::fromImage(image)));
    tray_->setToolTip(toQString(tooltip));
    tray_->show();
}

void QtWindow::removeTrayIcon() {
    if (tray_) {
        tray_->hide();
        // Removing the icon is what its own double-click asks for: delete it
        // once its signal has returned.
        tray_->deleteLater();
        tray_ = nullptr;
    }
    trayFallback_ = false;
}

void QtWindow::show() {
    // A window the program gave no icon shows the program's own.
    if (form_->windowIcon().isNull()) form_->setWindowIcon(system_.defaultIcon());
    form_->show();
    if (!exposures_ && form_->windowHandle()) {
        exposures_ = new ExposureWatch(*this, form_);
        form_->windowHandle()->installEventFilter(exposures_);
    }
    revealControlsInView();
    form_->raise();
    form_->activateWindow();
    // A window that opens wholly covered (no compositor, another window on
    // top) gets no paint: its shown event comes all the same.
    QTimer::singleShot(kShownAtTheLatestMs, form_, [this] { fireShown(); });
}

void QtWindow::widgetPainted() {
    // The shown event waits until the first frame has gone to the display.
    if (shownQueued_) return;
    shownQueued_ = true;
    QMetaObject::invokeMethod(form_, [this] { fireShown(); }, Qt::QueuedConnection);
}

}  // namespace yy::qt
