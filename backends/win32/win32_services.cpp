/*
 * Implements the screen, clock, random and file services directly on Win32 calls. Each method is a
 * stand-alone query or action; the only state kept is the random engine each Win32Random owns.
 * File names cross between Text and wide strings through wideFromText and textFromWide, and every
 * file-system call here uses the W functions.
 */
#include "backends/win32/win32_services.h"

#include <windows.h>

#include <string>

#include "backends/win32/win32_text.h"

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
    // A zero or negative bound gives 0 without touching the engine, so the distribution is never
    // built with its top below its bottom.
    if (maxInclusive <= 0) return 0;
    // Both ends are included: draw(2) gives 0, 1 or 2 with equal chance.
    return std::uniform_int_distribution<std::int32_t>(0, maxInclusive)(engine_);
}

bool Win32Files::exists(const std::filesystem::path& path) const {
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool Win32Files::createDirectory(const std::filesystem::path& path) {
    return ::CreateDirectoryW(path.c_str(), nullptr) != 0;
}

Files::Kind Win32Files::kindOf(const Text& path) const {
    const std::wstring name = wideFromText(path);
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return Kind::Other;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return Kind::Folder;
    // Readable, and a file on a disk (not a device such as CON).
    HANDLE file = ::CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // A file that exists but cannot be opened for reading counts as Other.
    if (file == INVALID_HANDLE_VALUE) return Kind::Other;
    const bool onDisk = ::GetFileType(file) == FILE_TYPE_DISK;
    ::CloseHandle(file);
    return onDisk ? Kind::File : Kind::Other;
}

std::vector<Text> Win32Files::namesIn(const Text& folder) const {
    std::vector<Text> names;
    WIN32_FIND_DATAW found;
    // The pattern folder\* lists every entry; a missing or unreadable folder gives an empty list,
    // just as an empty folder does.
    HANDLE search = ::FindFirstFileW((wideFromText(folder) + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        Text kept = textFromWide(name);
        // A name that does not survive the round trip through Text is replaced by its 8.3
        // alternate name, when the system gives one; otherwise the lossy conversion is kept.
        if (wideFromText(kept) != name && found.cAlternateFileName[0]) kept = textFromWide(found.cAlternateFileName);
        names.push_back(std::move(kept));
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return names;
}

Text Win32Files::folderIdentity(const Text& folder) const {
    HANDLE handle = ::CreateFileW(wideFromText(folder).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return {};
    BY_HANDLE_FILE_INFORMATION info;
    const bool known = ::GetFileInformationByHandle(handle, &info);
    ::CloseHandle(handle);
    if (!known) return {};
    // Volume serial and file index together name the folder whatever path reached it, in the form
    // serial:high:low; an empty Text means it could not be opened or queried.
    return std::to_string(info.dwVolumeSerialNumber) + ":" + std::to_string(info.nFileIndexHigh) + ":" +
           std::to_string(info.nFileIndexLow);
}

}  // namespace yy::win32
