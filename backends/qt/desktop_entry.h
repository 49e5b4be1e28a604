#pragma once
// Desktop launchers (.desktop files, the Desktop Entry format) and where the
// user's desktop folder is.
#include <filesystem>
#include <string>
#include <string_view>

namespace yy::qt {

// The user's configuration folder as QStandardPaths says it
// ($XDG_CONFIG_HOME, else ~/.config). A relative XDG_CONFIG_HOME, which the
// XDG rules say to ignore and Qt takes as it stands, gives ~/.config.
std::filesystem::path configFolder();

// The desktop folder as QStandardPaths reads it from user-dirs.dirs, else
// ~/Desktop; a relative entry there gives ~/Desktop too.
std::filesystem::path desktopFolder();

// One argument of an Exec line, quoted and escaped so that every desktop
// reads back exactly `argument`.
std::string quoteExecArgument(std::string_view argument);
// A value of type string with its line breaks, tabs and backslashes escaped.
std::string escapeStringValue(std::string_view value);

// A launcher that starts `program`, given the files dropped on it.
std::string launcherText(std::string_view nameUtf8, const std::filesystem::path& program,
                         const std::filesystem::path& icon);

// Writes `<folder>/<name>.desktop`, executable. The folder must exist:
// nothing else is created. False on failure (an unusable name included).
bool writeLauncher(const std::filesystem::path& folder, std::string_view nameUtf8, const std::string& text);

}  // namespace yy::qt
