#pragma once
// Switching the computer off through the login manager (systemd-logind or
// elogind) on the D-Bus system bus.
#include <chrono>

#include "platform/services.h"

namespace yy {

class LogindPower : public Power {
public:
    // How long switchOff waits for the login manager's first answer. Most
    // answers (done, refused, no such service) come within milliseconds;
    // only a password prompt keeps the login manager from answering, and
    // the request then stands while the user types.
    static constexpr std::chrono::milliseconds kAnswerWait{1000};

    explicit LogindPower(std::chrono::milliseconds answerWait = kAnswerWait);

    // Sends org.freedesktop.login1.Manager.PowerOff(interactive = true) on
    // the system bus (DBUS_SYSTEM_BUS_ADDRESS when set). True when the
    // login manager accepted the request or is still asking the user to
    // authenticate; false when there is no system bus, no login manager,
    // or it answered with an error. Nothing else is ever tried: no other
    // method, no command.
    bool switchOff() override;

private:
    std::chrono::milliseconds answerWait_;
};

}  // namespace yy
