#include "playlist/playlist.h"

#include "context/app.h"
#include "platform/numbers.h"
#include "store/settings_schema.h"

namespace yy {

using schema::kList;
using schema::kNextListKey;
using schema::kOptions;

namespace {
// The file keeps one value per line: a path with a line break in it could
// never be read back as itself.
bool fitsOnOneLine(TextView path) { return path.find_first_of(std::string_view("\r\n\0", 3)) == TextView::npos; }

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

Text RowKey(std::int32_t row) { return NumberToText(row + 1); }

// How many rows the file holds: "cici" − 1. A file whose "cici" is missing
// (a first run that never used the add button) or not a usable key holds
// the rows it holds from key "1" on: they are counted, so the rows, the keys
// and "cici" stay in step. Keys past the last stored one hold nothing, so a
// hand-edited "cici" far beyond them counts up to the last stored key.
std::int32_t StoredRowCount(SettingsFile& settings) {
    const Text stored = settings.ReadSetting(kOptions, kNextListKey);
    const std::int32_t read = TextToNumber(stored);
    const std::int32_t lastStored = settings.LastNumberedKey(kList);
    if (!stored.empty() && read >= 1) return std::min(read - 1, lastStored);
    std::int32_t rows = 0;
    while (rows < lastStored && !settings.ReadSetting(kList, RowKey(rows)).empty()) ++rows;
    return rows;
}

// The rows as stored. A "cici" that does not say how many there are is
// written as it should be (when there was one).
std::vector<Text> ReadStoredList(SettingsFile& settings) {
    const std::int32_t rows = StoredRowCount(settings);
    const Text stored = settings.ReadSetting(kOptions, kNextListKey);
    if (!stored.empty() && TextToNumber(stored) != rows + 1) settings.WriteSetting(kOptions, kNextListKey, rows + 1);
    std::vector<Text> paths;
    paths.reserve(std::size_t(rows));
    for (std::int32_t row = 0; row < rows; ++row) paths.push_back(settings.ReadSetting(kList, RowKey(row)));
    return paths;
}

// Of `count` rows, the one holding `path` nearest to `row`; -1 when there is
// none. `pathOf(r)` gives row r's path.
template <class PathOf>
int NearestRowOf(int count, const Text& path, int row, PathOf pathOf) {
    for (int distance = 0; distance < count + row + 1; ++distance)
        for (int at : {row - distance, row + distance})
            if (at >= 0 && at < count && pathOf(at) == path) return at;
    return -1;
}

int NearestRowOf(const std::vector<Text>& paths, const Text& path, int row) {
    return NearestRowOf(int(paths.size()), path, row, [&](int at) -> const Text& { return paths[std::size_t(at)]; });
}

// What adding means in the file: these paths after the last stored row,
// then "cici" (also when there are none).
void AppendStoredRows(SettingsFile& file, const std::vector<Text>& paths) {
    std::int32_t next = StoredRowCount(file) + 1;
    for (const Text& path : paths) {
        file.WriteSetting(kList, NumberToText(next), path);
        next = next + 1;
    }
    file.WriteSetting(kOptions, kNextListKey, next);
}

// What deleting means in the file: the row holding `path` nearest to `row`
// goes and every row after it moves one key down; nothing when no row holds
// it any more (another running copy removed it).
void RemoveStoredRow(SettingsFile& file, const Text& path, int row) {
    const std::int32_t rows = StoredRowCount(file);
    const int s = NearestRowOf(rows, path, row, [&](int at) { return file.ReadSetting(kList, RowKey(at)); });
    if (s == -1) return;
    const std::int32_t next = rows + 1;
    for (std::int32_t k = s + 1; k <= next - 2; ++k)
        file.WriteSetting(kList, NumberToText(k), file.ReadSetting(kList, NumberToText(k + 1)));
    file.DeleteSetting(kList, NumberToText(next - 1));
    file.WriteSetting(kOptions, kNextListKey, next - 1);
}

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

void AppendPaths(App& app, std::vector<Text> paths) {
    std::erase_if(paths, [](const Text& path) { return !fitsOnOneLine(path); });
    ListView& list = app.ui().超级列表框1;
    for (const Text& path : paths) {
        app.PlaylistPaths.push_back(path);
        list.appendRow(DisplayName(path, app.platform.pathSeparator));
    }
    app.settings.Change([paths = std::move(paths)](SettingsFile& file) { AppendStoredRows(file, paths); });
}

void AddFiles(App& app) {
    AppendPaths(app, app.platform.dialogs.pickFiles("选择要播放的文件（可多选可多次添加）",
                                                    Text("所有音频文件|") + kAudioFileTypes));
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
    const int s = list.selection();
    if (list.rowCount() == 0 || s == -1) return;
    app.settings.Change([path = app.PlaylistPaths[std::size_t(s)], s](SettingsFile& file) {
        RemoveStoredRow(file, path, s);
    });
    list.removeRow(s);
    app.PlaylistPaths.erase(app.PlaylistPaths.begin() + s);
}

void LoadPlaylist(App& app) {
    app.PlaylistSeenVersions = app.settings.ForeignVersions();
    app.PlaylistPaths = ReadStoredList(app.settings);
    ListView& list = app.ui().超级列表框1;
    for (const Text& path : app.PlaylistPaths) list.appendRow(DisplayName(path, app.platform.pathSeparator));
}

void FollowStoredPlaylist(App& app) {
    SettingsFile::Batch batch(app.settings);  // one look at the file for the whole list
    const std::uint64_t versions = app.settings.ForeignVersions();
    if (versions == app.PlaylistSeenVersions) return;
    app.PlaylistSeenVersions = versions;
    std::vector<Text> stored = ReadStoredList(app.settings);
    if (stored == app.PlaylistPaths) return;

    ListView& list = app.ui().超级列表框1;
    const int selected = list.selection();
    const Text selectedPath = selected >= 0 && selected < int(app.PlaylistPaths.size())
                                  ? app.PlaylistPaths[std::size_t(selected)]
                                  : Text();
    for (int row = list.rowCount() - 1; row >= 0; --row) list.removeRow(row);
    for (const Text& path : stored) list.appendRow(DisplayName(path, app.platform.pathSeparator));
    app.PlaylistPaths = std::move(stored);
    if (selected >= 0) list.setSelection(NearestRowOf(app.PlaylistPaths, selectedPath, selected));
}

}  // namespace yy
