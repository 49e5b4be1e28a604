#include "backends/qt/logind_power.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QtDebug>

namespace yy {

namespace {
const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kInterface = QStringLiteral("org.freedesktop.login1.Manager");
}  // namespace

LogindPower::LogindPower(std::chrono::milliseconds answerWait) : answerWait_(answerWait) {}

bool LogindPower::switchOff() {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        qWarning("switch-off: no system bus: %s", qPrintable(bus.lastError().message()));
        return false;
    }

    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                       QStringLiteral("PowerOff"));
    // Interactive: polkit may ask the user to authenticate. Not forced: the
    // login manager lets inhibitors and the session's programs have their say.
    call << true;
    call.setInteractiveAuthorizationAllowed(true);

    // Blocks for at most answerWait_ without running the event loop, so no
    // other handler of this thread runs in between.
    const QDBusMessage reply = bus.call(call, QDBus::Block, int(answerWait_.count()));
    if (reply.type() == QDBusMessage::ReplyMessage)
        return true;
    if (reply.type() == QDBusMessage::ErrorMessage &&
        reply.errorName() == QDBusError::errorString(QDBusError::NoReply)) {
        // Delivered, but the login manager has not answered yet: it is
        // waiting for the user to authenticate. The request stands.
        qInfo("switch-off: request sent, awaiting authentication");
        return true;
    }
    qWarning("switch-off refused: %s: %s", qPrintable(reply.errorName()),
             qPrintable(reply.errorMessage()));
    return false;
}

}  // namespace yy
