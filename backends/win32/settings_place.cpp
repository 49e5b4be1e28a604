#include "backends/win32/settings_place.h"

#include <windows.h>
#include <shlobj.h>

#include "backends/win32/system_function.h"
#include "backends/win32/win32_text.h"

namespace yy::win32 {

namespace {

bool isFolder(const Text& path) {
    DWORD attributes = ::GetFileAttributesW(pathFromText(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Exists as a folder, or was made just now (one level).
bool folderReady(const Text& path) {
    return isFolder(path) || ::CreateDirectoryW(pathFromText(path).c_str(), nullptr);
}

Text lastComponent(TextView path) {
    // A trailing part after the last '\\'. GBK's second bytes can be 0x5C,
    // so the path is walked character by character.
    std::size_t start = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (isLeadByte(static_cast<unsigned char>(path[i])) && i + 1 < path.size()) {
            ++i;
            continue;
        }
        if (path[i] == '\\' || path[i] == '/') start = i + 1;
    }
    return Text(path.substr(start));
}

SettingsPlace placeIn(const Text& folder) {
    SettingsPlace place;
    place.folder = pathFromText(folder);
    place.file = pathFromText(folder + "\\" + settingsFileName());
    return place;
}

}  // namespace

Text defaultSettingsFolder() { return "D:\\Program Files\\柚柚音乐"; }
Text settingsFileName() { return "播放列表.ylz"; }

Text shellFolder(int csidl) {
    static auto* const folderPath = systemFunction<decltype(::SHGetFolderPathW)>("shell32.dll", "SHGetFolderPathW");
    wchar_t buffer[MAX_PATH] = {};
    if (!folderPath || FAILED(folderPath(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer))) return {};
    return textFromWide(buffer);
}

// The shell keeps the user's folders in the registry, the application data
// as a value with %VARIABLES% in it; read there, a start that uses the
// fallback loads no shell library (a good part of the memory of a start
// under Wine). Where the value is missing or names no folder, the shell is
// asked.
Text applicationDataFolder() {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders",
                        0, KEY_QUERY_VALUE, &key) == ERROR_SUCCESS) {
        wchar_t stored[MAX_PATH] = {};
        DWORD type = 0, size = sizeof stored - sizeof(wchar_t);
        const LSTATUS read = ::RegQueryValueExW(key, L"AppData", nullptr, &type, reinterpret_cast<BYTE*>(stored), &size);
        ::RegCloseKey(key);
        wchar_t expanded[MAX_PATH] = {};
        if (read == ERROR_SUCCESS && (type == REG_EXPAND_SZ || type == REG_SZ) &&
            ::ExpandEnvironmentStringsW(stored, expanded, MAX_PATH) - 1 < MAX_PATH) {
            const Text folder = textFromWide(expanded);
            if (!folder.empty() && isFolder(folder)) return folder;
        }
    }
    return shellFolder(CSIDL_APPDATA);
}

SettingsPlace chooseSettingsPlace(TextView preferred, const std::function<Text()>& appData) {
    Text folder(preferred);
    if (folderReady(folder)) return placeIn(folder);
    Text base = appData();
    if (base.empty()) return placeIn(folder);  // nowhere better: the place of old
    Text fallback = base + "\\" + lastComponent(preferred);
    folderReady(fallback);
    return placeIn(fallback);
}

}  // namespace yy::win32
