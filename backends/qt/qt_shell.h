#pragma once
// Web addresses go to the desktop's handler; the desktop shortcut is a
// launcher in the user's desktop folder.
#include <filesystem>

#include "platform/services.h"

namespace yy::qt {

class QtAssets;

class QtShell final : public Shell {
public:
    // `home` and `configHome` say where the desktop folder is looked up.
    QtShell(const QtAssets& assets, std::filesystem::path home, std::filesystem::path configHome);

    void openAddress(const Text& address) override;
    bool createDesktopShortcut(const Text& name) override;
    Text programPath() const override;

    // The icon a launcher shows: the installed theme icon, else app.ico.
    std::filesystem::path launcherIcon() const;

private:
    const QtAssets& assets_;
    std::filesystem::path home_;
    std::filesystem::path configHome_;
};

}  // namespace yy::qt
