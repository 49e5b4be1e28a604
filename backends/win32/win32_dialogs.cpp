#include "backends/win32/win32_dialogs.h"

#include <windows.h>
#include <commdlg.h>

#include "backends/win32/system_function.h"
#include "backends/win32/win32_text.h"
#include "backends/win32/win32_timer.h"

namespace yy::win32 {

namespace {

// The open dialog's buffer: room for many names at once.
constexpr std::size_t kPickBufferChars = 61440;

// The common dialogs (and the printing they bring along) are loaded when
// the first dialog opens, not before the window can show.
auto* openFileDialog() {
    static auto* const dialog = systemFunction<decltype(::GetOpenFileNameW)>("comdlg32.dll", "GetOpenFileNameW");
    return dialog;
}

}  // namespace

// Each dialog runs a loop of its own: the timers tick on through it.

bool Win32Dialogs::askYesNo(const Text& text, const Text& caption) {
    TimerSchedule::Lent timers;
    return ::MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL) == IDYES;
}

void Win32Dialogs::inform(const Text& text, const Text& caption) {
    TimerSchedule::Lent timers;
    ::MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_OK | MB_TASKMODAL);
}

std::vector<Text> Win32Dialogs::pickFiles(const Text& title, const Text& filter) {
    TimerSchedule::Lent timers;
    // "name|pattern" becomes "name\0pattern\0\0".
    std::wstring filters = wideFromText(filter);
    for (wchar_t& c : filters)
        if (c == L'|') c = L'\0';
    filters.append(2, L'\0');
    const std::wstring caption = wideFromText(title);
    std::vector<wchar_t> buffer(kPickBufferChars, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = ::GetActiveWindow();
    dialog.lpstrFilter = filters.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = buffer.data();
    dialog.nMaxFile = DWORD(buffer.size());
    dialog.lpstrTitle = caption.c_str();
    dialog.Flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    auto* open = openFileDialog();
    if (!open || !open(&dialog)) return {};
    std::vector<Text> paths;
    for (const std::wstring& path : pickedPaths(buffer.data(), buffer.size())) paths.push_back(storedFileName(path));
    return paths;
}

}  // namespace yy::win32
