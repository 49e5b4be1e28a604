#include "backends/qt/desktop_entry.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cerrno>
#include <system_error>

namespace yy::qt {

namespace {

std::filesystem::path toPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

std::filesystem::path homeSubfolder(const char* name) { return toPath(QDir::homePath()) / name; }

}  // namespace

std::filesystem::path configFolder() {
    const auto folder = toPath(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    return folder.is_absolute() ? folder : homeSubfolder(".config");
}

std::filesystem::path desktopFolder() {
    const auto folder = toPath(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    return folder.is_absolute() ? folder : homeSubfolder("Desktop");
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
    // Files dropped on the launcher are handed to the program.
    text += "Exec=" + quoteExecArgument(program.native()) + " %U\n";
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
