#pragma once
// Switching the computer off: the process takes the shutdown privilege
// (OpenProcessToken, LookupPrivilegeValueA, AdjustTokenPrivileges), then
// asks for a power-off (ExitWindowsEx with EWX_POWEROFF and reason 0: not
// forced, so the applications may still refuse). Where the privilege cannot
// be had, nothing further happens. The calls go through a table so tests
// can stand in for them; no test ever reaches the real ones.
#include <windows.h>

#include "platform/services.h"

namespace yy::win32 {

struct PowerFunctions {
    BOOL(WINAPI* openProcessToken)(HANDLE, DWORD, PHANDLE) = ::OpenProcessToken;
    BOOL(WINAPI* lookupPrivilegeValue)(LPCSTR, LPCSTR, PLUID) = ::LookupPrivilegeValueA;
    BOOL(WINAPI* adjustTokenPrivileges)(HANDLE, BOOL, PTOKEN_PRIVILEGES, DWORD, PTOKEN_PRIVILEGES, PDWORD) =
        ::AdjustTokenPrivileges;
    // What the adjustment left: it succeeds even where the privilege is not
    // held, and says so here (ERROR_NOT_ALL_ASSIGNED).
    DWORD(WINAPI* getLastError)() = ::GetLastError;
    BOOL(WINAPI* exitWindows)(UINT, DWORD) = ::ExitWindowsEx;
    BOOL(WINAPI* closeHandle)(HANDLE) = ::CloseHandle;
};

class Win32Power final : public Power {
public:
    explicit Win32Power(PowerFunctions functions = {}) : fn_(functions) {}
    bool switchOff() override;

private:
    PowerFunctions fn_;
};

}  // namespace yy::win32
