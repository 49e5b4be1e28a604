#pragma once
// A deterministic implementation of the whole platform contract for logic
// tests: a virtual clock that fires timers in order, scripted media files,
// scripted dialogs, a scripted pointer and screen, and recorded shell,
// power and tray calls. The settings file is real (in a folder the test
// owns), because the store is tested as it runs.
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/services.h"

namespace yy::sim {

class SimTimer;

// Virtual time in milliseconds, from a chosen local date and time.
class VirtualClock : public Clock {
public:
    VirtualClock();
    // Local time of virtual time 0.
    void setStart(const LocalTime& start);
    std::int64_t nowMs() const { return now_; }
    LocalTime now() const override;
    // Lets `ms` pass, firing every timer that comes due, in time order.
    void advance(std::int64_t ms);

    void add(SimTimer* t);
    void remove(SimTimer* t);
    std::vector<int> waits;  // every blocking wait, in order
    std::function<void()> onWait;  // called as each blocking wait begins
    int showings = 0;  // how often a wait put the windows on the screen

protected:
    // A wait blocks: time passes, but no timer fires until the next
    // advance(). Nothing here ever asks to be painted, so each wait sleeps
    // once, for all of its time.
    std::int64_t steadyMs() const override { return now_; }
    void showPainted() override { ++showings; }
    void sleep(int ms) override;

private:
    std::int64_t now_ = 0;
    LocalTime start_{};
    std::vector<SimTimer*> timers_;
    std::uint64_t sequence_ = 0;
    friend class SimTimer;
};

class SimTimer : public Timer {
public:
    SimTimer(const ControlSpec& spec, VirtualClock& clock);
    ~SimTimer() override;
    std::int64_t due() const { return due_; }
    int ticks = 0;

private:
    friend class VirtualClock;
    void startTicking(int ms) override;
    void stopTicking() override;
    VirtualClock& clock_;
    std::int64_t due_ = -1;  // -1: not running
    std::uint64_t order_ = 0;
};

// What the scripted player knows about files: a length in milliseconds, or
// nothing for a file that cannot be opened.
struct MediaLibrary {
    std::map<Text, std::optional<int>> files;
    void add(const Text& path, int lengthMs) { files[path] = lengthMs; }
    void addBroken(const Text& path) { files[path] = std::nullopt; }
};

class SimMediaPlay : public MediaPlay {
public:
    SimMediaPlay(const ControlSpec& spec, const VirtualClock& clock, const MediaLibrary& library);
    bool openFile(const Text& path) override;
    bool closeFile() override;
    PlayState playState() override;
    std::int32_t lengthMs() override;
    std::int32_t positionMs() override;
    bool playFrom(std::int32_t positionMs) override;
    bool pause() override;
    bool stopAndRewind() override;

    std::vector<std::string> calls;  // "open:<path>", "play:-1", "pause", …
    // Like a real output, the position stays put this long after a start.
    int startLatencyMs = 0;
    // The stream breaks where it is (a damaged file, the sound server gone
    // mid-song): as the real players leave it, the file stays open, Stopped
    // there.
    void breakOff();
    const Text& openPath() const { return path_; }

private:
    void update();
    const VirtualClock& clock_;
    const MediaLibrary& library_;
    PlayState state_ = PlayState::NotOpen;
    Text path_;
    std::int32_t length_ = 0;
    std::int64_t position_ = -1;
    std::int64_t since_ = 0;  // virtual time of the last update while playing
    std::int64_t heldUntil_ = 0;  // no progress before this virtual time
};

class SimWindowSystem;

class SimWindow : public Window {
public:
    SimWindow(const WindowSpec& spec, SimWindowSystem& system, SimWindow* owner);
    ~SimWindow() override;

    int left() const override { return left_; }
    int top() const override { return top_; }
    int width() const override { return width_; }
    int height() const override { return height_; }
    bool visible() const override { return visible_; }
    void setVisible(bool visible) override;
    void activate() override { ++activations; }
    void setIcon(const std::string& iconBytes) override { icon = iconBytes; }
    bool hasTrayIcon() const override { return tray_.has_value(); }
    int opacity() const override { return opacity_; }
    std::uintptr_t nativeHandle() const override { return handle_; }
    void destroyLater() override;

    // A drag by the user, as the window manager would do it.
    void userMoveTo(int left, int top) { place(left, top); }

    std::string icon;
    std::optional<std::pair<std::string, Text>> trayIcon() const { return tray_; }
    int activations = 0;
    int moves = 0;
    std::vector<int> opacityWrites;
    std::vector<std::string> trayCalls;
    SimWindow* owner() const { return owner_; }
    bool shown() const { return shown_; }

protected:
    void moveTo(int left, int top) override;
    void resizeTo(int width, int height) override;
    void applyOpacity(int alpha) override;
    void applyTrayIcon(const std::string& iconBytes, const Text& tooltip) override;
    void removeTrayIcon() override;
    void show() override;

private:
    void place(int left, int top);

    SimWindowSystem& system_;
    SimWindow* owner_;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool visible_ = false;
    bool shown_ = false;
    int opacity_ = 255;
    std::uintptr_t handle_;
    std::optional<std::pair<std::string, Text>> tray_;
};

class SimWindowSystem : public WindowSystem {
public:
    SimWindowSystem(VirtualClock& clock, const Screen& screen, const MediaLibrary& media);
    Window* createWindow(const WindowSpec& spec, Window* owner) override;
    // The simulated loop does not block: it carries out queued destroys and
    // returns 0 once no window is left, -1 while windows remain.
    int run() override;

    // What the loop does next: the shown events of windows shown since
    // (their first paint), then the queued window destructions (owned
    // windows first).
    void settle();
    std::vector<SimWindow*> windows() const;
    SimWindow* find(const std::string& formName) const;
    std::vector<std::string> destroyed;  // form names, in order
    // Where set, makes the windows' media players (a test of the real
    // player drives the program with it); else they are scripted.
    std::function<std::unique_ptr<MediaPlay>(const ControlSpec&)> mediaFactory;
    // Where set, a window manager: where a move that the program asks for
    // really lands (it may keep more of the window on screen). Unset, every
    // move lands where asked.
    std::function<Point(const SimWindow&, Point asked)> windowManager;

private:
    friend class SimWindow;
    void destroyNow(SimWindow* w);
    VirtualClock& clock_;
    const Screen& screen_;
    const MediaLibrary& media_;
    std::vector<std::unique_ptr<SimWindow>> windows_;
    std::deque<SimWindow*> pending_;
    std::deque<SimWindow*> firstShown_;
    std::uintptr_t nextHandle_ = 0x1000;
};

class SimDialogs : public Dialogs {
public:
    bool askYesNo(const Text& text, const Text& caption) override;
    void inform(const Text& text, const Text& caption) override;
    std::vector<Text> pickFiles(const Text& title, const Text& filter) override;

    bool answerYes = true;
    std::deque<std::vector<Text>> picks;  // each use of the dialog takes one; empty = cancel
    std::function<void()> whilePicking;   // runs while the file dialog is open, when set
    struct Box {
        std::string kind;  // "yesno" or "ok"
        Text text, caption;
    };
    std::vector<Box> boxes;
    std::vector<std::pair<Text, Text>> fileDialogs;  // title, filter
};

class SimShell : public Shell {
public:
    void openAddress(const Text& address) override { opened.push_back(address); }
    bool createDesktopShortcut(const Text& name) override {
        shortcuts.push_back(name);
        return true;
    }
    Text programPath() const override { return "/opt/youyou/youyou-music"; }
    std::vector<Text> opened;
    std::vector<Text> shortcuts;
};

class SimScreen : public Screen {
public:
    int primaryWidth() const override { return width; }
    int primaryHeight() const override { return height; }
    Point pointer() const override { return pointerAt; }
    int width = 1024;
    int height = 768;
    Point pointerAt{-1000, -1000};
};

class SimPower : public Power {
public:
    bool switchOff() override {
        ++requests;
        return accept;
    }
    int requests = 0;
    bool accept = true;
};

// Draws from a script first, then from a fixed sequence.
class SimRandom : public Random {
public:
    std::int32_t draw(std::int32_t maxInclusive) override;
    std::deque<std::int32_t> script;
    std::vector<std::int32_t> maxima;

private:
    std::uint32_t state_ = 12345;
};

class SimFiles : public Files {
public:
    bool exists(const std::filesystem::path& path) const override;
    bool createDirectory(const std::filesystem::path& path) override;
    bool refuseDirectories = false;
    std::vector<std::filesystem::path> created;

    // The files and folders the user may name (drops, a start's arguments)
    // are scripted, by full Windows path ("E:\\音乐\\一.mp3"); the folders
    // on the way come with them.
    Kind kindOf(const Text& path) const override;
    std::vector<Text> namesIn(const Text& folder) const override;
    Text folderIdentity(const Text& folder) const override;
    void addFile(const Text& path, bool readable = true);
    void addFolder(const Text& path);
    // A folder link: what lies under `path` is what lies under `target`.
    void addLink(const Text& path, const Text& target);
    // Something that is neither a file nor a folder (a device, a pipe).
    void addOther(const Text& path);

private:
    struct Entry {
        Kind kind = Kind::Other;
        bool readable = true;
        Text linkTo;  // a folder link's target
    };
    // The path with every link on the way followed; empty for a loop.
    Text resolved(const Text& path) const;
    std::map<Text, Entry> tree_;
};

class SimInstances;

// The desktop session the running copies share: the copy that holds the
// claim hears the later starts.
struct SimSession {
    bool available = true;        // false: no way to claim; every copy runs alone
    SimInstances* holder = nullptr;
    bool holderAnswers = true;    // false: the holder hangs and never answers
};

class SimInstances : public Instances {
public:
    SimInstances(SimSession& session, OpenRequest request) : session_(session), request_(std::move(request)) {}
    // A copy that ends, however it ends, lets go of the claim.
    ~SimInstances() override { release(); }
    Claim claim() override;
    void listen(std::function<void(const OpenRequest&)> handler) override { handler_ = std::move(handler); }
    void release() override;
    // The event loop's turn: what later starts handed over reaches the
    // program, in order.
    void deliver();
    std::deque<OpenRequest> pending;

private:
    SimSession& session_;
    const OpenRequest request_;
    std::function<void(const OpenRequest&)> handler_;
};

class SimEventLoop : public EventLoop {
public:
    WatchId watchReadable(int fd, std::function<void()> onReadable) override;
    void unwatch(WatchId id) override;
    std::map<WatchId, std::pair<int, std::function<void()>>> watches;

private:
    WatchId next_ = 1;
};

class SimAssets : public Assets {
public:
    std::string bytes(const std::string& name) const override { return "asset:" + name; }
};

}  // namespace yy::sim
