#pragma once
// The program on the desktop's media-player bus (MPRIS 2): media keys and
// the desktop's player widget find it as org.mpris.MediaPlayer2.youyou_music
// (a second running copy, where one runs, adds ".instance<pid>"). A thin
// adapter: every call becomes one of the program's commands, whether the
// caller waits for the reply or not, and what the widget shows is read
// back from the program after every handled event.
//
// Connecting to the bus waits a moment after the window has been shown, so
// start-up does not wait for it. Without a session bus
// the adapter stays idle.
#include <QDBusConnection>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "platform/media_controls.h"

namespace yy::qt {

class MprisObject;
class SignalledCalls;

class MprisControls final : public MediaControls {
public:
    using Connect = std::function<std::optional<QDBusConnection>()>;
    // `connect` gives the bus to appear on; the default is the session bus
    // when there is one.
    explicit MprisControls(Connect connect = sessionBus);
    ~MprisControls() override;

    void offer(MediaCommands& commands) override;
    void changed() override;
    void withdraw() override;

    // The bus name taken (empty until the bus has answered).
    QString busName() const { return busName_; }
    // Called once the name has been taken (for tests).
    std::function<void(const QString&)> onRegistered;

    // The session bus from the environment; none when no address is set and
    // no bus socket is in the user's runtime folder (a bus is never started
    // for us).
    static std::optional<QDBusConnection> sessionBus();

private:
    void connectNow();
    void requestName(const QString& name, bool firstTry);

    Connect connect_;
    MediaCommands* commands_ = nullptr;
    std::optional<QDBusConnection> bus_;
    std::unique_ptr<MprisObject> object_;
    std::unique_ptr<SignalledCalls> signalled_;
    QString busName_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace yy::qt
