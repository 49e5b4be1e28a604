#include "backends/win32/win32_services.h"

#include <windows.h>

namespace yy::win32 {

int Win32Screen::primaryWidth() const { return ::GetSystemMetrics(SM_CXSCREEN); }
int Win32Screen::primaryHeight() const { return ::GetSystemMetrics(SM_CYSCREEN); }

Point Win32Screen::pointer() const {
    POINT p{};
    ::GetCursorPos(&p);
    return {int(p.x), int(p.y)};
}

LocalTime Win32Clock::now() const {
    SYSTEMTIME t;
    ::GetLocalTime(&t);
    return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
}

void Win32Clock::showPainted() {
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) ::DispatchMessageA(&msg);
}

void Win32Clock::sleep(int ms) { ::MsgWaitForMultipleObjectsEx(0, nullptr, DWORD(ms), QS_PAINT, 0); }

std::int32_t Win32Random::draw(std::int32_t maxInclusive) {
    if (maxInclusive <= 0) return 0;
    return std::uniform_int_distribution<std::int32_t>(0, maxInclusive)(engine_);
}

bool Win32Files::exists(const std::filesystem::path& path) const {
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool Win32Files::createDirectory(const std::filesystem::path& path) {
    return ::CreateDirectoryW(path.c_str(), nullptr) != 0;
}

}  // namespace yy::win32
