#include "playlist/ways_in.h"

#include <algorithm>
#include <optional>
#include <set>

#include "context/app.h"
#include "platform/encoding.h"
#include "playlist/playlist.h"

namespace yy {

namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
unsigned char AsciiLower(unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

// The settings file keeps one path per line.
bool Storable(TextView path) {
    return !path.empty() && path.find_first_of(std::string_view("\r\n\0", 3)) == TextView::npos;
}

// On Windows a slash separates as a backslash does. A slash is never the
// second byte of a double-byte character (those start at 0x40), so every
// one of them can be replaced.
Text WithSeparator(TextView path, char separator) {
    Text out(path);
    if (separator == '\\') std::replace(out.begin(), out.end(), '/', '\\');
    return out;
}

// The parts between separators; the second byte of a double-byte character
// is never taken for one (in GBK a backslash can be such a byte).
std::vector<TextView> Split(TextView path, char separator) {
    std::vector<TextView> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i < path.size();) {
        if (isLeadByte(static_cast<unsigned char>(path[i]))) {
            i += 2;
            continue;
        }
        if (path[i] == separator) {
            parts.push_back(path.substr(start, i - start));
            start = i + 1;
        }
        ++i;
    }
    parts.push_back(path.substr(std::min(start, path.size())));
    return parts;
}

// An absolute path as the part that ".." cannot climb above ("/", "C:\",
// "\\server\share\") and the rest.
struct Rooted {
    Text root;
    Text rest;
};

bool IsDrive(TextView path) { return path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':'; }

std::optional<Rooted> SplitRoot(TextView path, char separator) {
    if (separator != '\\') {
        if (!path.starts_with(separator)) return std::nullopt;
        return Rooted{Text(1, separator), Text(path.substr(1))};
    }
    if (IsDrive(path) && path.size() >= 3 && path[2] == '\\') return Rooted{Text(path.substr(0, 3)), Text(path.substr(3))};
    if (!path.starts_with("\\\\")) return std::nullopt;
    const std::vector<TextView> parts = Split(path.substr(2), '\\');
    if (parts.size() < 2 || parts[0].empty() || parts[1].empty()) return std::nullopt;
    const std::size_t length = 2 + parts[0].size() + 1 + parts[1].size();
    return Rooted{Text(path.substr(0, length)) + '\\', Text(path.substr(std::min(length + 1, path.size())))};
}

// "." and empty parts dropped, each ".." taking the part before it away.
Text Normalised(const Rooted& path, char separator) {
    std::vector<TextView> kept;
    for (TextView part : Split(path.rest, separator)) {
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!kept.empty()) kept.pop_back();
            continue;
        }
        kept.push_back(part);
    }
    Text out = path.root;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (i > 0) out += separator;
        out += kept[i];
    }
    return out;
}

// A path as given on a command line, taken from `folder` when relative.
std::optional<Text> AbsolutePath(const Text& given, const Text& workingFolder, char separator) {
    const Text path = WithSeparator(given, separator);
    if (auto rooted = SplitRoot(path, separator)) return Normalised(*rooted, separator);
    const std::optional<Rooted> folder = SplitRoot(WithSeparator(workingFolder, separator), separator);
    if (separator == '\\') {
        // "\music\a.mp3": from the root of the working folder's drive.
        if (path.starts_with('\\')) {
            if (!folder) return std::nullopt;
            return Normalised({folder->root, path.substr(1)}, separator);
        }
        // "D:a.mp3": from the working folder when it is on D:, else from
        // the root of D:.
        if (IsDrive(path)) {
            const bool sameDrive = folder && IsDrive(folder->root) && AsciiLower(folder->root[0]) == AsciiLower(path[0]);
            if (!sameDrive) return Normalised({path.substr(0, 2) + '\\', path.substr(2)}, separator);
            return Normalised({folder->root, folder->rest + '\\' + path.substr(2)}, separator);
        }
    }
    if (!folder) return std::nullopt;
    return Normalised({folder->root, folder->rest + separator + path}, separator);
}

bool StartsWithNoCase(TextView text, TextView prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (AsciiLower(static_cast<unsigned char>(text[i])) != AsciiLower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

bool EqualsNoCase(TextView a, TextView b) { return a.size() == b.size() && StartsWithNoCase(a, b); }

// "scheme://…": an address, not a path.
bool IsAddress(TextView text) {
    const std::size_t colon = text.find("://");
    if (colon == TextView::npos || colon == 0 || !IsAsciiLetter(text[0])) return false;
    return std::all_of(text.begin(), text.begin() + std::ptrdiff_t(colon), [](char c) {
        return IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    });
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Percent escapes undone; nothing when one is broken.
std::optional<std::string> PercentDecoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = HexValue(text[i + 1]), low = HexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out.push_back(char(high * 16 + low));
        i += 2;
    }
    return out;
}

// The path a file:// address names. Its characters are Unicode (the
// Text is converted to UTF-8 first), its escapes UTF-8 bytes.
std::optional<Text> PathOfFileAddress(TextView address, char separator) {
    std::string rest = utf8FromText(address.substr(5));  // after "file:"
    rest.resize(std::min(rest.size(), rest.find_first_of("?#")));
    std::string host;
    if (rest.starts_with("//")) {
        const std::size_t slash = rest.find('/', 2);
        if (slash == std::string::npos) return std::nullopt;
        host = rest.substr(2, slash - 2);
        rest.erase(0, slash);
    }
    if (!rest.starts_with('/')) return std::nullopt;
    const std::optional<std::string> hostName = PercentDecoded(host);
    std::optional<std::string> path = PercentDecoded(rest);
    if (!hostName || !path) return std::nullopt;
    const bool local = hostName->empty() || EqualsNoCase(*hostName, "localhost");
    Text named = textFromUtf8(*path);
    if (separator == '\\') {
        // "/C:/music/a.mp3" (or the older "/C|/…") is C:\music\a.mp3; a
        // server's address is its network path.
        if (named.size() >= 3 && IsAsciiLetter(named[1]) && (named[2] == ':' || named[2] == '|')) {
            named.erase(0, 1);
            named[1] = ':';
        } else if (!local) {
            named = "//" + textFromUtf8(*hostName) + named;
        }
    } else if (!local) {
        return std::nullopt;  // another machine's file
    }
    if (!Storable(named)) return std::nullopt;
    named = WithSeparator(named, separator);
    const std::optional<Rooted> rooted = SplitRoot(named, separator);
    if (!rooted) return std::nullopt;
    return Normalised(*rooted, separator);
}

// Name order: ASCII letters without regard to case, then byte by byte
// (GBK's order for Chinese names, which follows their pinyin).
bool NameBefore(const Text& a, const Text& b) {
    const auto before = [](char x, char y) {
        return AsciiLower(static_cast<unsigned char>(x)) < AsciiLower(static_cast<unsigned char>(y));
    };
    if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), before)) return true;
    if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), before)) return false;
    return a < b;
}

void Collect(const Files& files, const Text& path, char separator, std::set<Text>& foldersSeen,
             std::vector<Text>& found) {
    if (!Storable(path)) return;
    switch (files.kindOf(path)) {
    case Files::Kind::File:
        if (MatchesFileTypes(path, kAudioFileTypes)) found.push_back(path);
        return;
    case Files::Kind::Folder: {
        // A link back up the tree would never end.
        const Text identity = files.folderIdentity(path);
        if (identity.empty() || !foldersSeen.insert(identity).second) return;
        std::vector<Text> names = files.namesIn(path);
        std::sort(names.begin(), names.end(), NameBefore);
        // A folder named with a separator at its end ("E:\") has it once.
        const Text prefix = Split(path, separator).back().empty() ? path : path + separator;
        for (const Text& name : names) Collect(files, prefix + name, separator, foldersSeen, found);
        return;
    }
    case Files::Kind::Other: return;
    }
}

}  // namespace

std::vector<Text> PathsFromArguments(const OpenRequest& request, char separator) {
    std::vector<Text> paths;
    for (const Text& argument : request.arguments) {
        if (!Storable(argument)) continue;
        std::optional<Text> path;
        if (StartsWithNoCase(argument, "file:"))
            path = PathOfFileAddress(argument, separator);
        else if (!IsAddress(argument))
            path = AbsolutePath(argument, request.folder, separator);
        if (path && Storable(*path)) paths.push_back(std::move(*path));
    }
    return paths;
}

std::vector<Text> AudioFilesAt(const Files& files, const std::vector<Text>& paths, char separator) {
    std::vector<Text> found;
    std::set<Text> foldersSeen;
    for (const Text& path : paths) Collect(files, path, separator, foldersSeen, found);
    return found;
}

namespace {

int AddFromOutside(App& app, const std::vector<Text>& paths) {
    std::vector<Text> audio = AudioFilesAt(app.platform.files, paths, app.platform.pathSeparator);
    if (audio.empty()) return -1;
    const int first = app.ui().超级列表框1.rowCount();
    AppendPaths(app, std::move(audio));
    return first;
}

}  // namespace

int AddDroppedFiles(App& app, const std::vector<Text>& paths) { return AddFromOutside(app, paths); }

int AddArguments(App& app, const OpenRequest& request) {
    return AddFromOutside(app, PathsFromArguments(request, app.platform.pathSeparator));
}

}  // namespace yy
