// The counting rename (see replace_count.h), for programs that rename on
// one thread. On POSIX the program's own
// definition of rename() takes the place of the C library's; on Windows the
// pointer through which the program calls MoveFileExW (its import) is the
// program's own, set to the counting function.
#include "tests/support/replace_count.h"

#include <filesystem>
#include <map>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <stdio.h>
#endif

namespace {

std::map<std::string, int>& counts() {
    static std::map<std::string, int> c;
    return c;
}

void counted(const std::filesystem::path& to) {
    const auto name = to.filename().u8string();
    ++counts()[std::string(name.begin(), name.end())];
}

}  // namespace

namespace yy::test {

int replacementsOf(const std::string& name) {
    const auto it = counts().find(name);
    return it == counts().end() ? 0 : it->second;
}

}  // namespace yy::test

#ifdef _WIN32

namespace {

BOOL WINAPI countedMoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags) {
    static const auto system = reinterpret_cast<decltype(&::MoveFileExW)>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleA("kernel32.dll"), "MoveFileExW")));
    const BOOL moved = system(from, to, flags);
    if (moved) counted(to);
    return moved;
}

}  // namespace

// The import's name as the 32-bit linker knows it (stdcall, 12 bytes of
// arguments).
extern "C" decltype(&::MoveFileExW) importedMoveFileExW __asm__("__imp__MoveFileExW@12");
decltype(&::MoveFileExW) importedMoveFileExW = &countedMoveFileExW;

#else

extern "C" int rename(const char* from, const char* to) noexcept {
    const int result = ::renameat(AT_FDCWD, from, AT_FDCWD, to);
    if (result == 0) counted(to);
    return result;
}

#endif
