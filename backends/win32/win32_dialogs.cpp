#include "backends/win32/win32_dialogs.h"

#include <windows.h>
#include <commdlg.h>

#include "backends/win32/system_function.h"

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

}  // namespace yy::win32
