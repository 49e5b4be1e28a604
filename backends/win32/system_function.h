#pragma once
// Functions of the system libraries that a start does not need (the shell,
// COM, MCI, the common controls and dialogs), bound by name at their first
// use: none of those libraries loads before the window shows. Each costs a
// good part of a start under Wine, and on Windows too on a cold machine.
#include <windows.h>

namespace yy::win32 {

// `name` of `library`, the library loaded on the way; null where either is
// missing. F is the function's type as the SDK declares it:
//   systemFunction<decltype(::ShellExecuteA)>("shell32.dll", "ShellExecuteA")
template <class F>
F* systemFunction(const char* library, const char* name) {
    HMODULE module = ::LoadLibraryA(library);
    return module ? reinterpret_cast<F*>(reinterpret_cast<void*>(::GetProcAddress(module, name))) : nullptr;
}

}  // namespace yy::win32
