#include "backends/qt/desktop_entry.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <fstream>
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
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << text;
        out.flush();
        if (!out) {
            out.close();
            std::filesystem::remove(file, ec);
            return false;
        }
    }
    using std::filesystem::perms;
    std::filesystem::permissions(file,
                                 perms::owner_all | perms::group_read | perms::group_exec | perms::others_read |
                                     perms::others_exec,
                                 ec);
    return !ec;
}

}  // namespace yy::qt
