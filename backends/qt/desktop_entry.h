#pragma once
// Desktop launchers (.desktop files, the Desktop Entry format) and where the
// user's desktop folder is.
#include <filesystem>
#include <string>
#include <string_view>

namespace yy::qt {

// $XDG_CONFIG_HOME when absolute, else ~/.config.
std::filesystem::path configHome(const char* xdgConfigHome, const std::filesystem::path& home);

// The desktop folder: XDG_DESKTOP_DIR from user-dirs.dirs in the
// configuration folder, else ~/Desktop.
std::filesystem::path desktopFolder(const std::filesystem::path& home, const std::filesystem::path& configHome);

// One argument of an Exec line, quoted and escaped so that every desktop
// reads back exactly `argument`.
std::string quoteExecArgument(std::string_view argument);
// A value of type string with its line breaks, tabs and backslashes escaped.
std::string escapeStringValue(std::string_view value);

// A launcher that starts `program` with no arguments.
std::string launcherText(std::string_view nameUtf8, const std::filesystem::path& program,
                         const std::filesystem::path& icon);

// Writes `<folder>/<name>.desktop`, executable. The folder must exist:
// nothing else is created. False on failure (an unusable name included).
bool writeLauncher(const std::filesystem::path& folder, std::string_view nameUtf8, const std::string& text);

}  // namespace yy::qt
