// The switch-off request, tested only against a fake login manager on a
// private bus. The code under test runs in switch_off_probe, a process of
// its own whose environment points the system bus (and the session bus) at
// the test's private socket; PATH starts with stand-ins for the usual
// power commands, which only leave a mark, so a fallback to a command would
// show without doing anything.
#include <optional>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTimer>

#include "tests/power/fake_login_manager.h"
#include "tests/power/private_bus.h"

namespace yy::test {
namespace {

using Answer = FakeLoginManager::Answer;

// Answers from the fake or the bus come at once; this only keeps a slow,
// loaded machine from turning them into "no answer yet".
constexpr int kGenerousWaitMs = 20000;

struct ProbeOutcome {
    bool finished = false;
    int exitCode = -1;
    QString output;
};

class SwitchOffTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (QCoreApplication::instance() == nullptr) {
            static int argc = 1;
            static char name[] = "logind_power_test";
            static char* argv[] = {name, nullptr};
            new QCoreApplication(argc, argv);  // lives as long as the process
        }
    }

    void SetUp() override {
        ASSERT_TRUE(commandDir_.isValid());
        marker_ = commandDir_.filePath(QStringLiteral("ran"));
        for (const char* name : {"poweroff", "shutdown", "halt", "reboot", "systemctl", "loginctl",
                                 "init", "telinit", "busctl", "dbus-send", "gdbus"}) {
            const QString path = commandDir_.filePath(QString::fromLatin1(name));
            QFile script(path);
            ASSERT_TRUE(script.open(QIODevice::WriteOnly));
            script.write("#!/bin/sh\necho \"$0 $*\" >> '" + marker_.toUtf8() + "'\nexit 1\n");
            script.close();
            ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
    }

    bool commandRan() const { return QFile::exists(marker_); }

    // Runs switchOff in the probe with both bus addresses pointing at
    // `socketPath`, which must lie in `ownDir`, a directory this test made.
    ProbeOutcome switchOffVia(const QString& socketPath, const QString& ownDir,
                              std::optional<int> waitMs = kGenerousWaitMs) {
        ProbeOutcome outcome;
        const QString address = QStringLiteral("unix:path=") + socketPath;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DBUS_SYSTEM_BUS_ADDRESS", "DBUS_SESSION_BUS_ADDRESS",
                                 "DBUS_STARTER_ADDRESS", "DBUS_STARTER_BUS_TYPE"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), address);
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
        env.insert(QStringLiteral("PATH"),
                   commandDir_.path() + QLatin1Char(':') + env.value(QStringLiteral("PATH")));

        // Never reach the real system bus.
        const QString systemBus = env.value(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"));
        if (ownDir.isEmpty() || !socketPath.startsWith(ownDir + QLatin1Char('/')) ||
            systemBus != address) {
            ADD_FAILURE() << "system bus address is not the test's own socket: "
                          << systemBus.toStdString();
            return outcome;
        }

        QProcess probe;
        probe.setProcessEnvironment(env);
        probe.setProcessChannelMode(QProcess::MergedChannels);
        QStringList args{socketPath};
        if (waitMs)
            args << QString::number(*waitMs);
        // The fake answers from this process, so keep its events running
        // while the probe waits for an answer.
        QEventLoop loop;
        QObject::connect(&probe, &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        probe.start(QStringLiteral(YY_SWITCH_OFF_PROBE), args);
        if (!probe.waitForStarted(10000)) {
            ADD_FAILURE() << "probe did not start: " << probe.errorString().toStdString();
            return outcome;
        }
        loop.exec();
        if (probe.state() != QProcess::NotRunning) {
            probe.kill();
            probe.waitForFinished(10000);
            ADD_FAILURE() << "probe hung";
            return outcome;
        }
        outcome.finished = probe.exitStatus() == QProcess::NormalExit;
        outcome.exitCode = probe.exitCode();
        outcome.output = QString::fromUtf8(probe.readAll());
        return outcome;
    }

    ProbeOutcome switchOffVia(const PrivateBus& bus, std::optional<int> waitMs = kGenerousWaitMs) {
        return switchOffVia(bus.socketPath(), bus.dir(), waitMs);
    }

    QTemporaryDir commandDir_;
    QString marker_;
};

TEST_F(SwitchOffTest, AsksTheLoginManagerOnceToPowerOffInteractively) {
    PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << bus.error().toStdString();
    FakeLoginManager fake(Answer::Accept);
    ASSERT_TRUE(fake.start(bus.address())) << fake.error().toStdString();

    const ProbeOutcome outcome = switchOffVia(bus);

    ASSERT_TRUE(outcome.finished) << outcome.output.toStdString();
    EXPECT_EQ(outcome.exitCode, 0) << outcome.output.toStdString();
    const std::vector<RecordedCall> calls = fake.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].interface, QStringLiteral("org.freedesktop.login1.Manager"));
    EXPECT_EQ(calls[0].member, QStringLiteral("PowerOff"));
    EXPECT_EQ(calls[0].signature, QStringLiteral("b"));
    ASSERT_EQ(calls[0].arguments.size(), 1);
    EXPECT_TRUE(calls[0].arguments[0].toBool());  // interactive
    EXPECT_TRUE(calls[0].interactiveAuthorization);
    EXPECT_FALSE(commandRan());
}

// The login manager is waiting for the user to authenticate: the request
// has been made, and switchOff returns without waiting for the password.
TEST_F(SwitchOffTest, RequestAwaitingAuthenticationCountsAsMade) {
    PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << bus.error().toStdString();
    FakeLoginManager fake(Answer::Never);
    ASSERT_TRUE(fake.start(bus.address())) << fake.error().toStdString();

    const ProbeOutcome outcome = switchOffVia(bus, 200);

    ASSERT_TRUE(outcome.finished) << outcome.output.toStdString();
    EXPECT_EQ(outcome.exitCode, 0) << outcome.output.toStdString();
    const std::vector<RecordedCall> calls = fake.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].member, QStringLiteral("PowerOff"));
    EXPECT_FALSE(commandRan());
}

// Every way the request can fail: false, and nothing else is tried (no
// second call, no command).
TEST_F(SwitchOffTest, FailedRequestReturnsFalseAndTriesNothingElse) {
    struct Case {
        const char* name;
        bool busRuns;
        std::optional<Answer> loginManager;
        std::size_t callsSeen;
    };
    const Case cases[] = {
        {"no login manager on the bus", true, std::nullopt, 0},
        {"login manager denies access", true, Answer::AccessDenied, 1},
        {"no bus at all", false, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(marker_);
        ProbeOutcome outcome;
        std::vector<RecordedCall> calls;
        if (c.busRuns) {
            PrivateBus bus;
            ASSERT_FALSE(bus.address().isEmpty()) << bus.error().toStdString();
            std::optional<FakeLoginManager> fake;
            if (c.loginManager) {
                fake.emplace(*c.loginManager);
                ASSERT_TRUE(fake->start(bus.address())) << fake->error().toStdString();
            }
            outcome = switchOffVia(bus);
            if (fake)
                calls = fake->calls();
        } else {
            QTemporaryDir nowhere;
            ASSERT_TRUE(nowhere.isValid());
            outcome = switchOffVia(nowhere.filePath(QStringLiteral("no-bus-here")), nowhere.path());
        }
        ASSERT_TRUE(outcome.finished) << outcome.output.toStdString();
        EXPECT_EQ(outcome.exitCode, 1) << outcome.output.toStdString();
        EXPECT_EQ(calls.size(), c.callsSeen);
        for (const RecordedCall& call : calls)
            EXPECT_EQ(call.member, QStringLiteral("PowerOff"));
        EXPECT_FALSE(commandRan());
    }
}

}  // namespace
}  // namespace yy::test
