#include "backends/win32/win32_power.h"

namespace yy::win32 {

bool Win32Power::switchOff() {
    // Without the privilege the request below fails; it is still made, so
    // a system that grants shutdown to everyone switches off anyway.
    HANDLE token = nullptr;
    if (fn_.openProcessToken(::GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) {
        TOKEN_PRIVILEGES privileges{};
        privileges.PrivilegeCount = 1;
        privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
        if (fn_.lookupPrivilegeValue(nullptr, SE_SHUTDOWN_NAME, &privileges.Privileges[0].Luid))
            fn_.adjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr);
        fn_.closeHandle(token);
    }
    return fn_.exitWindows(EWX_SHUTDOWN | EWX_POWEROFF, SHTDN_REASON_MAJOR_OTHER | SHTDN_REASON_FLAG_PLANNED) != 0;
}

}  // namespace yy::win32
