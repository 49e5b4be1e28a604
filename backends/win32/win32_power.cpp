/*
 * Takes the shutdown privilege into the process token through the PowerFunctions table, closes the
 * token, and asks for a power-off only when the privilege was granted.
 */
#include "backends/win32/win32_power.h"

namespace yy::win32 {

bool Win32Power::switchOff() {
    HANDLE token = nullptr;
    if (!fn_.openProcessToken(::GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) return false;
    TOKEN_PRIVILEGES privileges{};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    const bool granted = fn_.lookupPrivilegeValue(nullptr, SE_SHUTDOWN_NAME, &privileges.Privileges[0].Luid) &&
                         fn_.adjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr) &&
                         fn_.getLastError() == ERROR_SUCCESS;
    // Reached whether the lookup or adjustment failed or not, so the token is closed before any
    // power-off request.
    fn_.closeHandle(token);
    return granted && fn_.exitWindows(EWX_POWEROFF, 0) != 0;
}

}  // namespace yy::win32
