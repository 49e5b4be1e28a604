#pragma once
// The Windows program's services: message boxes and the open-file dialog,
// the shell (addresses, the desktop shortcut), the screen and the pointer,
// the clock, chance, the file system, and the settings place.
#include <random>

#include "backends/win32/win32_window.h"
#include "platform/services.h"

namespace yy::win32 {

class Win32Dialogs final : public Dialogs {
public:
    bool askYesNo(const Text& text, const Text& caption) override;
    void inform(const Text& text, const Text& caption) override;
    std::vector<Text> pickFiles(const Text& title, const Text& filter) override;
};

// The paths an open-file dialog returned in `buffer` (a full path, or a
// folder followed by names, each ending in a zero byte, then one more).
std::vector<Text> pickedPaths(const char* buffer, std::size_t size);

class Win32Shell final : public Shell {
public:
    void openAddress(const Text& address) override;
    bool createDesktopShortcut(const Text& name) override;
    Text programPath() const override;
};

// The desktop shortcut `link` (a full path ending in .lnk) to `target`.
bool createShellLink(const Text& link, const Text& target);

class Win32Screen final : public Screen {
public:
    int primaryWidth() const override;
    int primaryHeight() const override;
    Point pointer() const override;
};

class Win32Clock final : public Clock {
public:
    LocalTime now() const override;
    void wait(int ms) override;
};

class Win32Random final : public Random {
public:
    std::int32_t draw(std::int32_t maxInclusive) override;

private:
    std::mt19937 engine_{std::random_device{}()};
};

class Win32Files final : public Files {
public:
    bool exists(const std::filesystem::path& path) const override;
    bool createDirectory(const std::filesystem::path& path) override;
};

// Nothing here reports through descriptors: the mixer's notifications come
// as window messages.
class Win32EventLoop final : public EventLoop {
public:
    WatchId watchReadable(int, std::function<void()>) override { return -1; }
    void unwatch(WatchId) override {}
};

}  // namespace yy::win32
