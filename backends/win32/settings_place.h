#pragma once
// Where the Windows program keeps its settings file: "D:\Program
// Files\柚柚音乐\播放列表.ylz". On a machine without a D: drive, or where that
// folder cannot be made, no setting could ever be kept there and every start
// would be a first run; the folder "柚柚音乐" in the user's application data
// (%APPDATA%) is used instead.
#include <functional>

#include "platform/services.h"
#include "platform/text.h"

namespace yy::win32 {

// The folder the settings file lives in by default, and its name.
Text defaultSettingsFolder();
Text settingsFileName();

// The user's application-data folder (the one SHGetFolderPathW names for
// CSIDL_APPDATA); empty when the system cannot tell.
Text applicationDataFolder();
// A shell folder by its CSIDL number (the desktop, the application data);
// empty where the shell does not know it.
Text shellFolder(int csidl);

// The place: `preferred` when it exists or can be made (one level), else
// the same-named folder under `appData()`, made when missing.
SettingsPlace chooseSettingsPlace(TextView preferred, const std::function<Text()>& appData);

}  // namespace yy::win32
