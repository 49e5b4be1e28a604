#include "playlist/playlist.h"

#include "context/app.h"
#include "platform/numbers.h"
#include "store/settings_schema.h"

namespace yy {

using schema::kList;
using schema::kNextListKey;
using schema::kOptions;

namespace {
constexpr const char* kAudioTypes = "*.mp3;*.wav;*.wma;*.aac";

// The file keeps one value per line: a path with a line break in it could
// never be read back as itself.
bool fitsOnOneLine(TextView path) { return path.find_first_of(std::string_view("\r\n\0", 3)) == TextView::npos; }

// PickedFiles appended to the rows, PlaylistPaths and the file, on top of
// what another running copy stored meanwhile. A path with a line break
// cannot be stored and is skipped.
void AppendPickedFiles(App& app) {
    app.settings.HoldLock();
    FollowStoredPlaylist(app);
    ListView& list = app.ui().超级列表框1;
    for (const Text& path : app.PickedFiles) {
        if (!fitsOnOneLine(path)) continue;
        app.PlaylistPaths.push_back(path);
        list.appendRow(DisplayName(path, app.platform.pathSeparator));
        app.settings.WriteSetting(kList, NumberToText(app.NextListKey), path);
        app.NextListKey = app.NextListKey + 1;
    }
    app.settings.WriteSetting(kOptions, kNextListKey, app.NextListKey);
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
}  // namespace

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

namespace {


// The rows as stored, and the next free key. A file whose "cici" is missing
// (a first run that never used the add button) or not a usable key holds
// the rows it holds from key "1" on: they are counted, so the rows, the keys
// and NextListKey stay in step. Keys past the last stored one hold nothing,
// so a hand-edited "cici" far beyond them is brought back to the last stored
// key as well (and written, when it was there).
struct StoredList {
    std::vector<Text> paths;
    std::int32_t nextKey = 1;
};

StoredList ReadStoredList(SettingsFile& settings) {
    const Text stored = settings.ReadSetting(kOptions, kNextListKey);
    const std::int32_t read = TextToNumber(stored);
    const std::int32_t lastStored = settings.LastNumberedKey(kList);
    StoredList list;
    list.nextKey = read;
    if (stored.empty() || read < 1) {
        list.nextKey = 1;
        while (list.nextKey <= lastStored && !settings.ReadSetting(kList, NumberToText(list.nextKey)).empty())
            ++list.nextKey;
    } else if (read - 1 > lastStored) {
        list.nextKey = lastStored + 1;
    }
    if (list.nextKey != read && !stored.empty()) settings.WriteSetting(kOptions, kNextListKey, list.nextKey);
    list.paths.reserve(std::size_t(list.nextKey - 1));
    for (std::int32_t k = 1; k <= list.nextKey - 1; ++k) list.paths.push_back(settings.ReadSetting(kList, NumberToText(k)));
    return list;
}

// The row holding `path` nearest to `row`; -1 when there is none.
int NearestRowOf(const std::vector<Text>& paths, const Text& path, int row) {
    for (int distance = 0; distance < int(paths.size()) + row + 1; ++distance)
        for (int at : {row - distance, row + distance})
            if (at >= 0 && at < int(paths.size()) && paths[std::size_t(at)] == path) return at;
    return -1;
}

}  // namespace

void FollowStoredPlaylist(App& app) {
    const std::uint64_t versions = app.settings.ForeignVersions();
    if (versions == app.PlaylistSeenVersions) return;
    app.PlaylistSeenVersions = versions;
    StoredList stored = ReadStoredList(app.settings);
    if (stored.paths == app.PlaylistPaths && stored.nextKey == app.NextListKey) return;

    ListView& list = app.ui().超级列表框1;
    const int selected = list.selection();
    const Text selectedPath = selected >= 0 && selected < int(app.PlaylistPaths.size())
                                  ? app.PlaylistPaths[std::size_t(selected)]
                                  : Text();
    for (int row = list.rowCount() - 1; row >= 0; --row) list.removeRow(row);
    for (const Text& path : stored.paths) list.appendRow(DisplayName(path, app.platform.pathSeparator));
    app.PlaylistPaths = std::move(stored.paths);
    app.NextListKey = stored.nextKey;
    if (selected >= 0) list.setSelection(NearestRowOf(app.PlaylistPaths, selectedPath, selected));
}

void AddFiles(App& app) {
    app.PickedFiles.clear();
    app.PickedFiles = app.platform.dialogs.pickFiles("选择要播放的文件（可多选可多次添加）",
                                                     Text("所有音频文件|") + kAudioTypes);
    AppendPickedFiles(app);
}

void AddDroppedFiles(App& app, const std::vector<Text>& paths) {
    app.PickedFiles.clear();
    for (const Text& path : paths)
        if (MatchesFileTypes(path, kAudioTypes)) app.PickedFiles.push_back(path);
    if (app.PickedFiles.empty()) return;
    AppendPickedFiles(app);
}

bool MatchesFileTypes(TextView path, TextView patterns) {
    while (!patterns.empty()) {
        const std::size_t end = std::min(patterns.find(';'), patterns.size());
        TextView pattern = patterns.substr(0, end);
        patterns.remove_prefix(std::min(end + 1, patterns.size()));
        if (pattern.size() < 2 || pattern[0] != '*') continue;
        const TextView tail = pattern.substr(1);
        if (path.size() <= tail.size()) continue;
        const TextView end_of_path = path.substr(path.size() - tail.size());
        // The tail is ASCII ("."+letters), so a match never starts on the
        // second byte of a double-byte character.
        bool same = true;
        for (std::size_t i = 0; i < tail.size() && same; ++i) same = AsciiLower(end_of_path[i]) == AsciiLower(tail[i]);
        if (same) return true;
    }
    return false;
}

void DeleteSelectedEntry(App& app) {
    ListView& list = app.ui().超级列表框1;
    const int clicked = list.selection();
    if (list.rowCount() == 0 || clicked == -1) return;
    const Text path = app.PlaylistPaths[std::size_t(clicked)];
    app.settings.HoldLock();
    FollowStoredPlaylist(app);
    // The row the user clicked, wherever another copy's changes moved it;
    // gone already when that copy removed it.
    const int s = NearestRowOf(app.PlaylistPaths, path, clicked);
    if (s == -1) return;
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
    app.PlaylistSeenVersions = app.settings.ForeignVersions();
    StoredList stored = ReadStoredList(app.settings);
    app.NextListKey = stored.nextKey;
    ListView& list = app.ui().超级列表框1;
    for (const Text& path : stored.paths) list.appendRow(DisplayName(path, app.platform.pathSeparator));
    app.PlaylistPaths = std::move(stored.paths);
}

}  // namespace yy
