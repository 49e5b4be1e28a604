#pragma once
// Timer: a precise QTimer on the user-interface thread (10 ms ticks stay
// 10 ms where the machine allows).
#include <QTimer>

#include "platform/components.h"

namespace yy::qt {

class QtTimer final : public Timer {
public:
    explicit QtTimer(const ControlSpec& spec);
    const QTimer& qtimer() const { return timer_; }

protected:
    void startTicking(int ms) override { timer_.start(ms); }
    void stopTicking() override { timer_.stop(); }

private:
    QTimer timer_;
};

}  // namespace yy::qt
