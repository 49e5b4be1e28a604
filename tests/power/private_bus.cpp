/*
 * Runs dbus-daemon as a child process on a socket inside its own temporary directory. The
 * constructor writes a configuration, starts the daemon with --nofork and --print-address, and
 * reads the address the daemon prints from standard output. address_ is set only after every step
 * succeeds; any failure leaves it empty and puts the reason in error_. The destructor kills a
 * daemon that is still running and waits for it.
 */
#include "tests/power/private_bus.h"

#include <signal.h>
#include <sys/prctl.h>

#include <QFile>

namespace yy::test {

namespace {

// A session-type bus: no service directories, so nothing is ever activated.
QByteArray configFor(const QString& socketPath) {
    // The policy lets any connection send anywhere, eavesdrop and own any name, which is what lets
    // the fake take org.freedesktop.login1.
    return QByteArrayLiteral(
               "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig>\n"
               "  <type>session</type>\n"
               "  <listen>unix:path=") +
           socketPath.toUtf8() +
           QByteArrayLiteral(
               "</listen>\n"
               "  <auth>EXTERNAL</auth>\n"
               "  <policy context=\"default\">\n"
               "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
               "    <allow eavesdrop=\"true\"/>\n"
               "    <allow own=\"*\"/>\n"
               "  </policy>\n"
               "</busconfig>\n");
}

}  // namespace

PrivateBus::PrivateBus() {
    if (!dir_.isValid()) {
        error_ = QStringLiteral("no temporary directory");
        return;
    }
    socketPath_ = dir_.filePath(QStringLiteral("bus"));
    const QString configPath = dir_.filePath(QStringLiteral("bus.conf"));
    QFile config(configPath);
    if (!config.open(QIODevice::WriteOnly) || config.write(configFor(socketPath_)) < 0) {
        error_ = QStringLiteral("cannot write ") + configPath;
        return;
    }
    config.close();

    daemon_.setProgram(QStringLiteral("dbus-daemon"));
    daemon_.setArguments({QStringLiteral("--config-file=") + configPath,
                          QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    daemon_.setProcessChannelMode(QProcess::SeparateChannels);
    // Runs in the child before exec: the kernel sends the daemon SIGKILL if the test process dies,
    // so no daemon outlives a crashed test.
    daemon_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    daemon_.start();
    if (!daemon_.waitForStarted(10000)) {
        error_ = QStringLiteral("dbus-daemon did not start: ") + daemon_.errorString();
        return;
    }
    // The daemon prints its address once it listens.
    while (!daemon_.canReadLine() && daemon_.waitForReadyRead(10000)) {
    }
    // If the read loop above ended on a timeout, this line is empty and the check below fails.
    const QString printed = QString::fromUtf8(daemon_.readLine()).trimmed();
    // A prefix check, because the daemon appends more to the printed address, such as the bus's
    // guid after a comma.
    if (!printed.startsWith(QStringLiteral("unix:path=") + socketPath_)) {
        error_ = QStringLiteral("dbus-daemon is not listening where asked: ") + printed +
                 QString::fromUtf8(daemon_.readAllStandardError());
        return;
    }
    // Set last, so an empty address() means some earlier step failed.
    address_ = QStringLiteral("unix:path=") + socketPath_;
}

// kill() rather than a polite stop; waitForFinished reaps the child so no zombie is left.
PrivateBus::~PrivateBus() {
    if (daemon_.state() != QProcess::NotRunning) {
        daemon_.kill();
        daemon_.waitForFinished(10000);
    }
}

}  // namespace yy::test
