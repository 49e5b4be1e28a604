#include "backends/qt/qt_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "backends/qt/mpris_controls.h"
#include "backends/qt/qt_text.h"

namespace yy::qt {

const QString QtInstances::kBusName = QStringLiteral("org.example.youyou_music");

namespace {

using Clock = std::chrono::steady_clock;

const QString kPath = QStringLiteral("/org/example/youyou_music");
const QString kInterface = QStringLiteral("org.example.youyou_music.Instance");
constexpr std::chrono::milliseconds kRetryPause{20};
// How long after a first start the holder of the lock takes the bus name.
constexpr std::chrono::milliseconds kNameDelay{400};
// Later starts connecting at once, each until it has written its request.
constexpr std::size_t kMostPeers = 8;

const char* const kIntrospection = R"(
  <interface name="org.example.youyou_music.Instance">
    <method name="Open"><arg direction="in" name="request" type="ay"/></method>
  </interface>
)";

// The bus's answers to RequestName; 0 where there was none.
constexpr uint kPrimaryOwner = 1, kExists = 3, kAlreadyOwner = 4;

uint RequestName(QDBusConnection& bus, int timeout) {
    constexpr uint kDoNotQueue = 4;
    QDBusMessage ask = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                      QStringLiteral("/org/freedesktop/DBus"),
                                                      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("RequestName"));
    ask << QtInstances::kBusName << kDoNotQueue;
    const QDBusMessage answer = bus.call(ask, QDBus::Block, timeout);
    return answer.type() == QDBusMessage::ReplyMessage ? answer.arguments().value(0).toUInt() : 0;
}

bool SameUser(int fd) {
    ucred peer{};
    socklen_t length = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == ::getuid();
}

bool SocketAddress(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

int MillisecondsUntil(Clock::time_point end) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    return int(std::max<long long>(left, 0));
}

// Waits for `events` on fd until `end`; false on a timeout or an error.
bool WaitFor(int fd, short events, Clock::time_point end) {
    for (;;) {
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, MillisecondsUntil(end));
        if (n < 0 && errno == EINTR) continue;
        return n > 0;
    }
}

}  // namespace

// The object later starts call on the bus. It lives on the user-interface
// thread; what it receives reaches the program from the event loop.
class InstanceObject final : public QDBusVirtualObject {
public:
    explicit InstanceObject(QtInstances& owner) : owner_(owner) {}

    QString introspect(const QString&) const override { return QString::fromLatin1(kIntrospection); }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.interface() != kInterface || message.member() != u"Open") return false;
        auto refuse = [&](const char* error, const char* text) {
            if (message.isReplyRequired())
                connection.send(message.createErrorReply(QString::fromLatin1(error), QString::fromLatin1(text)));
            return true;
        };
        if (released) return refuse("org.freedesktop.DBus.Error.Failed", "The player is closing");
        const QByteArray bytes = message.arguments().value(0).toByteArray();
        std::optional<OpenRequest> request =
            message.signature() == u"ay" ? DecodeRequest(std::string_view(bytes.constData(), std::size_t(bytes.size())))
                                         : std::nullopt;
        if (!request) return refuse("org.freedesktop.DBus.Error.InvalidArgs", "Not a request to open files");
        if (message.isReplyRequired()) connection.send(message.createReply());
        QMetaObject::invokeMethod(
            this,
            [this, r = std::move(*request)] {
                owner_.pending_.push_back(r);
                owner_.deliver();
            },
            Qt::QueuedConnection);
        return true;
    }

    std::atomic<bool> released = false;

private:
    QtInstances& owner_;
};

struct QtInstances::Peer {
    int fd = -1;
    std::string bytes;
    QSocketNotifier* notifier = nullptr;  // deleted later: it may be inside its own signal
};

OpenRequest CommandLine(int argc, char** argv) {
    OpenRequest request;
    std::error_code ec;
    const std::filesystem::path here = std::filesystem::current_path(ec);
    if (!ec) request.folder = textFromPath(here);
    for (int i = 1; i < argc; ++i) request.arguments.push_back(textFromPath(std::filesystem::path(argv[i])));
    return request;
}

QtInstances::Places QtInstances::fromEnvironment() {
    Places places;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const bool runtimeUsable = QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir();
    if (runtimeUsable) places.runtimeFolder = runtime;
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") ||
        (runtimeUsable && QFileInfo::exists(runtime + QStringLiteral("/bus"))))
        places.bus = MprisControls::sessionBus;
    return places;
}

// The lock in the runtime folder decides at once, so a first start never
// waits for the bus: its name is asked for later, as a second way in. Only
// without the lock is the bus the claim, and the window waits for its
// answer.
QtInstances::QtInstances(OpenRequest request, Places places)
    : request_(std::move(request)), places_(std::move(places)), object_(std::make_unique<InstanceObject>(*this)) {
    if (std::optional<Claim> claimed = places_.runtimeFolder.isEmpty() ? std::nullopt : claimWithSocket()) {
        outcome_ = *claimed;
        if (outcome_ == Claim::Ours) {
            serveSocket();
            // Once the window has shown, as the media controls join the bus.
            if (places_.bus)
                QTimer::singleShot(kNameDelay, listening_.get(), [this] {
                    naming_ = std::thread([this] {
                        if (std::optional<QDBusConnection> bus = places_.bus()) nameOnBus(*bus);
                    });
                });
        }
        return;
    }
    if (!places_.bus) return;  // nothing to claim: alone
    claiming_ = std::thread([this] {
        std::optional<QDBusConnection> bus = places_.bus();
        outcome_ = bus ? claimOnBus(*bus) : Claim::Alone;
    });
}

QtInstances::~QtInstances() {
    *alive_ = false;
    if (claiming_.joinable()) claiming_.join();
    release();
}

Instances::Claim QtInstances::claim() {
    if (claiming_.joinable()) claiming_.join();
    return outcome_;
}

// The holder of the lock adds the name if it is free; taken (by a copy that
// found no runtime folder, say), it is left to that copy.
void QtInstances::nameOnBus(QDBusConnection bus) {
    if (!bus.registerVirtualObject(kPath, object_.get())) return;
    if (RequestName(bus, int(places_.answerTimeout.count())) == kPrimaryOwner)
        bus_ = bus;
    else
        bus.unregisterObject(kPath);
}

// The object goes on the bus before the name is asked for, so a later start
// never finds the name without it.
Instances::Claim QtInstances::claimOnBus(QDBusConnection bus) {
    if (!bus.registerVirtualObject(kPath, object_.get())) return Claim::Alone;
    const std::string bytes = EncodeRequest(request_);
    const int timeout = int(places_.answerTimeout.count());
    const auto end = Clock::now() + places_.patience;
    auto outcome = Claim::Alone;
    for (;;) {
        const uint result = RequestName(bus, timeout);
        if (result != kExists && result != kPrimaryOwner && result != kAlreadyOwner) break;
        if (result != kExists) {
            bus_ = bus;
            return Claim::Ours;
        }
        QDBusMessage open = QDBusMessage::createMethodCall(kBusName, kPath, kInterface, QStringLiteral("Open"));
        open << QByteArray(bytes.data(), qsizetype(bytes.size()));
        const QDBusMessage handed = bus.call(open, QDBus::Block, timeout);
        if (handed.type() == QDBusMessage::ReplyMessage) {
            outcome = Claim::HandedOver;
            break;
        }
        // A holder that does not answer keeps its name; one that is going
        // (or not yet serving) is asked again.
        const QString error = handed.errorName();
        if (error == u"org.freedesktop.DBus.Error.NoReply" || error == u"org.freedesktop.DBus.Error.Timeout" ||
            error == u"org.freedesktop.DBus.Error.TimedOut" || Clock::now() >= end)
            break;
        std::this_thread::sleep_for(kRetryPause);
    }
    bus.unregisterObject(kPath);
    return outcome;
}

// Nothing where the runtime folder cannot hold the lock and the socket.
std::optional<Instances::Claim> QtInstances::claimWithSocket() {
    const std::string folder = QFile::encodeName(places_.runtimeFolder).toStdString();
    const std::string lockPath = folder + "/youyou-music.lock";
    const std::string socketPath = folder + "/youyou-music.socket";
    sockaddr_un address;
    if (!SocketAddress(socketPath, address)) return std::nullopt;
    const int lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock < 0) return std::nullopt;
    const auto end = Clock::now() + places_.patience;
    for (;;) {
        if (::flock(lock, LOCK_EX | LOCK_NB) == 0) {
            // Ours: whatever stands at the socket's name is a crashed
            // holder's, or nothing.
            ::unlink(socketPath.c_str());
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                ::listen(fd, int(kMostPeers)) == 0) {
                lockFd_ = lock;
                listenFd_ = fd;
                socketPath_ = socketPath;
                return Claim::Ours;
            }
            if (fd >= 0) ::close(fd);
            ::close(lock);  // the lock goes with it: the next start tries
            return std::nullopt;
        }
        const Claim handed = handOverOnSocket(socketPath);
        if (handed != Claim::Ours || Clock::now() >= end) {
            ::close(lock);
            return handed == Claim::HandedOver ? handed : Claim::Alone;
        }
        std::this_thread::sleep_for(kRetryPause);
    }
}

// HandedOver, Alone (the holder is another user's or does not answer), or
// Ours meaning "try again" (nobody listens yet or any more, or the holder
// refused the request because it is closing).
Instances::Claim QtInstances::handOverOnSocket(const std::string& socketPath) {
    sockaddr_un address;
    SocketAddress(socketPath, address);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return Claim::Alone;
    auto done = [fd](Claim claim) {
        ::close(fd);
        return claim;
    };
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return done(Claim::Ours);
    if (!SameUser(fd)) return done(Claim::Alone);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    const auto end = Clock::now() + places_.answerTimeout;
    const std::string bytes = EncodeRequest(request_);
    for (std::size_t sent = 0; sent < bytes.size();) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += std::size_t(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            if (!WaitFor(fd, POLLOUT, end)) return done(Claim::Alone);
        } else {
            return done(Claim::Ours);
        }
    }
    ::shutdown(fd, SHUT_WR);
    for (;;) {
        if (!WaitFor(fd, POLLIN, end)) return done(Claim::Alone);
        char answer = 0;
        const ssize_t n = ::recv(fd, &answer, 1, 0);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        return done(n == 1 && answer == '1' ? Claim::HandedOver : Claim::Ours);
    }
}

void QtInstances::serveSocket() {
    listening_ = std::make_unique<QSocketNotifier>(listenFd_, QSocketNotifier::Read);
    QObject::connect(listening_.get(), &QSocketNotifier::activated, listening_.get(), [this] { accept(); });
}

void QtInstances::accept() {
    for (;;) {
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        if (!SameUser(fd) || peers_.size() >= kMostPeers) {
            ::close(fd);
            continue;
        }
        auto peer = std::make_unique<Peer>();
        peer->fd = fd;
        peer->notifier = new QSocketNotifier(fd, QSocketNotifier::Read);
        Peer* p = peer.get();
        QObject::connect(p->notifier, &QSocketNotifier::activated, p->notifier, [this, p] {
            char buffer[16384];
            for (;;) {
                const ssize_t n = ::recv(p->fd, buffer, sizeof buffer, 0);
                if (n < 0 && errno == EINTR) continue;
                if (n < 0 && errno == EAGAIN) return;  // more to come
                if (n > 0 && p->bytes.size() + std::size_t(n) <= kMaxRequestBytes) {
                    p->bytes.append(buffer, std::size_t(n));
                    continue;
                }
                break;  // the end (n == 0), too much, or an error
            }
            std::optional<OpenRequest> request = DecodeRequest(p->bytes);
            // Refused without an answer while closing: the start asks again
            // and finds the next holder.
            if (request && !released_) {
                ::send(p->fd, "1", 1, MSG_NOSIGNAL);
                pending_.push_back(std::move(*request));
            }
            p->notifier->setEnabled(false);
            p->notifier->deleteLater();
            ::close(p->fd);
            std::erase_if(peers_, [p](const auto& q) { return q.get() == p; });
            deliver();
        });
        peers_.push_back(std::move(peer));
    }
}

void QtInstances::listen(std::function<void(const OpenRequest&)> handler) {
    handler_ = std::move(handler);
    if (pending_.empty()) return;
    std::weak_ptr<bool> alive = alive_;
    QMetaObject::invokeMethod(
        qApp,
        [this, alive] {
            if (auto a = alive.lock(); a && *a) deliver();
        },
        Qt::QueuedConnection);
}

void QtInstances::deliver() {
    while (handler_ && !released_ && !pending_.empty()) {
        const OpenRequest request = std::move(pending_.front());
        pending_.pop_front();
        handler_(request);
    }
}

void QtInstances::release() {
    if (released_) return;
    released_ = true;
    object_->released = true;
    if (naming_.joinable()) naming_.join();
    pending_.clear();
    if (bus_) {
        bus_->unregisterService(kBusName);
        bus_->unregisterObject(kPath);
        bus_.reset();
    }
    for (const auto& peer : peers_) {
        delete peer->notifier;
        ::close(peer->fd);
    }
    peers_.clear();
    listening_.reset();
    if (listenFd_ >= 0) {
        ::close(listenFd_);
        ::unlink(socketPath_.c_str());  // still ours: the lock is held until the next line
        listenFd_ = -1;
    }
    if (lockFd_ >= 0) {
        ::close(lockFd_);
        lockFd_ = -1;
    }
}

}  // namespace yy::qt
