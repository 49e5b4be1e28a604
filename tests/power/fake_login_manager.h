#pragma once
// A stand-in for the login manager on a private bus: owns
// org.freedesktop.login1, records every call to /org/freedesktop/login1 and
// answers as told. It never does anything else.
#include <condition_variable>
#include <mutex>
#include <vector>

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QString>
#include <QVariantList>

namespace yy::test {

struct RecordedCall {
    QString interface;
    QString member;
    QString signature;
    QVariantList arguments;
    bool interactiveAuthorization = false;
};

class FakeLoginManager : public QDBusVirtualObject {
public:
    enum class Answer { Accept, AccessDenied, Never };

    explicit FakeLoginManager(Answer answer) : answer_(answer) {}
    ~FakeLoginManager() override;

    // Connects to the bus at `address` and takes the login manager's name.
    // False (with error()) on any failure.
    bool start(const QString& address);
    QString error() const { return error_; }

    std::vector<RecordedCall> calls() const;

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    Answer answer_;
    QString connectionName_;
    QString error_;
    mutable std::mutex mutex_;
    std::vector<RecordedCall> calls_;
};

}  // namespace yy::test
