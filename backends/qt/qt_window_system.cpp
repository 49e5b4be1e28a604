/*
 * Keeps each window in a list with a serial that only grows, so a destroy queued for a window that
 * is already gone finds nothing. createWindow appends; scheduleDestroy marks the window and queues
 * destroyNow on the system's own queue object; destroyNow takes owned windows down first, runs the
 * window's handlers, drops its icon, erases it, and ends the event loop once the list is empty
 * while run is inside it.
 */
#include "backends/qt/qt_window_system.h"

#include <QApplication>
#include <QMetaObject>
#include <QSystemTrayIcon>
#include <QWidget>
#include <algorithm>

#include "backends/qt/qt_assets.h"
#include "backends/qt/qt_icons.h"
#include "backends/qt/lazy_media_play.h"

namespace yy::qt {

QtWindowSystem::QtWindowSystem(const QtAssets& assets, MediaFactory media)
    : assets_(assets), media_(std::move(media)) {
    // The program ends when its own count of windows reaches zero, not when
    // Qt thinks the last window closed (a message box, a hidden window).
    QApplication::setQuitOnLastWindowClosed(false);
}

// An owner exists before any window it owns, so it sits earlier in the list; popping from the back
// removes owned windows before their owners.
QtWindowSystem::~QtWindowSystem() {
    // Owned windows first, as their widgets are children of their owners'.
    while (!windows_.empty()) windows_.pop_back();
}

Window* QtWindowSystem::createWindow(const WindowSpec& spec, Window* owner) {
    auto* qtOwner = dynamic_cast<QtWindow*>(owner);
    auto window = std::make_unique<QtWindow>(spec, qtOwner, *this);
    QtWindow* raw = window.get();
    // Serials start at 1, so the 0 that scheduleDestroy keeps for a window not in the list never
    // matches an entry.
    windows_.push_back({std::move(window), nextSerial_++});
    return raw;
}

int QtWindowSystem::run() {
    // Only destroyNow ends the loop, when the last window goes; with no window the loop would
    // never end.
    if (windows_.empty()) return 0;
    running_ = true;
    int code = QApplication::exec();
    running_ = false;
    return code;
}

QtWindow* QtWindowSystem::findSerial(std::uint64_t serial) const {
    for (const Entry& e : windows_)
        if (e.serial == serial) return e.window.get();
    return nullptr;
}

void QtWindowSystem::scheduleDestroy(QtWindow& window) {
    // destroyNow sets the same flag, so a request made while the window is being destroyed queues
    // nothing.
    if (window.destroyRequested()) return;
    window.markDestroyRequested();
    std::uint64_t serial = 0;
    for (const Entry& e : windows_)
        if (e.window.get() == &window) serial = e.serial;
    // The serial is captured rather than the pointer: if the window was destroyed directly before
    // this runs, findSerial returns null instead of a freed window.
    QMetaObject::invokeMethod(
        &queue_,
        [this, serial] {
            if (QtWindow* w = findSerial(serial)) destroyNow(*w);
        },
        Qt::QueuedConnection);
}

void QtWindowSystem::destroyNow(QtWindow& window) {
    auto it = std::find_if(windows_.begin(), windows_.end(), [&](const Entry& e) { return e.window.get() == &window; });
    if (it == windows_.end()) return;
    const std::uint64_t serial = it->serial;
    window.markDestroyRequested();

    // Owned windows go first (they may own windows in turn).
    for (;;) {
        // Each pass erases one owned window from the list, so the search starts over from the
        // beginning rather than keeping an iterator across the erase.
        auto owned = std::find_if(windows_.begin(), windows_.end(),
                                  [&](const Entry& e) { return e.window->owner() == &window; });
        if (owned == windows_.end()) break;
        destroyNow(*owned->window);
    }

    window.fireWillBeDestroyed();
    window.setTrayIcon({});
    window.widget()->hide();

    // The handlers may have changed the list; look the window up again.
    it = std::find_if(windows_.begin(), windows_.end(), [&](const Entry& e) { return e.serial == serial; });
    if (it != windows_.end()) {
        // Erased before reset, so the list no longer holds the window while its destructor runs.
        std::unique_ptr<QtWindow> dying = std::move(it->window);
        windows_.erase(it);
        dying.reset();
    }
    // Only while run is inside exec; when the last window goes before run, run returns 0 at once.
    if (windows_.empty() && running_) QCoreApplication::exit(0);
}

bool QtWindowSystem::trayAvailable() const {
    return trayAvailable_ ? trayAvailable_() : QSystemTrayIcon::isSystemTrayAvailable();
}

QIcon QtWindowSystem::defaultIcon() const {
    // The flag, not isNull, records the load, so a missing or unreadable icon is not read again on
    // every call.
    if (!defaultIconLoaded_) {
        defaultIcon_ = iconFromBytes(assets_.bytes("default.ico"));
        defaultIconLoaded_ = true;
    }
    return defaultIcon_;
}

std::unique_ptr<MediaPlay> QtWindowSystem::makeMediaPlay(const ControlSpec& spec) const {
    if (!media_) return nullptr;
    return std::make_unique<LazyMediaPlay>(spec, media_);
}

}  // namespace yy::qt
