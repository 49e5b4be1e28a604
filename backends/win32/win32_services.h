#pragma once
// The small Windows services (the screen and the pointer, the clock,
// chance, the file system, the event loop's descriptors), with the headers
// of the others the program is given: the windows, the assets, the dialogs
// and the shell (the mixer, the power-off and the settings place come from
// their own files).
#include <random>

#include "backends/win32/win32_assets.h"
#include "backends/win32/win32_dialogs.h"
#include "backends/win32/win32_shell.h"
#include "backends/win32/win32_window_system.h"
#include "platform/services.h"

namespace yy::win32 {

class Win32Screen final : public Screen {
public:
    int primaryWidth() const override;
    int primaryHeight() const override;
    Point pointer() const override;
};

class Win32Clock final : public Clock {
public:
    LocalTime now() const override;

protected:
    // Handles the thread's paint messages, and nothing else: input and
    // timer messages stay queued for the message loop. Finding the queue
    // without one also hands what was painted to the display (Wine shows a
    // window's drawing only then).
    void showPainted() override;
    // Ends early when a window is to be painted.
    void sleep(int ms) override;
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
    // Names through the wide functions, kept as the open dialog keeps them
    // (GB18030; a name no encoding carries by its short name).
    Kind kindOf(const Text& path) const override;
    std::vector<Text> namesIn(const Text& folder) const override;
    Text folderIdentity(const Text& folder) const override;
};

// Nothing here reports through descriptors: the mixer's notifications come
// as window messages.
class Win32EventLoop final : public EventLoop {
public:
    WatchId watchReadable(int, std::function<void()>) override { return -1; }
    void unwatch(WatchId) override {}
};

}  // namespace yy::win32
