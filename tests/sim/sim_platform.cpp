/*
 * Simulates the platform's clock, player, windows and services in memory so a test drives time and
 * events itself. VirtualClock holds milliseconds since a fixed start and, in advance, fires the
 * registered SimTimers in due order; SimMediaPlay reads that clock lazily, working out its
 * position only when asked. SimWindow builds one control per entry of its form, and
 * SimWindowSystem queues first-shown events and destructions until settle delivers them. Dialogs
 * and random numbers answer from scripts, file kinds and listings from an in-memory tree with
 * links, and the instance claim from a shared session record.
 */
#include "tests/sim/sim_platform.h"

#include <algorithm>
#include <ctime>
#include <system_error>

namespace yy::sim {

// ---- clock and timers ------------------------------------------------------

VirtualClock::VirtualClock() { start_ = LocalTime{2026, 12, 13, 6, 0, 0}; }

void VirtualClock::setStart(const LocalTime& start) { start_ = start; }

// Whole elapsed seconds are added to the start's seconds and timegm carries the overflow: 90500 ms
// after 06:00:00 gives tm_sec 90, normalised to 06:01:30; milliseconds are dropped.
LocalTime VirtualClock::now() const {
    std::tm tm{};
    tm.tm_year = start_.year - 1900;
    tm.tm_mon = start_.month - 1;
    tm.tm_mday = start_.day;
    tm.tm_hour = start_.hour;
    tm.tm_min = start_.minute;
    tm.tm_sec = start_.second + int(now_ / 1000);
    tm.tm_isdst = 0;
    // Normalises the fields; no time zone involved.
#ifdef _WIN32
    _mkgmtime(&tm);
#else
    timegm(&tm);
#endif
    return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

// Time moves without firing timers, as a blocking wait would; onWait runs before the move, and any
// timer made overdue fires on the next advance.
void VirtualClock::sleep(int ms) {
    waits.push_back(ms);
    if (onWait) onWait();
    now_ += ms;
}

// Each pass fires the earliest timer due by the target, ties going to the lower order; timers are
// rescanned after each fire, so one started or stopped by a handler is seen. A 100 ms timer
// started at 0 fires at 100 and 200 in advance(250), and the clock ends at 250.
void VirtualClock::advance(std::int64_t ms) {
    const std::int64_t target = now_ + ms;
    for (;;) {
        SimTimer* next = nullptr;
        for (SimTimer* t : timers_) {
            if (t->due_ < 0 || t->due_ > target) continue;
            if (!next || t->due_ < next->due_ || (t->due_ == next->due_ && t->order_ < next->order_))
                next = t;
        }
        if (!next) break;
        // A timer delayed by a blocking wait fires once, late, then keeps
        // its period from then on.
        now_ = std::max(now_, next->due_);
        // The next due time is set before the handler runs, so a handler that stops or restarts
        // the timer overwrites it.
        next->due_ = now_ + next->period();
        // A fresh order puts this timer behind others due at the same instant.
        next->order_ = ++sequence_;
        ++next->ticks;
        next->fireTick();
    }
    now_ = std::max(now_, target);
}

void VirtualClock::add(SimTimer* t) { timers_.push_back(t); }

void VirtualClock::remove(SimTimer* t) { std::erase(timers_, t); }

SimTimer::SimTimer(const ControlSpec& spec, VirtualClock& clock) : Timer(spec), clock_(clock) {
    clock_.add(this);
}

SimTimer::~SimTimer() { clock_.remove(this); }

void SimTimer::startTicking(int ms) {
    due_ = clock_.nowMs() + ms;
    order_ = ++clock_.sequence_;
}

// A negative due time marks a stopped timer, which advance skips.
void SimTimer::stopTicking() { due_ = -1; }

// ---- media -----------------------------------------------------------------

SimMediaPlay::SimMediaPlay(const ControlSpec& spec, const VirtualClock& clock, const MediaLibrary& library)
    : MediaPlay(spec), clock_(clock), library_(library) {}

// Position grows only by clock time past both the last update and the start latency: played at
// 1000 with startLatencyMs 200 and read at 1500, it gains 300. Reaching the length stops the file
// at its end.
void SimMediaPlay::update() {
    if (state_ != PlayState::Playing) return;
    std::int64_t now = clock_.nowMs();
    if (now < heldUntil_) return;
    position_ += now - std::max(since_, heldUntil_);
    since_ = now;
    if (position_ >= length_) {
        position_ = length_;
        state_ = PlayState::Stopped;
    }
}

bool SimMediaPlay::openFile(const Text& path) {
    calls.push_back("open:" + path);
    closeFile();
    // Only the open is logged, though the previous file is closed even if this open fails.
    calls.pop_back();  // the inner close is part of the open
    auto it = library_.files.find(path);
    // A path missing from the library, or listed with no length, cannot be opened and leaves the
    // player NotOpen.
    if (it == library_.files.end() || !it->second) return false;
    path_ = path;
    length_ = *it->second;
    position_ = 0;
    state_ = PlayState::Stopped;
    return true;
}

bool SimMediaPlay::closeFile() {
    calls.push_back("close");
    const bool wasOpen = state_ != PlayState::NotOpen;
    state_ = PlayState::NotOpen;
    path_.clear();
    length_ = 0;
    position_ = -1;
    return wasOpen;
}

PlayState SimMediaPlay::playState() {
    update();
    return state_;
}

std::int32_t SimMediaPlay::lengthMs() { return state_ == PlayState::NotOpen ? 0 : length_; }

std::int32_t SimMediaPlay::positionMs() {
    update();
    return state_ == PlayState::NotOpen ? -1 : std::int32_t(position_);
}

// A negative from resumes at the current position; a from past the end is clamped to the length,
// and the call succeeds without playing.
bool SimMediaPlay::playFrom(std::int32_t from) {
    calls.push_back("play:" + std::to_string(from));
    update();
    if (state_ == PlayState::NotOpen) return false;
    if (from >= 0) position_ = std::min<std::int64_t>(from, length_);
    if (position_ >= length_) {
        // Nothing left to play: the file stays Stopped at its end.
        state_ = PlayState::Stopped;
        return true;
    }
    state_ = PlayState::Playing;
    since_ = clock_.nowMs();
    heldUntil_ = since_ + startLatencyMs;
    update();
    return true;
}

// Unlike pause and stop, this is not logged in calls, and it keeps the position.
void SimMediaPlay::breakOff() {
    update();
    if (state_ == PlayState::Playing || state_ == PlayState::Paused) state_ = PlayState::Stopped;
}

bool SimMediaPlay::pause() {
    calls.push_back("pause");
    update();
    if (state_ != PlayState::Playing) return false;
    state_ = PlayState::Paused;
    return true;
}

// Works from Paused and Stopped as well as Playing, rewinding to 0 each time.
bool SimMediaPlay::stopAndRewind() {
    calls.push_back("stop");
    update();
    if (state_ == PlayState::NotOpen) return false;
    state_ = PlayState::Stopped;
    position_ = 0;
    return true;
}

// ---- windows ---------------------------------------------------------------

SimWindow::SimWindow(const WindowSpec& spec, SimWindowSystem& system, SimWindow* owner)
    : Window(spec),
      system_(system),
      owner_(owner),
      handle_(system.nextHandle_++) {
    const Rect place = firstPlace(spec, {0, 0, system.screen_.primaryWidth(), system.screen_.primaryHeight()});
    left_ = place.left;
    top_ = place.top;
    width_ = place.width;
    height_ = place.height;
    for (const ControlSpec& c : spec.controls) {
        switch (c.kind) {
        case ControlKind::Label: addControl(std::make_unique<Label>(c)); break;
        case ControlKind::TransLabel: addControl(std::make_unique<TransLabel>(c)); break;
        case ControlKind::EditBox: addControl(std::make_unique<EditBox>(c)); break;
        case ControlKind::SuperBar: addControl(std::make_unique<SuperBar>(c)); break;
        case ControlKind::ListView: addControl(std::make_unique<ListView>(c)); break;
        case ControlKind::Timer: addControl(std::make_unique<SimTimer>(c, system.clock_)); break;
        case ControlKind::MediaPlay:
            // A factory set on the window system replaces the simulated player.
            if (system.mediaFactory)
                addControl(system.mediaFactory(c));
            else
                addControl(std::make_unique<SimMediaPlay>(c, system.clock_, system.media_));
            break;
        }
    }
}

SimWindow::~SimWindow() = default;

void SimWindow::setVisible(bool visible) {
    visible_ = visible;
    // Each call that makes it visible counts, even if it already was.
    if (visible) ++activations;
}

void SimWindow::destroyLater() {
    // A window is queued once however often this is called; it is destroyed at the next settle.
    if (std::find(system_.pending_.begin(), system_.pending_.end(), this) == system_.pending_.end())
        system_.pending_.push_back(this);
}

void SimWindow::moveTo(int left, int top) {
    // A scripted window manager may land the window somewhere else, and place fires
    // position-changed only when the position really changes.
    if (system_.windowManager) {
        const Point landed = system_.windowManager(*this, {left, top});
        left = landed.x;
        top = landed.y;
    }
    place(left, top);
}

void SimWindow::place(int left, int top) {
    if (left == left_ && top == top_) return;
    left_ = left;
    top_ = top;
    ++moves;
    firePositionChanged();
}

void SimWindow::resizeTo(int width, int height) {
    width_ = width;
    height_ = height;
}

void SimWindow::applyOpacity(int alpha) {
    opacity_ = alpha;
    opacityWrites.push_back(alpha);
}

void SimWindow::applyTrayIcon(const std::string& iconBytes, const Text& tooltip) {
    tray_ = std::make_pair(iconBytes, tooltip);
    trayCalls.push_back("set");
}

void SimWindow::removeTrayIcon() {
    tray_.reset();
    trayCalls.push_back("remove");
}

void SimWindow::show() {
    shown_ = true;
    visible_ = true;
    // The shown event is queued for settle, not fired here.
    system_.firstShown_.push_back(this);
}

SimWindowSystem::SimWindowSystem(VirtualClock& clock, const Screen& screen, const MediaLibrary& media)
    : clock_(clock), screen_(screen), media_(media) {}

Window* SimWindowSystem::createWindow(const WindowSpec& spec, Window* owner) {
    windows_.push_back(std::make_unique<SimWindow>(spec, *this, static_cast<SimWindow*>(owner)));
    return windows_.back().get();
}

int SimWindowSystem::run() {
    settle();
    // Returns 0 once every window is gone, -1 if any remains after settling.
    return windows_.empty() ? 0 : -1;
}

void SimWindowSystem::destroyNow(SimWindow* w) {
    // Owned windows go first, as the window manager destroys them with
    // their owner.
    for (SimWindow* other : windows())
        if (other->owner() == w) destroyNow(other);
    auto it = std::find_if(windows_.begin(), windows_.end(), [w](const auto& p) { return p.get() == w; });
    // A window no longer in the list is left alone, so a second destroy of the same window does
    // nothing.
    if (it == windows_.end()) return;
    w->fireWillBeDestroyed();
    if (w->hasTrayIcon()) w->setTrayIcon({});
    destroyed.push_back(w->spec().name);
    // Dropping it from both queues keeps settle from reaching a destroyed window.
    std::erase(pending_, w);
    std::erase(firstShown_, w);
    // The search is repeated because the handlers run above may have added or removed windows,
    // which can invalidate the earlier iterator.
    windows_.erase(std::find_if(windows_.begin(), windows_.end(), [w](const auto& p) { return p.get() == w; }));
}

void SimWindowSystem::settle() {
    // Shown events go before destructions, so a window closed by its own shown handler is
    // destroyed in the same settle; windows shown by a destruction handler wait for the next one.
    while (!firstShown_.empty()) {
        SimWindow* w = firstShown_.front();
        firstShown_.pop_front();
        w->fireShown();
    }
    while (!pending_.empty()) {
        SimWindow* w = pending_.front();
        pending_.pop_front();
        destroyNow(w);
    }
}

std::vector<SimWindow*> SimWindowSystem::windows() const {
    std::vector<SimWindow*> out;
    for (const auto& w : windows_) out.push_back(w.get());
    return out;
}

SimWindow* SimWindowSystem::find(const std::string& formName) const {
    for (const auto& w : windows_)
        if (w->spec().name == formName) return w.get();
    return nullptr;
}

// ---- services --------------------------------------------------------------

bool SimDialogs::askYesNo(const Text& text, const Text& caption) {
    boxes.push_back({"yesno", text, caption});
    return answerYes;
}

void SimDialogs::inform(const Text& text, const Text& caption) { boxes.push_back({"ok", text, caption}); }

std::vector<Text> SimDialogs::pickFiles(const Text& title, const Text& filter) {
    fileDialogs.emplace_back(title, filter);
    // whilePicking runs while the dialog would be open; an empty queue of picks answers as a
    // cancel, with no files.
    if (whilePicking) whilePicking();
    if (picks.empty()) return {};
    auto files = picks.front();
    picks.pop_front();
    return files;
}

std::int32_t SimRandom::draw(std::int32_t maxInclusive) {
    maxima.push_back(maxInclusive);
    // Scripted values are returned as they are, without checking them against the maximum.
    if (!script.empty()) {
        auto v = script.front();
        script.pop_front();
        return v;
    }
    // Otherwise a linear congruential step; dropping the lowest bit before the modulo, the result
    // stays in 0..maxInclusive.
    state_ = state_ * 1103515245u + 12345u;
    return std::int32_t((state_ >> 1) % (std::uint32_t(maxInclusive) + 1));
}

bool SimFiles::exists(const std::filesystem::path& path) const {
    std::error_code ec;
    // Reads the real file system; symlink_status counts a dangling link as existing, and an error
    // gives false.
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

bool SimFiles::createDirectory(const std::filesystem::path& path) {
    if (refuseDirectories) return false;
    std::error_code ec;
    bool made = std::filesystem::create_directory(path, ec);
    // Only a folder made now is recorded; one that already existed returns false.
    if (made) created.push_back(path);
    return made;
}

namespace {

// Where the last backslash is; a double-byte character's second byte is
// never taken for one.
std::size_t LastSeparator(const Text& path) {
    std::size_t last = Text::npos;
    for (std::size_t i = 0; i < path.size();) {
        // A lead byte and the byte after it are skipped together.
        if (isLeadByte(static_cast<unsigned char>(path[i]))) {
            i += 2;
            continue;
        }
        if (path[i] == '\\') last = i;
        ++i;
    }
    return last;
}

}  // namespace

void SimFiles::addFolder(const Text& path) {
    const std::size_t cut = LastSeparator(path);
    // Every ancestor is added first: C:\a\b adds C:, C:\a and C:\a\b.
    if (cut != Text::npos) addFolder(path.substr(0, cut));
    tree_[path] = Entry{Kind::Folder, true, {}};
}

void SimFiles::addFile(const Text& path, bool readable) {
    addFolder(path.substr(0, LastSeparator(path)));
    tree_[path] = Entry{Kind::File, readable, {}};
}

void SimFiles::addLink(const Text& path, const Text& target) {
    addFolder(path.substr(0, LastSeparator(path)));
    // A link is a folder entry with a target; resolved follows it.
    tree_[path] = Entry{Kind::Folder, true, target};
}

void SimFiles::addOther(const Text& path) {
    addFolder(path.substr(0, LastSeparator(path)));
    tree_[path] = Entry{Kind::Other, true, {}};
}

Text SimFiles::resolved(const Text& path) const {
    Text at = path;
    // Each hop swaps the longest linked prefix for its target: with C:\l linked to D:\x, C:\l\f
    // becomes D:\x\f, then the new path is checked again. A path with no linked prefix is
    // returned; after 40 hops the result is empty text.
    for (int hops = 0; hops < 40; ++hops) {
        // The longest leading part of the path that is a link.
        Text prefix = at;
        for (;;) {
            auto it = tree_.find(prefix);
            if (it != tree_.end() && !it->second.linkTo.empty()) {
                at = it->second.linkTo + at.substr(prefix.size());
                break;
            }
            const std::size_t cut = LastSeparator(prefix);
            if (cut == Text::npos) return at;
            prefix.resize(cut);
        }
    }
    return {};
}

Files::Kind SimFiles::kindOf(const Text& path) const {
    auto it = tree_.find(resolved(path));
    // A missing path and an unreadable file both read as Other.
    if (it == tree_.end() || (it->second.kind == Kind::File && !it->second.readable)) return Kind::Other;
    return it->second.kind;
}

std::vector<Text> SimFiles::namesIn(const Text& folder) const {
    const Text real = resolved(folder);
    // Only direct children count: the entry must start with the folder's resolved path and have
    // its last separator right after it, so C:\ab is no child of C:\a and C:\a\b\c is no child of
    // C:\a.
    std::vector<Text> names;
    for (const auto& [path, entry] : tree_)
        if (path.size() > real.size() && path.starts_with(real) && LastSeparator(path) == real.size())
            names.push_back(path.substr(real.size() + 1));
    // The order a file system gives: none in particular.
    std::reverse(names.begin(), names.end());
    return names;
}

// Folders reached through different links give the same resolved path; anything else gives empty
// text.
Text SimFiles::folderIdentity(const Text& folder) const { return kindOf(folder) == Kind::Folder ? resolved(folder) : Text(); }

Instances::Claim SimInstances::claim() {
    // With no session the copy runs alone; a holder that does not answer also leaves it alone,
    // while one that answers gets this copy's request queued. Otherwise this copy becomes, or
    // stays, the holder.
    if (!session_.available) return Claim::Alone;
    if (session_.holder && session_.holder != this) {
        if (!session_.holderAnswers) return Claim::Alone;
        session_.holder->pending.push_back(request_);
        return Claim::HandedOver;
    }
    session_.holder = this;
    return Claim::Ours;
}

void SimInstances::release() {
    // Only the holder gives up the session; undelivered requests are dropped either way.
    if (session_.holder == this) session_.holder = nullptr;
    pending.clear();
}

void SimInstances::deliver() {
    // Requests wait in the queue until a handler is set.
    while (handler_ && !pending.empty()) {
        const OpenRequest request = std::move(pending.front());
        pending.pop_front();
        handler_(request);
    }
}

EventLoop::WatchId SimEventLoop::watchReadable(int fd, std::function<void()> onReadable) {
    // Ids count up from next_, and the callback is only stored here.
    WatchId id = next_++;
    watches[id] = {fd, std::move(onReadable)};
    return id;
}

void SimEventLoop::unwatch(WatchId id) { watches.erase(id); }

}  // namespace yy::sim
