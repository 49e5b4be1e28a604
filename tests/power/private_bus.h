#pragma once
// A message bus of the test's own: dbus-daemon with a generated
// configuration, listening on a unix socket in a temporary directory,
// allowing everything and starting no services. Killed when the object goes,
// and by the kernel if the test process dies first.
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace yy::test {

class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // Empty when the daemon could not be started (error() says why).
    QString address() const { return address_; }
    QString socketPath() const { return socketPath_; }
    QString dir() const { return dir_.path(); }
    QString error() const { return error_; }

private:
    QTemporaryDir dir_;
    QProcess daemon_;
    QString socketPath_;
    QString address_;
    QString error_;
};

}  // namespace yy::test
