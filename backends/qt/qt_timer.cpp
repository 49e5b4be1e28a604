/*
 * Each timeout of a precise QTimer calls fireTick; the header's overrides start and stop it.
 */
#include "backends/qt/qt_timer.h"

namespace yy::qt {

QtTimer::QtTimer(const ControlSpec& spec) : Timer(spec) {
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { fireTick(); });
}

}  // namespace yy::qt
