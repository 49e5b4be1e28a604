/*
 * Shell services: opening an address with the shell's open verb, saving a desktop .lnk to the
 * running program, and finding the program's own path. The shell32 and ole32 entry points are
 * looked up once through systemFunction into function-local statics, and a call does nothing or
 * returns false when its lookup failed.
 */
#include "backends/win32/win32_shell.h"

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include "backends/win32/settings_place.h"
#include "backends/win32/system_function.h"
#include "backends/win32/win32_text.h"

namespace yy::win32 {

void Win32Shell::openAddress(const Text& address) {
    static auto* const shellExecute = systemFunction<decltype(::ShellExecuteA)>("shell32.dll", "ShellExecuteA");
    if (shellExecute) shellExecute(nullptr, "open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

bool createShellLink(const Text& link, const Text& target) {
    static auto* const initialize = systemFunction<decltype(::CoInitialize)>("ole32.dll", "CoInitialize");
    static auto* const create = systemFunction<decltype(::CoCreateInstance)>("ole32.dll", "CoCreateInstance");
    static auto* const uninitialize = systemFunction<decltype(::CoUninitialize)>("ole32.dll", "CoUninitialize");
    if (!initialize || !create || !uninitialize) return false;
    // A failed initialisation (COM already set up in another model) does not stop the attempt;
    // CoUninitialize runs only when this call's CoInitialize succeeded, so each success is paired
    // with exactly one release.
    bool comReady = SUCCEEDED(initialize(nullptr));
    bool saved = false;
    IShellLinkW* shellLink = nullptr;
    if (SUCCEEDED(create(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                         reinterpret_cast<void**>(&shellLink)))) {
        shellLink->SetPath(wideFromText(target).c_str());
        IPersistFile* file = nullptr;
        if (SUCCEEDED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
            saved = SUCCEEDED(file->Save(pathFromText(link).c_str(), TRUE));
            file->Release();
        }
        shellLink->Release();
    }
    if (comReady) uninitialize();
    return saved;
}

bool Win32Shell::createDesktopShortcut(const Text& name) {
    const Text desktop = shellFolder(CSIDL_DESKTOPDIRECTORY);
    if (desktop.empty()) return false;
    return createShellLink(Text(desktop) + "\\" + name + ".lnk", programPath());
}

Text Win32Shell::programPath() const {
    // Wide, and as long as the system makes it: a folder of any name.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = ::GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        // A result equal to the buffer size means the path was cut short, so the buffer doubles
        // and the call repeats: 260, 520, 1040 and so on.
        if (n < path.size()) return textFromWide(std::wstring_view(path).substr(0, n));
        path.resize(path.size() * 2);
    }
}

}  // namespace yy::win32
