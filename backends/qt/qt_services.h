#pragma once
// The small desktop services, and everything the Qt side offers the
// program gathered in one object (the mixer and the power-off come from
// their own folders).
#include <QSocketNotifier>
#include <filesystem>
#include <map>
#include <memory>
#include <random>

#include "backends/qt/qt_assets.h"
#include "backends/qt/qt_dialogs.h"
#include "backends/qt/qt_shell.h"
#include "backends/qt/qt_window_system.h"
#include "platform/services.h"

namespace yy::qt {

class QtScreen final : public Screen {
public:
    int primaryWidth() const override;
    int primaryHeight() const override;
    Point pointer() const override;
};

class QtClock final : public Clock {
public:
    LocalTime now() const override;

protected:
    // Repaints the widgets waiting for it (a label repaints at once when
    // written, and each paint reaches the display at once); runs nothing
    // else, so input, timers and D-Bus calls wait.
    void showPainted() override;
    void sleep(int ms) override;
};

class QtRandom final : public Random {
public:
    QtRandom();
    std::int32_t draw(std::int32_t maxInclusive) override;

private:
    std::mt19937 engine_;
};

class QtFiles final : public Files {
public:
    bool exists(const std::filesystem::path& path) const override;
    bool createDirectory(const std::filesystem::path& path) override;
    Kind kindOf(const Text& path) const override;
    std::vector<Text> namesIn(const Text& folder) const override;
    Text folderIdentity(const Text& folder) const override;
};

// File descriptors watched by the Qt event loop; callbacks run on the
// user-interface thread.
class QtEventLoop final : public EventLoop {
public:
    ~QtEventLoop() override;
    WatchId watchReadable(int fd, std::function<void()> onReadable) override;
    void unwatch(WatchId id) override;

private:
    std::map<WatchId, QSocketNotifier*> watches_;
    WatchId next_ = 1;
};

// The settings folder and file inside the configuration folder.
SettingsPlace settingsPlaceIn(const std::filesystem::path& configHome);

class QtServices {
public:
    // Needs the QApplication. Creates the configuration folder when it is
    // missing, so the program only has to make its own folder inside.
    explicit QtServices(QtWindowSystem::MediaFactory media = {});

    std::filesystem::path config;  // the user's configuration folder
    QtAssets assets;
    QtWindowSystem windows;
    QtDialogs dialogs;
    QtShell shell;
    QtScreen screen;
    QtClock clock;
    QtRandom random;
    QtFiles files;
    QtEventLoop events;
    SettingsPlace settings;
};

}  // namespace yy::qt
