#include "playlist/playlist.h"

#include "context/app.h"
#include "platform/numbers.h"
#include "store/settings_schema.h"

namespace yy {

using schema::kList;
using schema::kNextListKey;
using schema::kOptions;

Text DisplayName(TextView path, char separator) {
    std::size_t afterLast = 0;
    for (std::size_t i = 0; i < path.size();) {
        unsigned char b = static_cast<unsigned char>(path[i]);
        if (isLeadByte(b)) {
            i += 2;
            continue;
        }
        if (path[i] == separator) afterLast = i + 1;
        ++i;
    }
    return Text(path.substr(std::min(afterLast, path.size())));
}

void AddFiles(App& app) {
    app.PickedFiles.clear();
    app.PickedFiles = app.platform.dialogs.pickFiles("选择要播放的文件（可多选可多次添加）",
                                                     "所有音频文件|*.mp3;*.wav;*.wma;*.aac");
    ListView& list = app.ui().超级列表框1;
    for (const Text& path : app.PickedFiles) {
        app.PlaylistPaths.push_back(path);
        list.appendRow(DisplayName(path, app.platform.pathSeparator));
        app.settings.WriteSetting(kList, NumberToText(app.NextListKey), path);
        app.NextListKey = app.NextListKey + 1;
    }
    app.settings.WriteSetting(kOptions, kNextListKey, app.NextListKey);
}

void DeleteSelectedEntry(App& app) {
    ListView& list = app.ui().超级列表框1;
    const int s = list.selection();
    if (list.rowCount() == 0 || s == -1) return;
    const int b = s + 1;
    for (int k = b; k <= app.NextListKey - 2; ++k)
        app.settings.WriteSetting(kList, NumberToText(k), app.PlaylistPaths[std::size_t(k)]);
    app.settings.DeleteSetting(kList, NumberToText(app.NextListKey - 1));
    app.NextListKey = app.NextListKey - 1;
    app.settings.WriteSetting(kOptions, kNextListKey, app.NextListKey);
    list.removeRow(s);
    app.PlaylistPaths.erase(app.PlaylistPaths.begin() + s);
}

void LoadPlaylist(App& app) {
    SettingsFile& settings = app.settings;
    const Text stored = settings.ReadSetting(kOptions, kNextListKey);
    app.NextListKey = TextToNumber(stored);

    // A file whose "cici" is missing (a first run that never used the add
    // button) or not a usable key holds the rows it holds from key "1" on:
    // count them, so the rows, the keys and NextListKey stay in step.
    // Keys past the last stored one hold nothing, so a hand-edited "cici"
    // far beyond them is brought back to the last stored key as well.
    const std::int32_t lastStored = settings.LastNumberedKey(kList);
    std::int32_t repaired = app.NextListKey;
    if (stored.empty() || app.NextListKey < 1) {
        repaired = 1;
        while (repaired <= lastStored && !settings.ReadSetting(kList, NumberToText(repaired)).empty()) ++repaired;
    } else if (app.NextListKey - 1 > lastStored) {
        repaired = lastStored + 1;
    }
    if (repaired != app.NextListKey) {
        app.NextListKey = repaired;
        if (!stored.empty()) settings.WriteSetting(kOptions, kNextListKey, app.NextListKey);
    }

    ListView& list = app.ui().超级列表框1;
    app.PlaylistPaths.reserve(std::size_t(app.NextListKey > 0 ? app.NextListKey - 1 : 0));
    for (std::int32_t k = 1; k <= app.NextListKey - 1; ++k) {
        Text path = settings.ReadSetting(kList, NumberToText(k));
        list.appendRow(DisplayName(path, app.platform.pathSeparator));
        app.PlaylistPaths.push_back(std::move(path));
    }
}

}  // namespace yy
