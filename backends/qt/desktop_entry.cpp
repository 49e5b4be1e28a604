#include "backends/qt/desktop_entry.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <system_error>

namespace yy::qt {

std::filesystem::path configHome(const char* xdgConfigHome, const std::filesystem::path& home) {
    if (xdgConfigHome && xdgConfigHome[0] == '/') return xdgConfigHome;
    return home / ".config";
}

namespace {

// The quoted value of `KEY="..."` with the shell escapes undone; false when
// the line is not that key.
bool userDirValue(const std::string& line, std::string_view key, std::string& value) {
    std::size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line.compare(i, key.size(), key) != 0) return false;
    i += key.size();
    if (i >= line.size() || line[i] != '=') return false;
    ++i;
    if (i >= line.size() || line[i] != '"') return false;
    value.clear();
    for (++i; i < line.size(); ++i) {
        char c = line[i];
        if (c == '"') return true;
        if (c == '\\' && i + 1 < line.size()) c = line[++i];
        value.push_back(c);
    }
    return false;  // no closing quote
}

}  // namespace

std::filesystem::path desktopFolder(const std::filesystem::path& home, const std::filesystem::path& configHome) {
    std::ifstream in(configHome / "user-dirs.dirs");
    std::string line, value;
    while (std::getline(in, line)) {
        if (!userDirValue(line, "XDG_DESKTOP_DIR", value)) continue;
        if (value == "$HOME" || value == "$HOME/") return home;
        if (value.rfind("$HOME/", 0) == 0) return home / value.substr(6);
        if (!value.empty() && value[0] == '/') return value;
    }
    return home / "Desktop";
}

std::string quoteExecArgument(std::string_view argument) {
    // Inside double quotes, the quote, backtick, dollar and backslash take
    // a backslash; a literal percent sign is doubled.
    std::string quoted = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted.push_back('\\');
        if (c == '%') quoted.push_back('%');
        quoted.push_back(c);
    }
    quoted.push_back('"');
    // The Exec value is a string: its own escapes are undone before the
    // quoting is read, so every backslash is written twice.
    return escapeStringValue(quoted);
}

std::string escapeStringValue(std::string_view value) {
    std::string out;
    for (char c : value) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out.push_back(c);
        }
    }
    return out;
}

std::string launcherText(std::string_view nameUtf8, const std::filesystem::path& program,
                         const std::filesystem::path& icon) {
    std::string text = "[Desktop Entry]\n";
    text += "Type=Application\n";
    text += "Version=1.0\n";
    text += "Name=" + escapeStringValue(nameUtf8) + "\n";
    text += "Exec=" + quoteExecArgument(program.native()) + "\n";
    if (!icon.empty()) text += "Icon=" + escapeStringValue(icon.native()) + "\n";
    text += "Terminal=false\n";
    text += "Categories=AudioVideo;Audio;Player;\n";
    return text;
}

bool writeLauncher(const std::filesystem::path& folder, std::string_view nameUtf8, const std::string& text) {
    if (nameUtf8.empty() || nameUtf8 == "." || nameUtf8 == ".." ||
        nameUtf8.find('/') != std::string_view::npos || nameUtf8.find('\0') != std::string_view::npos)
        return false;
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return false;
    const std::filesystem::path file = folder / (std::string(nameUtf8) + ".desktop");
    // A fresh file, created exclusively under a name of its own and renamed
    // over the launcher's name: whatever lies there, a link included, is
    // replaced and never written through.
    std::string temp = (folder / ("." + std::string(nameUtf8) + ".XXXXXX")).string();
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    const char* p = text.data();
    std::size_t left = text.size();
    bool ok = true;
    while (ok && left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) {
            p += n;
            left -= static_cast<std::size_t>(n);
        }
    }
    ok = ok && ::fchmod(fd, 0755) == 0 && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temp.c_str(), file.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace yy::qt
