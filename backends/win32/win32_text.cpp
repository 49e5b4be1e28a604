/*
 * Converts between Text and UTF-16 by way of UTF-8, and chooses the name a file is kept under when
 * its wide name does not survive that round trip.
 */
#include "backends/win32/win32_text.h"

#include <windows.h>

#include "platform/encoding.h"

namespace yy::win32 {

// Through UTF-8, where the platform's conversions of Text live.
std::wstring wideFromText(TextView text) {
    const std::string utf8 = utf8FromText(text);
    int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    // A failed or empty conversion (n of 0) gives an empty string rather than a negative size.
    std::wstring wide(std::size_t(n > 0 ? n : 0), L'\0');
    if (n > 0) ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), n);
    return wide;
}

Text textFromWide(std::wstring_view wide) {
    int n = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(std::size_t(n > 0 ? n : 0), '\0');
    if (n > 0) ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), utf8.data(), n, nullptr, nullptr);
    return textFromUtf8(utf8);
}

std::filesystem::path pathFromText(TextView text) { return std::filesystem::path(wideFromText(text)); }

Text textFromPath(const std::filesystem::path& path) { return textFromWide(path.native()); }

Text storedFileName(const std::wstring& path) {
    Text text = textFromWide(path);
    // A name that comes back unchanged from Text is kept as is; only lossy names ask for a short
    // name.
    if (wideFromText(text) == path) return text;
    DWORD n = ::GetShortPathNameW(path.c_str(), nullptr, 0);
    if (n == 0) return text;
    std::wstring shortName(n, L'\0');
    n = ::GetShortPathNameW(path.c_str(), shortName.data(), n);
    shortName.resize(n);
    Text shortText = textFromWide(shortName);
    // The short name is taken only when it exists and itself survives the round trip; otherwise
    // the lossy long name is returned.
    return n > 0 && wideFromText(shortText) == shortName ? shortText : text;
}

}  // namespace yy::win32
