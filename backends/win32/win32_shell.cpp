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
    bool comReady = SUCCEEDED(initialize(nullptr));
    bool saved = false;
    IShellLinkA* shellLink = nullptr;
    if (SUCCEEDED(create(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                         reinterpret_cast<void**>(&shellLink)))) {
        shellLink->SetPath(target.c_str());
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
    char path[MAX_PATH] = {};
    DWORD n = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    return Text(path, n);
}

}  // namespace yy::win32
