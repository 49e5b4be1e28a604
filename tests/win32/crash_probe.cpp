// A program for the crash log's test under Wine: it installs the Windows
// program's crash log, says what it is about to do (which proves it ran),
// then crashes in the way its argument names:
//   access     writes to address 0x10
//   divide     divides an integer by zero
//   abort      calls abort()
//   exception  throws an exception nobody catches
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "backends/win32/crash_log.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    yy::win32::installCrashLog();
    const char* kind = argv[1];
    std::printf("crash probe: %s\n", kind);
    std::fflush(stdout);
    volatile std::uintptr_t address = 0x10;
    volatile int dividend = 7, zero = 0;
    if (std::strcmp(kind, "access") == 0) *reinterpret_cast<volatile int*>(address) = 1;
    if (std::strcmp(kind, "divide") == 0) std::printf("%d\n", dividend / zero);
    if (std::strcmp(kind, "abort") == 0) std::abort();
    if (std::strcmp(kind, "exception") == 0) throw std::runtime_error("the playlist went away");
    std::printf("crash probe: still running\n");
    return 1;
}
