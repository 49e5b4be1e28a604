// Runs LogindPower::switchOff once in a process of its own, so that each
// case gets a fresh system-bus connection. Usage:
//   switch_off_probe <private socket path> [answer wait in ms]
// It refuses to run unless DBUS_SYSTEM_BUS_ADDRESS names exactly that
// socket: the real system bus must never be reached from here.
// Exit code: 0 switchOff returned true, 1 false, 2 refused to run.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <QCoreApplication>

#include "backends/qt/logind_power.h"

int main(int argc, char** argv) {
    if (argc < 2 || argv[1][0] != '/') {
        std::fprintf(stderr, "usage: switch_off_probe <private socket path> [wait ms]\n");
        return 2;
    }
    const char* systemBus = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
    if (systemBus == nullptr || std::string(systemBus) != std::string("unix:path=") + argv[1]) {
        std::fprintf(stderr, "refusing: DBUS_SYSTEM_BUS_ADDRESS is not the private socket\n");
        return 2;
    }
    const auto wait = argc > 2 ? std::chrono::milliseconds(std::atoi(argv[2]))
                               : yy::LogindPower::kAnswerWait;

    QCoreApplication app(argc, argv);
    yy::LogindPower power(wait);
    const bool sent = power.switchOff();
    std::printf("switchOff: %s\n", sent ? "true" : "false");
    return sent ? 0 : 1;
}
