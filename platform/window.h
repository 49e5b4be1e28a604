#pragma once
// A top-level window built from a form. The base class holds the controls
// and the rules every backend shares (where it first stands, size clamping,
// the opacity rule, the order of the created / position-changed / shown
// sequence); a backend supplies the real window through the protected hooks.
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/components.h"
#include "platform/form.h"

namespace yy {

// Tray event codes.
enum TrayCode : int { TrayLeftClick = 1, TrayLeftDoubleClick = 2, TrayRightClick = 3 };

class Window {
public:
    explicit Window(const WindowSpec& spec) : spec_(spec) {}
    virtual ~Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    const WindowSpec& spec() const { return spec_; }

    // Where a window of `spec` first stands: the form's size, clamped as
    // every size is, centred on `screen` (the primary screen).
    static Rect firstPlace(const WindowSpec& spec, const Rect& screen);

    // Runs the opening sequence: created event, one position-changed event,
    // then the window is shown; the shown event follows from the event loop.
    // Called once, after the events are wired.
    void open();

    // Outer rectangle in screen coordinates.
    virtual int left() const = 0;
    virtual int top() const = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;
    // Each keeps the other coordinate (or the top-left corner) and does
    // nothing when the value does not change. Sizes clamp into 0..32627.
    void setLeft(int left);
    void setTop(int top);
    void setWidth(int width);
    void setHeight(int height);

    virtual bool visible() const = 0;
    // false hides the window and its taskbar button; true shows it again
    // where it was and activates it.
    virtual void setVisible(bool visible) = 0;
    // Brings the window to the front, restoring it if minimised.
    virtual void activate() = 0;

    // Window icon from icon-file bytes; empty bytes select the default icon.
    virtual void setIcon(const std::string& iconBytes) = 0;
    // Notification-area icon: non-empty bytes add or replace it (with its
    // tooltip, cut to 62 bytes); empty bytes remove it if present.
    void setTrayIcon(const std::string& iconBytes, const Text& tooltip = {});
    virtual bool hasTrayIcon() const = 0;

    // Uniform opacity: 0 invisible .. 255 opaque; outside that, 255.
    void setOpacity(int alpha);
    virtual int opacity() const = 0;

    virtual std::uintptr_t nativeHandle() const = 0;

    // Queued: the window is destroyed after the running handler returns.
    virtual void destroyLater() = 0;

    // Controls, in form order.
    const std::vector<std::unique_ptr<Control>>& controls() const { return controls_; }
    Control* find(std::string_view name) const;
    template <class T>
    T& control(std::string_view name) const {
        auto* c = dynamic_cast<T*>(find(name));
        if (!c) throw std::logic_error("form has no control " + std::string(name));
        return *c;
    }

    // Events.
    std::function<void()> onCreated;
    // Once, from the event loop, when the window has first been shown and
    // painted (or, where nothing paints it, soon after it was shown): the
    // place for start-up work the user need not wait for to see it.
    std::function<void()> onShown;
    std::function<void()> onPositionChanged;
    std::function<void(int)> onTray;
    std::function<void()> onWillBeDestroyed;

    void firePositionChanged() {
        if (onPositionChanged) onPositionChanged();
    }
    void fireTray(int code) {
        if (onTray) onTray(code);
    }
    void fireShown() {
        if (shownFired_) return;
        shownFired_ = true;
        if (onShown) onShown();
    }
    void fireWillBeDestroyed() {
        if (onWillBeDestroyed) onWillBeDestroyed();
    }

protected:
    void addControl(std::unique_ptr<Control> control) { controls_.push_back(std::move(control)); }

    virtual void moveTo(int left, int top) = 0;
    virtual void resizeTo(int width, int height) = 0;
    virtual void applyOpacity(int alpha) = 0;
    virtual void applyTrayIcon(const std::string& iconBytes, const Text& tooltip) = 0;
    virtual void removeTrayIcon() = 0;
    virtual void show() = 0;

private:
    WindowSpec spec_;
    std::vector<std::unique_ptr<Control>> controls_;
    bool shownFired_ = false;
};

}  // namespace yy
