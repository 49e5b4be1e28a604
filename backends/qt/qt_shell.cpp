/*
 * Hands web addresses to the desktop's handler and builds a desktop launcher for the running
 * executable, with an icon taken from the installed theme or from the bundled app.ico.
 */
#include "backends/qt/qt_shell.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QUrl>

#include "backends/qt/desktop_entry.h"
#include "backends/qt/qt_assets.h"
#include "backends/qt/qt_text.h"
#include "platform/encoding.h"

namespace yy::qt {

QtShell::QtShell(const QtAssets& assets) : assets_(assets) {}

void QtShell::openAddress(const Text& address) {
    // Surrounding blanks are trimmed and TolerantMode accepts loosely written addresses; one that
    // still fails to parse is dropped silently.
    QUrl url(toQString(address).trimmed(), QUrl::TolerantMode);
    if (url.isValid()) QDesktopServices::openUrl(url);
}

static std::filesystem::path programFile() {
    return std::filesystem::path(QCoreApplication::applicationFilePath().toStdString());
}

Text QtShell::programPath() const { return textFromPath(programFile()); }

std::filesystem::path QtShell::launcherIcon() const {
    std::error_code ec;
    // A program in /usr/bin gives /usr/share/icons/hicolor/32x32/apps/youyou-music.png once
    // lexically_normal folds the "..". The error_code keeps is_regular_file from throwing, and an
    // error counts as no file.
    const auto installed = (programFile().parent_path() / ".." / "share" / "icons" / "hicolor" / "32x32" / "apps" /
                            "youyou-music.png")
                               .lexically_normal();
    if (std::filesystem::is_regular_file(installed, ec)) return installed;
    return assets_.locate("app.ico");
}

bool QtShell::createDesktopShortcut(const Text& name) {
    const std::string nameUtf8 = utf8FromText(name);
    return writeLauncher(desktopFolder(), nameUtf8,
                         launcherText(nameUtf8, programFile(), launcherIcon()));
}

}  // namespace yy::qt
