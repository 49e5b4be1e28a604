/*
 * Gives the player's platform services their Qt and POSIX forms: primary screen size and pointer
 * position, local time, a seeded random draw, file queries, readable-descriptor watches on the Qt
 * event loop, and the settings location. QtServices derives the settings file from the config
 * folder. It then creates that folder if it is missing and queues the default window icon for when
 * the event loop runs.
 */
#include "backends/qt/qt_services.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QGuiApplication>
#include <QScreen>
#include <chrono>
#include <system_error>
#include <thread>

#include "backends/qt/desktop_entry.h"
#include "backends/qt/qt_text.h"
#include "store/settings_schema.h"

namespace yy::qt {

int QtScreen::primaryWidth() const {
    QScreen* s = QGuiApplication::primaryScreen();
    // Without a primary screen the size is 0.
    return s ? s->geometry().width() : 0;
}

int QtScreen::primaryHeight() const {
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().height() : 0;
}

Point QtScreen::pointer() const {
    QPoint p = QCursor::pos();
    return {p.x(), p.y()};
}

LocalTime QtClock::now() const {
    const QDateTime t = QDateTime::currentDateTime();
    const QDate d = t.date();
    const QTime c = t.time();
    return {d.year(), d.month(), d.day(), c.hour(), c.minute(), c.second()};
}

// Delivers queued update requests now, so widgets already marked for repaint are painted before
// the caller goes on.
void QtClock::showPainted() { QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest); }

// Blocks the calling thread, Qt event loop included.
void QtClock::sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

QtRandom::QtRandom() : engine_(std::random_device{}()) {}

std::int32_t QtRandom::draw(std::int32_t maxInclusive) {
    // A bound of zero or below gives 0 without a draw; otherwise the draw is uniform over
    // 0..maxInclusive, both ends included.
    if (maxInclusive <= 0) return 0;
    return std::uniform_int_distribution<std::int32_t>(0, maxInclusive)(engine_);
}

bool QtFiles::exists(const std::filesystem::path& path) const {
    std::error_code ec;
    // symlink_status does not follow links, so a dangling symlink counts as existing; any error
    // counts as absent.
    return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found && !ec;
}

bool QtFiles::createDirectory(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::create_directory(path, ec);
    // An existing folder still gives true, while a file of that name in the way gives false.
    return !ec && std::filesystem::is_directory(path, ec);
}

Files::Kind QtFiles::kindOf(const Text& path) const {
    const std::string name = pathFromText(path).native();
    struct stat st;
    if (::stat(name.c_str(), &st) != 0) return Kind::Other;
    if (S_ISDIR(st.st_mode)) return Kind::Folder;
    // stat follows symlinks. A folder is a Folder whatever its permissions, and a regular file is
    // a File only if this process may read it; anything else, or a failed stat, is Other.
    return S_ISREG(st.st_mode) && ::access(name.c_str(), R_OK) == 0 ? Kind::File : Kind::Other;
}

std::vector<Text> QtFiles::namesIn(const Text& folder) const {
    std::vector<Text> names;
    DIR* dir = ::opendir(pathFromText(folder).c_str());
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        // Entries come in readdir's order, unsorted, with . and .. left out.
        if (name != "." && name != "..") names.push_back(textFromPath(std::filesystem::path(name)));
    }
    ::closedir(dir);
    return names;
}

Text QtFiles::folderIdentity(const Text& folder) const {
    struct stat st;
    if (::stat(pathFromText(folder).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
    // Device and inode numbers, such as "2049:131073", name a folder the same way whatever path
    // reaches it; the result is empty for a missing path or a non-folder.
    return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
}

QtEventLoop::~QtEventLoop() {
    for (auto& [id, notifier] : watches_) delete notifier;
}

EventLoop::WatchId QtEventLoop::watchReadable(int fd, std::function<void()> onReadable) {
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                     [callback = std::move(onReadable)] { callback(); });
    const WatchId id = next_++;
    watches_[id] = notifier;
    return id;
}

void QtEventLoop::unwatch(WatchId id) {
    auto it = watches_.find(id);
    if (it == watches_.end()) return;
    // Disabled at once, so no further activation reaches the callback before the deferred delete.
    it->second->setEnabled(false);
    it->second->deleteLater();  // may be inside its own callback
    watches_.erase(it);
}

SettingsPlace settingsPlaceIn(const std::filesystem::path& configHome) {
    SettingsPlace place;
    place.folder = configHome / schema::kFolder;
    place.file = place.folder / schema::kFile;
    return place;
}

QtServices::QtServices(QtWindowSystem::MediaFactory media)
    : config(configFolder()),
      windows(assets, std::move(media)),
      shell(assets),
      settings(settingsPlaceIn(config)) {
    // Made private to the user, as desktops make it; a failure is silent
    // (the program then runs without its settings file).
    std::error_code ec;
    // Permissions are set only when this call created the folder, so an existing folder keeps its
    // mode; any missing parents are created too.
    if (!std::filesystem::exists(config, ec) && std::filesystem::create_directories(config, ec))
        std::filesystem::permissions(config, std::filesystem::perms::owner_all, ec);
    QGuiApplication::setDesktopFileName(QStringLiteral("youyou-music"));
    // The icon for windows without their own is set once the event loop runs.
    QMetaObject::invokeMethod(
        qApp, [this] { QApplication::setWindowIcon(windows.defaultIcon()); }, Qt::QueuedConnection);
}

}  // namespace yy::qt
