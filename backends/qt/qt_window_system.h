#pragma once
// Builds windows from forms, owns them, destroys them on request (owned
// windows first) and runs Qt's event loop until no window is left.
#include <QIcon>
#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "backends/qt/qt_window.h"
#include "platform/services.h"

namespace yy::qt {

class QtAssets;

class QtWindowSystem final : public WindowSystem {
public:
    using MediaFactory = std::function<std::unique_ptr<MediaPlay>(const ControlSpec&)>;

    explicit QtWindowSystem(const QtAssets& assets, MediaFactory media = {});
    ~QtWindowSystem() override;

    Window* createWindow(const WindowSpec& spec, Window* owner) override;
    int run() override;

    std::size_t windowCount() const { return windows_.size(); }
    // Queued: runs after the current handler has returned; asking twice
    // destroys once.
    void scheduleDestroy(QtWindow& window);
    // Owned windows first, then the window's will-be-destroyed event, then
    // its notification icon goes, then the window itself. When none is
    // left the event loop ends with 0.
    void destroyNow(QtWindow& window);

    // Whether the desktop shows notification icons (asked at the moment an
    // icon is needed). Replaceable for tests.
    bool trayAvailable() const;
    void setTrayAvailability(std::function<bool()> available) { trayAvailable_ = std::move(available); }

    const QtAssets& assets() const { return assets_; }
    // The program's own icon (default.ico), for windows without one.
    QIcon defaultIcon() const;
    // The media player, made by the factory at its first use (null when
    // the system was given no factory).
    std::unique_ptr<MediaPlay> makeMediaPlay(const ControlSpec& spec) const;

private:
    struct Entry {
        std::unique_ptr<QtWindow> window;
        std::uint64_t serial;
    };
    QtWindow* findSerial(std::uint64_t serial) const;

    const QtAssets& assets_;
    MediaFactory media_;
    std::function<bool()> trayAvailable_;
    std::vector<Entry> windows_;
    std::uint64_t nextSerial_ = 1;
    bool running_ = false;
    mutable QIcon defaultIcon_;
    mutable bool defaultIconLoaded_ = false;
    QObject queue_;  // queued destroys die with the system
};

}  // namespace yy::qt
