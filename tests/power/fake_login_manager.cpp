/*
 * Stands in for the login manager on a test bus: start() opens a connection with its own name,
 * serves every message to /org/freedesktop/login1 through handleMessage, then takes the well-known
 * name. Each message is recorded under mutex_ before it is answered as answer_ says, and calls()
 * copies the record out under the same lock. The destructor unregisters the path and drops the
 * connection whenever start() has set a name, even one whose start() failed.
 */
#include "tests/power/fake_login_manager.h"

#include <atomic>

#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>

namespace yy::test {

namespace {
// Gives each fake its own connection name, so two fakes in one process never share a
// QDBusConnection.
std::atomic<int> connectionCount{0};
}

FakeLoginManager::~FakeLoginManager() {
    if (!connectionName_.isEmpty()) {
        QDBusConnection bus(connectionName_);
        bus.unregisterObject(QStringLiteral("/org/freedesktop/login1"));
        QDBusConnection::disconnectFromBus(connectionName_);
    }
}

bool FakeLoginManager::start(const QString& address) {
    // The first start() in a process gets "yy-fake-login1-1", the next "yy-fake-login1-2".
    connectionName_ = QStringLiteral("yy-fake-login1-%1").arg(++connectionCount);
    QDBusConnection bus = QDBusConnection::connectToBus(address, connectionName_);
    if (!bus.isConnected()) {
        error_ = QStringLiteral("fake cannot connect: ") + bus.lastError().message();
        return false;
    }
    // The object is registered before the name is taken, so no caller can reach the name while the
    // path still has no handler.
    if (!bus.registerVirtualObject(QStringLiteral("/org/freedesktop/login1"), this)) {
        error_ = QStringLiteral("fake cannot register its object");
        return false;
    }
    if (!bus.registerService(QStringLiteral("org.freedesktop.login1"))) {
        error_ = QStringLiteral("fake cannot own the name: ") + bus.lastError().message();
        return false;
    }
    return true;
}

std::vector<RecordedCall> FakeLoginManager::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

QString FakeLoginManager::introspect(const QString&) const { return {}; }

// Returning true marks every message as handled, whatever its interface or member.
bool FakeLoginManager::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    {
        std::lock_guard lock(mutex_);
        calls_.push_back({message.interface(), message.member(), message.signature(),
                          message.arguments(), message.isInteractiveAuthorizationAllowed()});
    }
    switch (answer_) {
    case Answer::Accept:
        connection.send(message.createReply());
        break;
    case Answer::AccessDenied:
        connection.send(message.createErrorReply(QDBusError::AccessDenied,
                                                 QStringLiteral("Access denied")));
        break;
    // No reply at all, so the caller waits until its own timeout.
    case Answer::Never:
        break;  // like a login manager waiting on a password prompt
    }
    return true;
}

}  // namespace yy::test
