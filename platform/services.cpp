/*
 * Gives Clock's wait its shared loop over the backend's paint and sleep hooks.
 */
#include "platform/services.h"

#include <chrono>

namespace yy {

std::int64_t Clock::steadyMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void Clock::wait(int ms) {
    if (ms <= 0) return;
    const std::int64_t end = steadyMs() + ms;
    for (;;) {
        showPainted();
        // Rechecked after each paint, since sleep may return early.
        const std::int64_t left = end - steadyMs();
        if (left <= 0) return;
        sleep(int(left));
    }
}

}  // namespace yy
