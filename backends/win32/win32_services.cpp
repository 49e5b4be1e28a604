#include "backends/win32/win32_services.h"

#include <windows.h>
#include <commdlg.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include <thread>

#include "backends/win32/settings_place.h"
#include "backends/win32/system_function.h"
#include "backends/win32/win32_text.h"

namespace yy::win32 {

namespace {

// The open dialog's buffer: room for many names at once.
constexpr std::size_t kPickBufferBytes = 61440;

// The common dialogs (and the printing they bring along) are loaded when
// the first dialog opens, not before the window can show.
auto* openFileDialog() {
    static auto* const dialog = systemFunction<decltype(::GetOpenFileNameA)>("comdlg32.dll", "GetOpenFileNameA");
    return dialog;
}

}  // namespace

bool Win32Dialogs::askYesNo(const Text& text, const Text& caption) {
    return ::MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL) == IDYES;
}

void Win32Dialogs::inform(const Text& text, const Text& caption) {
    ::MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_OK | MB_TASKMODAL);
}

std::vector<Text> pickedPaths(const char* buffer, std::size_t size) {
    std::vector<Text> parts;
    std::size_t i = 0;
    while (i < size && buffer[i] != '\0') {
        std::size_t end = i;
        while (end < size && buffer[end] != '\0') ++end;
        parts.emplace_back(buffer + i, end - i);
        i = end + 1;
    }
    if (parts.size() <= 1) return parts;
    // A folder, then the names in it.
    Text folder = parts.front();
    if (!folder.empty() && folder.back() != '\\') folder += '\\';
    std::vector<Text> paths;
    for (std::size_t k = 1; k < parts.size(); ++k) paths.push_back(folder + parts[k]);
    return paths;
}

std::vector<Text> Win32Dialogs::pickFiles(const Text& title, const Text& filter) {
    // "name|pattern" becomes "name\0pattern\0\0".
    std::string filters = filter;
    for (char& c : filters)
        if (c == '|') c = '\0';
    filters.append(2, '\0');
    std::vector<char> buffer(kPickBufferBytes, '\0');
    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = ::GetActiveWindow();
    dialog.lpstrFilter = filters.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = buffer.data();
    dialog.nMaxFile = DWORD(buffer.size());
    dialog.lpstrTitle = title.c_str();
    dialog.Flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    auto* open = openFileDialog();
    if (!open || !open(&dialog)) return {};
    return pickedPaths(buffer.data(), buffer.size());
}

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

void Win32Clock::wait(int ms) {
    if (ms > 0) ::Sleep(DWORD(ms));
}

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
