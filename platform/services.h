#pragma once
// The narrow services the system code reaches the world through. Each is a
// small interface of its own so that a fake stubs only what a test needs.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/components.h"
#include "platform/form.h"
#include "platform/instance.h"
#include "platform/media_controls.h"
#include "platform/text.h"
#include "platform/window.h"

namespace yy {

// Creating windows from forms, and the message loop.
class WindowSystem {
public:
    virtual ~WindowSystem() = default;
    // Builds the window and its controls, not yet shown (Window::open shows
    // it). An owned window has no taskbar button and stays above its owner;
    // it is destroyed with it. The platform owns every window: the pointer
    // stays valid until the window's will-be-destroyed event has run.
    virtual Window* createWindow(const WindowSpec& spec, Window* owner) = 0;
    // Runs until no window of the program is left; returns the exit code.
    virtual int run() = 0;
};

// Modal message boxes without owner (caption "信息：" in this program) and
// the multi-select open-file dialog.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Yes/No with a question icon, Yes the default button. True on Yes.
    virtual bool askYesNo(const Text& text, const Text& caption) = 0;
    // OK only, no icon.
    virtual void inform(const Text& text, const Text& caption) = 0;
    // Several existing files; `filter` is "name|pattern;pattern". Full paths
    // in the order the dialog gives them; empty when cancelled.
    virtual std::vector<Text> pickFiles(const Text& title, const Text& filter) = 0;
};

class Shell {
public:
    virtual ~Shell() = default;
    // Hands a web address to the desktop's handler; no result.
    virtual void openAddress(const Text& address) = 0;
    // A desktop shortcut to the running program, named `name` (without
    // the platform's own extension). False on failure.
    virtual bool createDesktopShortcut(const Text& name) = 0;
    // The running program's own executable.
    virtual Text programPath() const = 0;
};

class Screen {
public:
    virtual ~Screen() = default;
    virtual int primaryWidth() const = 0;
    virtual int primaryHeight() const = 0;
    virtual Point pointer() const = 0;
};

struct LocalTime {
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalTime now() const = 0;
    // A handler's wait of `ms` milliseconds on the user-interface thread
    // (the shutdown row's feedback), the same on every platform: what the
    // handler wrote just before is put on the screen and stays there, while
    // input and timer ticks are held until the handler has ended and are
    // then handled in the order they came, against what the windows show by
    // then.
    void wait(int ms);

protected:
    // Milliseconds on a clock that only goes forward (the C++ library's
    // steady clock).
    virtual std::int64_t steadyMs() const;
    // Paints what the windows wait to have painted and puts what they have
    // painted on the screen; handles no input and runs no timer.
    virtual void showPainted() = 0;
    // Sleeps `ms` at most; may end sooner when a window has something to
    // paint.
    virtual void sleep(int ms) = 0;
};

class Power {
public:
    virtual ~Power() = default;
    // Asks the system to switch the computer off (not forced). The request
    // returns at once; false when it could not be made.
    virtual bool switchOff() = 0;
};

class Random {
public:
    virtual ~Random() = default;
    // A draw in 0..maxInclusive.
    virtual std::int32_t draw(std::int32_t maxInclusive) = 0;
};

class Files {
public:
    virtual ~Files() = default;
    // Any file-system entry of that name counts.
    virtual bool exists(const std::filesystem::path& path) const = 0;
    // One level; false on failure.
    virtual bool createDirectory(const std::filesystem::path& path) = 0;

    // What stands at a path the user named (links followed): a regular
    // file that this user may read, a folder, or anything else (missing, a
    // file that cannot be read, a device, a pipe).
    enum class Kind { File, Folder, Other };
    virtual Kind kindOf(const Text& path) const = 0;
    // The names of what a folder holds (not "." and ".."), in no order;
    // none when it cannot be read.
    virtual std::vector<Text> namesIn(const Text& folder) const = 0;
    // The same text for every path that reaches one folder (through links
    // too); empty when it cannot be told.
    virtual Text folderIdentity(const Text& folder) const = 0;
};

// Watching file descriptors on the user-interface thread (the mixer's
// change notifications arrive this way).
class EventLoop {
public:
    virtual ~EventLoop() = default;
    using WatchId = int;
    virtual WatchId watchReadable(int fd, std::function<void()> onReadable) = 0;
    virtual void unwatch(WatchId id) = 0;
};

// Pictures and icons shipped with the program.
class Assets {
public:
    virtual ~Assets() = default;
    virtual std::string bytes(const std::string& name) const = 0;
};

// Where the settings file lives: the backend says.
struct SettingsPlace {
    std::filesystem::path folder;  // created at start when missing
    std::filesystem::path file;
};

class MixerApi;

// Everything the system code may touch, passed in; never a singleton.
struct Platform {
    WindowSystem& windows;
    Dialogs& dialogs;
    Shell& shell;
    Screen& screen;
    Clock& clock;
    Power& power;
    Random& random;
    Files& files;
    EventLoop& events;
    Assets& assets;
    MixerApi& mixer;
    SettingsPlace settings;
    // What separates a folder from a file name in the paths the file
    // dialog returns: '\\' on Windows, '/' elsewhere.
    char pathSeparator = '/';
    // The desktop's media controls, where the backend has them.
    MediaControls* mediaControls = nullptr;
    // One player per desktop session, where the backend offers it; and
    // what this start was asked to open (its command line).
    Instances* instances = nullptr;
    OpenRequest startRequest;
};

}  // namespace yy
