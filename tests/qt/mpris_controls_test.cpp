// The media-player bus adapter on a private bus, against program commands
// that only record what they were asked: the names it takes, the properties
// it shows, the calls it turns into commands, and the change signals.
#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusReply>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QTest>

#include "backends/qt/mpris_controls.h"
#include "platform/encoding.h"
#include "tests/power/private_bus.h"
#include "tests/qt/qt_test_support.h"

namespace yy::qt {
namespace {

// The well-known name the first adapter is expected to own, the object path that every call goes
// to, and the player interface.
const QString kName = QStringLiteral("org.mpris.MediaPlayer2.youyou_music");
const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");

// Plays the program's side. status() hands out whatever the test put in now, each command appends
// its name to calls, and openUri records the URI and reports opens as its success.
class RecordingCommands final : public MediaCommands {
public:
    MediaStatus status() override { return now; }
    void play() override { calls << "play"; }
    void pause() override { calls << "pause"; }
    void playPause() override { calls << "playPause"; }
    void stop() override { calls << "stop"; }
    void next() override { calls << "next"; }
    void previous() override { calls << "previous"; }
    void setVolume(double v) override { calls << QStringLiteral("volume %1").arg(v); }
    void raise() override { calls << "raise"; }
    void quit() override { calls << "quit"; }
    bool openUri(const Text& uri) override {
        calls << QStringLiteral("open ") + QString::fromStdString(utf8FromText(uri));
        return opens;
    }

    MediaStatus now;
    bool opens = true;
    QStringList calls;
};

}  // namespace

// Collects PropertiesChanged signals of the player interface.
class ChangeListener : public QObject {
    Q_OBJECT
public:
    // Holds one map of changed properties per signal, in arrival order.
    QList<QVariantMap> changes;
public slots:
    // Signals for other interfaces are ignored, and the list of invalidated properties is not
    // kept.
    void propertiesChanged(const QString& iface, const QVariantMap& changed, const QStringList&) {
        if (iface == kPlayer) changes << changed;
    }
};

namespace {

// Keeps the event loop running in 5 ms steps until done() holds or limitMs passes. It then checks
// done() once more, so a condition met at the last moment still counts.
template <class Done>
bool pumpUntil(Done done, int limitMs = 10000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < limitMs) QTest::qWait(5);
    return done();
}

class Mpris : public ::testing::Test {
protected:
    // Sets the fixed status the adapter will read: playing, 1.5 s into a 5 s track, at a quarter
    // volume, with a non-ASCII title and path.
    void SetUp() override {
        test::testApp();
        // An empty address means the private bus did not start, and the fatal assertion stops the
        // test here.
        ASSERT_FALSE(bus_.address().isEmpty()) << bus_.error().toStdString();
        client_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(bus_.address(), QStringLiteral("client")));
        ASSERT_TRUE(client_->isConnected());
        commands.now.state = PlayState::Playing;
        commands.now.title = textFromUtf8("一.mp3");  // the program speaks GBK
        commands.now.path = textFromUtf8("/music/一.mp3");
        commands.now.lengthMs = 5000;
        commands.now.positionMs = 1500;
        commands.now.volume = 0.25;
        commands.now.hasRows = true;
    }
    void TearDown() override {
        // The adapters are destroyed before their connections are dropped. Then the client
        // connection and each numbered player connection below serial_ are disconnected by name.
        adapters_.clear();
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
        for (int i = 0; i < serial_; ++i) QDBusConnection::disconnectFromBus(QStringLiteral("player%1").arg(i));
    }

    // An adapter on the private bus, offered the recording commands; waits
    // until it holds a name.
    MprisControls& start() {
        // Each adapter gets a fresh connection name, so two adapters in one test hold separate
        // connections. The factory captures the address and the name by value, so it does not
        // depend on this stack frame.
        const QString connection = QStringLiteral("player%1").arg(serial_++);
        const QString address = bus_.address();
        auto adapter = std::make_unique<MprisControls>([address, connection]() -> std::optional<QDBusConnection> {
            return QDBusConnection::connectToBus(address, connection);
        });
        adapter->offer(commands);
        // The reference stays valid after the move, because adapters_ owns the object through the
        // pointer.
        MprisControls& a = *adapter;
        adapters_.push_back(std::move(adapter));
        // This check is non-fatal, so a timeout still returns the adapter.
        EXPECT_TRUE(pumpUntil([&] { return !a.busName().isEmpty(); }));
        return a;
    }

    // Builds a method call to the given service at kPath. The reply may be an error message, which
    // callers inspect themselves.
    QDBusMessage call(const QString& service, const QString& iface, const QString& method, const QVariantList& args = {}) {
        QDBusMessage m = QDBusMessage::createMethodCall(service, kPath, iface, method);
        m.setArguments(args);
        // The adapter answers on this thread: wait with the event loop running.
        QDBusPendingCall pending = client_->asyncCall(m, 10000);
        pumpUntil([&] { return pending.isFinished(); });
        return pending.reply();
    }
    QVariant property(const QString& iface, const QString& name) {
        // Properties.Get takes the interface and the property name. The value comes back wrapped
        // in a variant, which is unwrapped below.
        QDBusMessage r = call(kName, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"), {iface, name});
        EXPECT_EQ(r.type(), QDBusMessage::ReplyMessage) << r.errorMessage().toStdString();
        // An error reply has no first argument, so the result is then an empty QVariant.
        return r.arguments().value(0).value<QDBusVariant>().variant();
    }

    yy::test::PrivateBus bus_;
    std::unique_ptr<QDBusConnection> client_;
    RecordingCommands commands;
    std::vector<std::unique_ptr<MprisControls>> adapters_;
    // Counts the player connections that start() has opened, so TearDown knows which names to
    // drop.
    int serial_ = 0;
};

TEST_F(Mpris, ShowsThePlayerAndItsFile) {
    start();
    EXPECT_EQ(property(QStringLiteral("org.mpris.MediaPlayer2"), QStringLiteral("Identity")).toString(),
              QStringLiteral("柚柚音乐"));
    EXPECT_EQ(property(QStringLiteral("org.mpris.MediaPlayer2"), QStringLiteral("DesktopEntry")).toString(),
              QStringLiteral("youyou-music"));
    for (const char* can : {"CanQuit", "CanRaise"})
        EXPECT_TRUE(property(QStringLiteral("org.mpris.MediaPlayer2"), QString::fromLatin1(can)).toBool()) << can;
    EXPECT_EQ(property(QStringLiteral("org.mpris.MediaPlayer2"), QStringLiteral("SupportedUriSchemes")).toStringList(),
              QStringList{QStringLiteral("file")});
    // The types the menu entry offers to open, no more and no fewer.
    QFile entry(QStringLiteral(YY_DESKTOP_ENTRY));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    QStringList offered;
    for (const QByteArray& line : entry.readAll().split('\n'))
        if (line.startsWith("MimeType=")) offered = QString::fromUtf8(line.mid(9)).split(u';', Qt::SkipEmptyParts);
    // Keeps an empty list from matching an adapter that offers nothing.
    EXPECT_TRUE(offered.contains(QStringLiteral("audio/mpeg")));
    EXPECT_EQ(property(QStringLiteral("org.mpris.MediaPlayer2"), QStringLiteral("SupportedMimeTypes")).toStringList(),
              offered);
    EXPECT_EQ(property(kPlayer, QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Playing"));
    EXPECT_FALSE(property(kPlayer, QStringLiteral("CanSeek")).toBool());
    // MPRIS times are in microseconds, so 1500 ms becomes 1,500,000 and the 5000 ms length becomes
    // 5,000,000.
    EXPECT_EQ(property(kPlayer, QStringLiteral("Position")).toLongLong(), 1500000);
    EXPECT_DOUBLE_EQ(property(kPlayer, QStringLiteral("Volume")).toDouble(), 0.25);

    QVariantMap meta;
    // The map arrives as a marshalled argument and is unpacked into a QVariantMap.
    property(kPlayer, QStringLiteral("Metadata")).value<QDBusArgument>() >> meta;
    EXPECT_EQ(meta.value(QStringLiteral("xesam:title")).toString(), QStringLiteral("一.mp3"));
    // The non-ASCII character of the path appears percent-encoded in the file URL.
    EXPECT_EQ(meta.value(QStringLiteral("xesam:url")).toString(), QStringLiteral("file:///music/%E4%B8%80.mp3"));
    EXPECT_EQ(meta.value(QStringLiteral("mpris:length")).toLongLong(), 5000000);
    EXPECT_TRUE(meta.value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path().startsWith(u'/'));

    // Nothing played yet: no file, and the track is "no track".
    commands.now = {};
    property(kPlayer, QStringLiteral("Metadata")).value<QDBusArgument>() >> meta;
    EXPECT_EQ(meta.keys(), QStringList{QStringLiteral("mpris:trackid")});
    EXPECT_EQ(property(kPlayer, QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Stopped"));

    const QDBusMessage unknown = call(kName, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                                      {kPlayer, QStringLiteral("NoSuchThing")});
    // An unknown property name is answered with an error, not with an empty value.
    EXPECT_EQ(unknown.type(), QDBusMessage::ErrorMessage);
}

TEST_F(Mpris, CallsBecomeTheProgramsCommands) {
    start();
    // Each player method must be answered with a normal reply.
    for (const char* method : {"Play", "Pause", "PlayPause", "Stop", "Next", "Previous"})
        EXPECT_EQ(call(kName, kPlayer, QString::fromLatin1(method)).type(), QDBusMessage::ReplyMessage) << method;
    EXPECT_EQ(call(kName, QStringLiteral("org.mpris.MediaPlayer2"), QStringLiteral("Raise")).type(),
              QDBusMessage::ReplyMessage);
    // Seeking is not offered: the calls are answered and change nothing.
    EXPECT_EQ(call(kName, kPlayer, QStringLiteral("Seek"), {qlonglong(1000000)}).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(call(kName, kPlayer, QStringLiteral("SetPosition"),
                   {QVariant::fromValue(QDBusObjectPath(QStringLiteral("/t"))), qlonglong(0)})
                  .type(),
              QDBusMessage::ReplyMessage);
    // A local file opens as a start's argument would; anything else is an
    // error that says why.
    EXPECT_EQ(call(kName, kPlayer, QStringLiteral("OpenUri"), {QStringLiteral("file:///x.mp3")}).type(),
              QDBusMessage::ReplyMessage);
    const QDBusMessage web = call(kName, kPlayer, QStringLiteral("OpenUri"), {QStringLiteral("https://a/b.mp3")});
    EXPECT_EQ(web.errorName(), QStringLiteral("org.freedesktop.DBus.Error.NotSupported"));
    // A non-string argument is rejected before the commands are reached, as the final list shows.
    EXPECT_EQ(call(kName, kPlayer, QStringLiteral("OpenUri"), {42}).errorName(),
              QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));
    // With openUri failing, the command is still called, and its failure becomes the error below.
    commands.opens = false;
    const QDBusMessage missing = call(kName, kPlayer, QStringLiteral("OpenUri"), {QStringLiteral("file:///gone.mp3")});
    EXPECT_EQ(missing.errorName(), QStringLiteral("org.freedesktop.DBus.Error.FileNotFound"));

    const auto set = [&](const QString& name, const QVariant& value) {
        return call(kName, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"),
                    {kPlayer, name, QVariant::fromValue(QDBusVariant(value))});
    };
    // Volume is writable and becomes setVolume(0.75). A string value, and any write to the
    // read-only PlaybackStatus, are refused and record nothing.
    EXPECT_EQ(set(QStringLiteral("Volume"), 0.75).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(set(QStringLiteral("Volume"), QStringLiteral("loud")).type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(set(QStringLiteral("PlaybackStatus"), QStringLiteral("Paused")).type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(call(kName, QStringLiteral("org.mpris.MediaPlayer2"), QStringLiteral("Quit")).type(),
              QDBusMessage::ReplyMessage);

    // Checks the exact order of recorded commands. Seek, SetPosition, the rejected OpenUri calls
    // and the refused Sets are absent.
    EXPECT_EQ(commands.calls, (QStringList{"play", "pause", "playPause", "stop", "next", "previous", "raise",
                                           "open file:///x.mp3", "open file:///gone.mp3", "volume 0.75", "quit"}));
}

// A call that expects no reply, and what dbus-send sends without
// --print-reply (a signal to the player shaped like the call), act as the
// call does; a signal of another shape does nothing.
TEST_F(Mpris, CallsWithoutAReplyAct) {
    start();
    // Waits up to 5 s until at least count commands have been recorded.
    const auto waitFor = [&](int count) { return pumpUntil([&] { return commands.calls.size() >= count; }, 5000); };
    // send() marks a call as expecting no reply.
    ASSERT_TRUE(client_->send(QDBusMessage::createMethodCall(kName, kPath, kPlayer, QStringLiteral("PlayPause"))));
    ASSERT_TRUE(waitFor(1));

    // Sends signals named after a player method and a root method, addressed to the adapter's name
    // at the player path.
    for (const auto& [iface, member] : {std::pair{kPlayer, QStringLiteral("Next")},
                                        std::pair{QStringLiteral("org.mpris.MediaPlayer2"), QStringLiteral("Quit")}})
        ASSERT_TRUE(client_->send(QDBusMessage::createTargetedSignal(kName, kPath, iface, member)));
    QDBusMessage open = QDBusMessage::createTargetedSignal(kName, kPath, kPlayer, QStringLiteral("OpenUri"));
    open << QStringLiteral("file:///y.mp3");
    ASSERT_TRUE(client_->send(open));
    // Sends the same kind of signal to another object path, which must not act.
    ASSERT_TRUE(client_->send(QDBusMessage::createTargetedSignal(kName, QStringLiteral("/elsewhere"), kPlayer,
                                                                 QStringLiteral("Play"))));
    ASSERT_TRUE(waitFor(4));
    // The extra 100 ms gives a stray command from the wrong-path signal time to appear before the
    // exact comparison.
    QTest::qWait(100);
    EXPECT_EQ(commands.calls, (QStringList{"playPause", "next", "quit", "open file:///y.mp3"}));
}

TEST_F(Mpris, SignalsWhatChangedAndOnlyThat) {
    MprisControls& adapter = start();
    ChangeListener listener;
    // An empty service matches this signal from any sender on the client connection.
    ASSERT_TRUE(client_->connect(QString(), kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                 QStringLiteral("PropertiesChanged"), &listener,
                                 SLOT(propertiesChanged(QString, QVariantMap, QStringList))));

    adapter.changed();  // nothing differs
    // A change of position alone produces no signal.
    commands.now.positionMs = 2500;
    adapter.changed();  // the position is read, never signalled
    commands.now.state = PlayState::Paused;
    // A change of state alone gives a signal that carries only PlaybackStatus.
    adapter.changed();
    commands.now.volume = 0.5;
    commands.now.title = "two.wav";
    commands.now.path = "/music/two.wav";
    // Three fields change at once but form one signal. Title and path both feed Metadata, so the
    // keys are Metadata and Volume, in the sorted order QVariantMap keeps.
    adapter.changed();
    ASSERT_TRUE(pumpUntil([&] { return listener.changes.size() >= 2; }));
    // The pause lets any third signal arrive before the count is checked.
    QTest::qWait(50);
    ASSERT_EQ(listener.changes.size(), 2);
    EXPECT_EQ(listener.changes[0].keys(), QStringList{QStringLiteral("PlaybackStatus")});
    EXPECT_EQ(listener.changes[0].value(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Paused"));
    EXPECT_EQ(listener.changes[1].keys(), (QStringList{QStringLiteral("Metadata"), QStringLiteral("Volume")}));
    QVariantMap meta;
    listener.changes[1].value(QStringLiteral("Metadata")).value<QDBusArgument>() >> meta;
    EXPECT_EQ(meta.value(QStringLiteral("xesam:title")).toString(), QStringLiteral("two.wav"));
}

TEST_F(Mpris, ASecondCopyTakesANameOfItsOwnAndAWithdrawnOneLeaves) {
    MprisControls& first = start();
    MprisControls& second = start();
    EXPECT_EQ(first.busName(), kName);
    // The second adapter cannot own kName, so it takes the name with a suffix holding the process
    // id. Both adapters run in this process, so the same pid is expected.
    EXPECT_EQ(second.busName(), kName + QStringLiteral(".instance%1").arg(QCoreApplication::applicationPid()));
    EXPECT_EQ(call(second.busName(), kPlayer, QStringLiteral("Next")).type(), QDBusMessage::ReplyMessage);
    // The call to the second name reaches the shared recording commands.
    EXPECT_EQ(commands.calls, QStringList{"next"});

    first.withdraw();
    // After withdraw() the first name is released, and the second adapter does not hold it.
    const QDBusReply<bool> owned = client_->interface()->isServiceRegistered(kName);
    EXPECT_FALSE(owned.value());
}

TEST_F(Mpris, StaysIdleWithoutASessionBus) {
    // Saves both variables so they can be put back afterwards.
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    // Together with the unset address, this leaves no session bus to be found, as the next check
    // requires.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(bus_.dir() + QStringLiteral("/none")));
    EXPECT_FALSE(MprisControls::sessionBus().has_value());
    {
        // Built with the default bus factory, inside a block so that it is destroyed before the
        // environment is restored.
        MprisControls adapter;  // the default: the session bus
        adapter.offer(commands);
        QTest::qWait(20);
        adapter.changed();
        // Neither offer() nor changed() makes it take a name.
        EXPECT_TRUE(adapter.busName().isEmpty());
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    qputenv("XDG_RUNTIME_DIR", runtime);
    // qgetenv cannot tell an unset variable from an empty one, so a variable that was empty or
    // unset before ends up unset.
    if (address.isEmpty()) qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    if (runtime.isEmpty()) qunsetenv("XDG_RUNTIME_DIR");
    // No command ran while the adapter had no bus.
    EXPECT_TRUE(commands.calls.isEmpty());
}

}  // namespace
}  // namespace yy::qt

#include "mpris_controls_test.moc"
