/*
 * Puts the player on the D-Bus session bus under the two MPRIS interfaces. MprisControls::offer
 * waits kJoinDelay, then connectNow connects and registers an MprisObject at kPath. It also hooks
 * SignalledCalls to the signals that stand in for method calls, then asks for the bus name without
 * blocking. MprisObject answers method calls and property reads and writes by hand: each action
 * goes to the MediaCommands it was given, and every property is read from its MediaStatus.
 * changed() makes it send PropertiesChanged for whatever differs from its shown_ copy, and
 * withdraw, also run by the destructor, takes the object, the signal hooks and the name off the
 * bus.
 */
#include "backends/qt/mpris_controls.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QFileInfo>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>
#include <chrono>
#include <cmath>

#include "backends/qt/qt_text.h"

namespace yy::qt {

namespace {

// offer() waits this long before connectNow runs. The wait runs on the event loop, so the join
// comes no sooner than this after the call.
constexpr std::chrono::milliseconds kJoinDelay{400};

// The name asked for first. When another connection owns it, requestName falls back to this name
// with .instance and the process id appended.
const QString kBusName = QStringLiteral("org.mpris.MediaPlayer2.youyou_music");
const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kRoot = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// Returned as is for every introspected path. Seek, SetPosition, Rate and Volume are listed, but
// call() and properties() treat them apart from the other members.
const char* const kIntrospection = R"(
  <interface name="org.mpris.MediaPlayer2">
    <method name="Raise"/>
    <method name="Quit"/>
    <property name="CanQuit" type="b" access="read"/>
    <property name="CanRaise" type="b" access="read"/>
    <property name="HasTrackList" type="b" access="read"/>
    <property name="Identity" type="s" access="read"/>
    <property name="DesktopEntry" type="s" access="read"/>
    <property name="SupportedUriSchemes" type="as" access="read"/>
    <property name="SupportedMimeTypes" type="as" access="read"/>
  </interface>
  <interface name="org.mpris.MediaPlayer2.Player">
    <method name="Next"/>
    <method name="Previous"/>
    <method name="Pause"/>
    <method name="PlayPause"/>
    <method name="Stop"/>
    <method name="Play"/>
    <method name="Seek"><arg direction="in" name="Offset" type="x"/></method>
    <method name="SetPosition">
      <arg direction="in" name="TrackId" type="o"/><arg direction="in" name="Position" type="x"/>
    </method>
    <method name="OpenUri"><arg direction="in" name="Uri" type="s"/></method>
    <signal name="Seeked"><arg name="Position" type="x"/></signal>
    <property name="PlaybackStatus" type="s" access="read"/>
    <property name="Rate" type="d" access="readwrite"/>
    <property name="Metadata" type="a{sv}" access="read"/>
    <property name="Volume" type="d" access="readwrite"/>
    <property name="Position" type="x" access="read"/>
    <property name="MinimumRate" type="d" access="read"/>
    <property name="MaximumRate" type="d" access="read"/>
    <property name="CanGoNext" type="b" access="read"/>
    <property name="CanGoPrevious" type="b" access="read"/>
    <property name="CanPlay" type="b" access="read"/>
    <property name="CanPause" type="b" access="read"/>
    <property name="CanSeek" type="b" access="read"/>
    <property name="CanControl" type="b" access="read"/>
  </interface>
)";

// Stopped and NotOpen both read as "Stopped", since MPRIS's PlaybackStatus has only Playing,
// Paused and Stopped.
QString statusName(PlayState state) {
    switch (state) {
    case PlayState::Playing: return QStringLiteral("Playing");
    case PlayState::Paused: return QStringLiteral("Paused");
    case PlayState::Stopped:
    case PlayState::NotOpen: break;
    }
    return QStringLiteral("Stopped");
}

// With no path, only the NoTrack id is given. Otherwise the id is the path's qHash in lowercase
// hex under /org/youyou_music/track, so a hash of 0x3fa2 gives .../track/3fa2, and one path keeps
// one id within a run. The length goes out in microseconds, as MPRIS counts it: 215000 ms becomes
// 215000000.
QVariantMap metadata(const MediaStatus& s) {
    QVariantMap m;
    if (s.path.empty()) {
        m.insert(QStringLiteral("mpris:trackid"),
                 QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"))));
        return m;
    }
    const QString path = QString::fromStdString(pathFromText(s.path).string());
    m.insert(QStringLiteral("mpris:trackid"),
             QVariant::fromValue(QDBusObjectPath(
                 QStringLiteral("/org/youyou_music/track/%1").arg(qHash(path), 0, 16))));
    m.insert(QStringLiteral("xesam:title"), toQString(s.title));
    m.insert(QStringLiteral("xesam:url"), QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded));
    m.insert(QStringLiteral("mpris:length"), qlonglong(s.lengthMs) * 1000);
    return m;
}

// The player's properties that change, as the bus shows them.
QVariantMap changingPlayerProperties(const MediaStatus& s) {
    // Anything open, whether playing, paused or stopped, counts as playable and pausable.
    // CanGoNext and CanGoPrevious follow hasRows alone.
    const bool open = s.state != PlayState::NotOpen;
    return {
        {QStringLiteral("PlaybackStatus"), statusName(s.state)},
        {QStringLiteral("Metadata"), metadata(s)},
        {QStringLiteral("Volume"), s.volume},
        {QStringLiteral("CanGoNext"), s.hasRows},
        {QStringLiteral("CanGoPrevious"), s.hasRows},
        {QStringLiteral("CanPlay"), open},
        {QStringLiteral("CanPause"), open},
    };
}

// The full set for Get and GetAll: the changing part plus fixed values. Rate stays 1.0 and CanSeek
// is false, matching call(), which does nothing for Seek and SetPosition. A negative positionMs
// reads as 0; 1500 ms reads as 1500000.
QVariantMap playerProperties(const MediaStatus& s) {
    QVariantMap p = changingPlayerProperties(s);
    p.insert(QStringLiteral("Rate"), 1.0);
    p.insert(QStringLiteral("MinimumRate"), 1.0);
    p.insert(QStringLiteral("MaximumRate"), 1.0);
    p.insert(QStringLiteral("Position"), qlonglong(s.positionMs < 0 ? 0 : s.positionMs) * 1000);
    p.insert(QStringLiteral("CanSeek"), false);
    p.insert(QStringLiteral("CanControl"), true);
    return p;
}

// Fixed values for the root interface. SupportedUriSchemes names only file, the one scheme openUri
// accepts.
QVariantMap rootProperties() {
    return {
        {QStringLiteral("CanQuit"), true},
        {QStringLiteral("CanRaise"), true},
        {QStringLiteral("HasTrackList"), false},
        {QStringLiteral("Identity"), QStringLiteral("柚柚音乐")},
        {QStringLiteral("DesktopEntry"), QStringLiteral("youyou-music")},
        {QStringLiteral("SupportedUriSchemes"), QStringList{QStringLiteral("file")}},
        // The four types under every name desktops know them by, as the
        // menu entry (youyou-music.desktop) lists them.
        {QStringLiteral("SupportedMimeTypes"),
         QStringList{QStringLiteral("audio/mpeg"), QStringLiteral("audio/mp3"), QStringLiteral("audio/x-mp3"),
                     QStringLiteral("audio/x-wav"), QStringLiteral("audio/wav"), QStringLiteral("audio/vnd.wave"),
                     QStringLiteral("audio/aac"), QStringLiteral("audio/x-aac"), QStringLiteral("audio/x-ms-wma"),
                     QStringLiteral("audio/wma")}},
    };
}

}  // namespace

// The object at /org/mpris/MediaPlayer2, answering calls by hand, so the
// adapter needs no generated code.
class MprisObject final : public QDBusVirtualObject {
public:
    // shown_ starts as the status at construction, so the first publishChanges sends only what has
    // changed since the object was made.
    MprisObject(MediaCommands& commands, QDBusConnection bus) : commands_(commands), bus_(std::move(bus)) {
        shown_ = changingPlayerProperties(commands_.status());
    }

    QString introspect(const QString&) const override { return QString::fromLatin1(kIntrospection); }

    // Property calls go to properties(), which sends its own replies. Any other message goes
    // through call(). A false result tells the bus the message was not handled, and a reply goes
    // out only when the caller waits for one.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.interface() == kProperties)
            return properties(message, connection, message.member(), message.arguments());
        const std::optional<QDBusMessage> answer = call(message);
        if (!answer) return false;
        if (message.isReplyRequired()) connection.send(*answer);
        return true;
    }

    // A method of the two interfaces, run; its reply (or error), or nothing
    // when the message names no such method. The same for a call that
    // waits for the reply, one that does not, and the signal that dbus-send
    // sends when not asked to print a reply.
    std::optional<QDBusMessage> call(const QDBusMessage& message) {
        const QString iface = message.interface();
        const QString member = message.member();
        // A call with no interface still reaches Raise and Quit. Any other member with an empty
        // interface falls through to the player's methods below.
        if (iface == kRoot || (iface.isEmpty() && (member == u"Raise" || member == u"Quit"))) {
            if (member == u"Raise")
                commands_.raise();
            else if (member == u"Quit")
                commands_.quit();
            else
                return std::nullopt;
            return message.createReply();
        }
        // A message naming some other interface is left unhandled.
        if (iface != kPlayer && !iface.isEmpty()) return std::nullopt;
        if (member == u"Play")
            commands_.play();
        else if (member == u"Pause")
            commands_.pause();
        else if (member == u"PlayPause")
            commands_.playPause();
        else if (member == u"Stop")
            commands_.stop();
        else if (member == u"Next")
            commands_.next();
        else if (member == u"Previous")
            commands_.previous();
        else if (member == u"Seek" || member == u"SetPosition") {
            // The transport cannot seek (CanSeek is false): nothing happens.
        } else if (member == u"OpenUri") {
            // openUri builds its own reply, an error or a plain success, so it returns here
            // instead of falling to the reply below.
            return openUri(message);
        } else {
            return std::nullopt;
        }
        // Each action above answers with an empty reply, Seek and SetPosition included.
        return message.createReply();
    }

    // Sends PropertiesChanged for what differs from what was shown last.
    void publishChanges() {
        // Only the changing set is compared; the fixed properties never need announcing.
        const QVariantMap now = changingPlayerProperties(commands_.status());
        QVariantMap changed;
        for (auto it = now.cbegin(); it != now.cend(); ++it)
            if (shown_.value(it.key()) != it.value()) changed.insert(it.key(), it.value());
        if (changed.isEmpty()) return;
        // shown_ moves only when something is sent, so each change is measured against what the
        // bus last saw.
        shown_ = now;
        QDBusMessage signal = QDBusMessage::createSignal(kPath, kProperties, QStringLiteral("PropertiesChanged"));
        // The PropertiesChanged body: the interface, the changed values, and an empty list of
        // invalidated names, because every changed value is sent in full.
        signal << kPlayer << changed << QStringList();
        bus_.send(signal);
    }

private:
    // Only a local file: its files join the list as a start's arguments do.
    QDBusMessage openUri(const QDBusMessage& message) {
        // value(0) gives an invalid QVariant when no argument came, which fails the type check
        // like any non-string.
        const QVariant argument = message.arguments().value(0);
        if (argument.metaType() != QMetaType::fromType<QString>())
            return message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"),
                                            QStringLiteral("OpenUri takes one address"));
        const QString uri = argument.toString();
        if (QUrl(uri).scheme().compare(u"file", Qt::CaseInsensitive) != 0)
            return message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.NotSupported"),
                                            QStringLiteral("Only file:// addresses can be opened"));
        // commands_.openUri decides whether the address holds a readable file; false turns into
        // FileNotFound.
        if (!commands_.openUri(toText(uri)))
            return message.createErrorReply(
                QStringLiteral("org.freedesktop.DBus.Error.FileNotFound"),
                QStringLiteral("No readable .mp3, .wav, .wma or .aac file at ") + uri);
        return message.createReply();
    }

    // Success for Set: an empty reply is sent only when the caller waits for one. A call that
    // wants no reply counts as handled.
    static bool reply(const QDBusConnection& connection, const QDBusMessage& message) {
        if (!message.isReplyRequired()) return true;
        return connection.send(message.createReply());
    }

    bool properties(const QDBusMessage& message, const QDBusConnection& connection, const QString& member,
                    const QVariantList& args) {
        // The first argument names the interface for Get, GetAll and Set alike. An unknown or
        // missing one gets UnknownInterface before the member is looked at.
        const QString iface = args.value(0).toString();
        QVariantMap all;
        if (iface == kRoot)
            all = rootProperties();
        else if (iface == kPlayer)
            all = playerProperties(commands_.status());
        else
            return connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface"),
                                                            QStringLiteral("No such interface: ") + iface));
        // GetAll answers with the map itself, while Get wraps its single value in a variant, as
        // the Properties interface returns it.
        if (member == u"GetAll") return connection.send(message.createReply(QVariant::fromValue(all)));
        const QString name = args.value(1).toString();
        if (member == u"Get") {
            if (!all.contains(name))
                return connection.send(message.createErrorReply(
                    QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty"), QStringLiteral("No such property: ") + name));
            return connection.send(message.createReply(QVariant::fromValue(QDBusVariant(all.value(name)))));
        }
        if (member == u"Set") {
            // Set's third argument arrives as a variant wrapping the value, so it is unwrapped
            // before conversion.
            const QVariant value = args.value(2).value<QDBusVariant>().variant();
            if (iface == kPlayer && name == u"Volume") {
                bool ok = false;
                // A failed conversion or a NaN is refused before setVolume sees the value.
                const double volume = value.toDouble(&ok);
                if (!ok || std::isnan(volume))
                    return connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"),
                                                                    QStringLiteral("Volume is a number")));
                commands_.setVolume(volume);
                return reply(connection, message);
            }
            // Any value is accepted and dropped, so Rate stays 1.0.
            if (iface == kPlayer && name == u"Rate") return reply(connection, message);  // only 1.0 is offered
            return connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.PropertyReadOnly"),
                                                            name + QStringLiteral(" cannot be set")));
        }
        // A member other than Get, GetAll or Set goes back to the bus unhandled.
        return false;
    }

    // Referenced, not owned: the MediaCommands must outlive this object, which withdraw destroys.
    MediaCommands& commands_;
    // The connection publishChanges sends its signals on.
    QDBusConnection bus_;
    // The changing properties as last sent, or as they were at construction.
    QVariantMap shown_;
};

// What dbus-send sends when it is not asked to print the reply, as
// key-binding scripts use it: a signal to the player shaped like the method
// call (the path, the interface and the method's name). It runs the method.
class SignalledCalls final : public QObject {
    Q_OBJECT
public:
    // Keeps a reference to the object, so it must go first; withdraw resets signalled_ before
    // object_.
    explicit SignalledCalls(MprisObject& object) : object_(object) {}

    // The methods that do something, by interface.
    static const QList<std::pair<QString, QString>>& methods() {
        // Nine entries, without Seek and SetPosition, which do nothing. The same list serves both
        // to connect and to disconnect, so the two stay matched.
        static const QList<std::pair<QString, QString>> all{
            {kRoot, QStringLiteral("Raise")},       {kRoot, QStringLiteral("Quit")},
            {kPlayer, QStringLiteral("Next")},      {kPlayer, QStringLiteral("Previous")},
            {kPlayer, QStringLiteral("Pause")},     {kPlayer, QStringLiteral("PlayPause")},
            {kPlayer, QStringLiteral("Stop")},      {kPlayer, QStringLiteral("Play")},
            {kPlayer, QStringLiteral("OpenUri")},
        };
        return all;
    }

public slots:
    // The reply that call() builds is dropped, since a signal cannot be answered.
    void received(const QDBusMessage& message) { object_.call(message); }

private:
    MprisObject& object_;
};

// Nothing connects here; connect_ is called only once offer's timer fires.
MprisControls::MprisControls(Connect connect) : connect_(std::move(connect)) {}

// alive_ goes false first, so any timer or name reply still queued finds it false and returns
// without touching this object.
MprisControls::~MprisControls() {
    *alive_ = false;
    withdraw();
}

std::optional<QDBusConnection> MprisControls::sessionBus() {
    // With no address in the environment, the bus is tried only if its usual socket,
    // XDG_RUNTIME_DIR/bus, exists; without either, no connection is attempted.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (runtime.isEmpty() || !QFileInfo::exists(runtime + QStringLiteral("/bus"))) return std::nullopt;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    // A failed connection gives nullopt, so connectNow stays off the bus.
    if (!bus.isConnected()) return std::nullopt;
    return bus;
}

void MprisControls::offer(MediaCommands& commands) {
    // Stored at once so the timer can check it. A withdraw before the timer fires sets it to null,
    // and the join is then skipped.
    commands_ = &commands;
    // Joining the bus blocks for a round trip or two: it waits until the
    // window is on the screen and the program idles.
    std::weak_ptr<bool> alive = alive_;
    QTimer::singleShot(kJoinDelay, [this, alive] {
        // The lambda captures this, which may be gone by the time the timer fires, so alive is
        // checked first.
        if (auto a = alive.lock(); a && *a && commands_) connectNow();
    });
}

void MprisControls::connectNow() {
    // An empty connect_ leaves the controls off the bus.
    bus_ = connect_ ? connect_() : std::nullopt;
    if (!bus_) return;
    object_ = std::make_unique<MprisObject>(*commands_, *bus_);
    // On failure the object and the connection are dropped, so changed() and withdraw find nothing
    // registered.
    if (!bus_->registerVirtualObject(kPath, object_.get())) {
        object_.reset();
        bus_.reset();
        return;
    }
    signalled_ = std::make_unique<SignalledCalls>(*object_);
    // An empty service takes the signals from any sender, as scripts send them.
    for (const auto& [iface, member] : SignalledCalls::methods())
        bus_->connect(QString(), kPath, iface, member, signalled_.get(), SLOT(received(QDBusMessage)));
    // The name is asked for last, once the object answers at kPath, so a client that finds the
    // name also finds the object.
    requestName(kBusName, true);
}

// Asks for the name without blocking; a second copy finds it taken and asks
// for one of its own.
void MprisControls::requestName(const QString& name, bool firstTry) {
    // The standard D-Bus values: the RequestName flag for not waiting in the queue, and the reply
    // meaning the name is now ours.
    constexpr uint kDoNotQueue = 4;
    constexpr uint kPrimaryOwner = 1;
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                       QStringLiteral("/org/freedesktop/DBus"),
                                                       QStringLiteral("org.freedesktop.DBus"), QStringLiteral("RequestName"));
    call << name << kDoNotQueue;
    // The reply is read on the event loop, so nothing blocks here; the watcher deletes itself once
    // it has finished.
    auto* watcher = new QDBusPendingCallWatcher(bus_->asyncCall(call));
    std::weak_ptr<bool> alive = alive_;
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [this, alive, name, firstTry](QDBusPendingCallWatcher* w) {
                         w->deleteLater();
                         // Gives up when the controls have been destroyed or withdrawn in the
                         // meantime; object_ is null after withdraw.
                         if (auto a = alive.lock(); !a || !*a || !object_) return;
                         const QDBusPendingReply<uint> reply = *w;
                         if (!reply.isError() && reply.value() == kPrimaryOwner) {
                             busName_ = name;
                             if (onRegistered) onRegistered(name);
                         } else if (firstTry) {
                             requestName(kBusName + QStringLiteral(".instance%1").arg(QCoreApplication::applicationPid()),
                                         false);
                         }
                     });
}

void MprisControls::changed() {
    // Does nothing before the join or after withdraw.
    if (object_ && commands_) object_->publishChanges();
}

void MprisControls::withdraw() {
    // Cleared first so that changed() and a pending join timer stop at once.
    commands_ = nullptr;
    if (!bus_) return;
    // The object leaves the bus before object_ is freed, so no call can reach a destroyed object.
    bus_->unregisterObject(kPath);
    if (signalled_)
        for (const auto& [iface, member] : SignalledCalls::methods())
            bus_->disconnect(QString(), kPath, iface, member, signalled_.get(), SLOT(received(QDBusMessage)));
    signalled_.reset();
    // Only a name that was actually granted is released.
    if (!busName_.isEmpty()) bus_->unregisterService(busName_);
    busName_.clear();
    object_.reset();
    bus_.reset();
}

}  // namespace yy::qt

#include "mpris_controls.moc"
