#pragma once
// A window of the program on the desktop: a borderless Qt window built from
// its form, with the skin tiled from the top-left corner and one control
// object per form entry.
#include <QPoint>
#include <QRect>
#include <QSystemTrayIcon>
#include <cstdint>
#include <vector>

#include "backends/qt/desktop_edges.h"
#include "platform/window.h"

class QMouseEvent;
class QPainter;
class QPixmap;
class QRegion;
class QWidget;

namespace yy::qt {

class QtWindowSystem;
class QtTransLabel;
class FormWidget;

// Moving a window by a press on its background or on a Label, as a title
// bar would: the window follows the pointer from the first motion on, the
// grabbed point staying under it (the press's implicit grab keeps the
// motions coming when the pointer outruns the window). A press alone (or a
// click, or a double-click) never moves anything.
//
// The desktop's own move is not used: it starts from where Qt last saw the
// pointer on the window, so handed over at the first motion it drops that
// motion, and handed over once the window has followed it, it throws the
// window back by it.
class WindowDrag {
public:
    explicit WindowDrag(QWidget& window) : window_(window) {}
    void press(const QMouseEvent& event);
    void move(const QMouseEvent& event);
    void release() { armed_ = false; }
    bool active() const { return armed_; }

private:
    QWidget& window_;
    bool armed_ = false;
    QPoint pressGlobal_;
    QPoint startPos_;
};

class QtWindow final : public Window {
public:
    QtWindow(const WindowSpec& spec, QtWindow* owner, QtWindowSystem& system);
    ~QtWindow() override;

    int left() const override;
    int top() const override;
    int width() const override { return width_; }
    int height() const override { return height_; }
    bool visible() const override;
    void setVisible(bool visible) override;
    void activate() override;
    void setIcon(const std::string& iconBytes) override;
    bool hasTrayIcon() const override { return tray_ != nullptr || trayFallback_; }
    int opacity() const override { return alpha_; }
    std::uintptr_t nativeHandle() const override;
    void destroyLater() override;

    QWidget* widget() const;
    QtWindow* owner() const { return owner_; }
    QtWindowSystem& system() const { return system_; }
    // The background picture (null when missing), decoded down to the
    // window's bottom at least.
    const QPixmap& skin() const;
    // Paints the window's face (the skin tiled from the corner) in `region`
    // of the window.
    void paintFace(QPainter& p, const QRegion& region) const;
    WindowDrag& drag() { return drag_; }
    bool dragAnywhere() const { return spec().dragAnywhere; }

    // The notification icon while it shows (null otherwise), and whether
    // the window waits minimised on the taskbar instead, for desktops
    // without a notification area.
    QSystemTrayIcon* trayIcon() const { return tray_; }
    bool trayFallback() const { return trayFallback_; }
    // Mouse actions on the notification icon as tray event codes; 0 for
    // actions that report nothing.
    static int trayCode(QSystemTrayIcon::ActivationReason reason);

    // The window's face in its own coordinates (the size the program set,
    // which may be 0 wide); empty while the window is not on screen.
    QRect face() const;
    // Puts every text label's widget over the part of it that can be seen.
    void placeTextLabels();
    // Qt repaints the text labels that sent rows into the window themselves
    // (qt_trans_label.h), before it shows its copy of an exposed window.
    void repaintLabelsWithRowsSent();

    // From the window's widget.
    void widgetMoved();
    void widgetPainted();
    void userRestored();

    // Destruction, driven by the window system.
    bool destroyRequested() const { return destroyRequested_; }
    void markDestroyRequested() { destroyRequested_ = true; }

protected:
    void moveTo(int left, int top) override;
    void resizeTo(int width, int height) override;
    void applyOpacity(int alpha) override;
    void applyTrayIcon(const std::string& iconBytes, const Text& tooltip) override;
    void removeTrayIcon() override;
    void show() override;

private:
    void buildControls();
    void takeKeyboardFocus();
    void revealControlsInView();
    bool isTextLabel(const QWidget* widget) const;

    QtWindow* owner_;
    QtWindowSystem& system_;
    FormWidget* form_;
    std::vector<QtTransLabel*> textLabels_;
    QObject* exposures_ = nullptr;  // watches the window's exposures
    WindowDrag drag_;
    DesktopEdges edges_;
    int width_ = 0;
    int height_ = 0;
    int alpha_ = 255;
    QPoint reported_;
    QSystemTrayIcon* tray_ = nullptr;
    bool trayFallback_ = false;
    bool destroyRequested_ = false;
    bool shownQueued_ = false;
};

}  // namespace yy::qt
