#include "backends/win32/win32_text.h"

#include <windows.h>

namespace yy::win32 {

std::filesystem::path pathFromText(TextView text) {
    int n = ::MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(std::size_t(n > 0 ? n : 0), L'\0');
    if (n > 0) ::MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), wide.data(), n);
    return std::filesystem::path(wide);
}

Text textFromPath(const std::filesystem::path& path) {
    const std::wstring& wide = path.native();
    int n = ::WideCharToMultiByte(CP_ACP, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
    Text text(std::size_t(n > 0 ? n : 0), '\0');
    if (n > 0) ::WideCharToMultiByte(CP_ACP, 0, wide.data(), int(wide.size()), text.data(), n, nullptr, nullptr);
    return text;
}

}  // namespace yy::win32
