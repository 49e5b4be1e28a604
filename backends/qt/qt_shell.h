#pragma once
// Web addresses go to the desktop's handler; the desktop shortcut is a
// launcher in the user's desktop folder.
#include <filesystem>

#include "platform/services.h"

namespace yy::qt {

class QtAssets;

class QtShell final : public Shell {
public:
    explicit QtShell(const QtAssets& assets);

    void openAddress(const Text& address) override;
    bool createDesktopShortcut(const Text& name) override;
    Text programPath() const override;

    // The icon a launcher shows: the installed theme icon, else app.ico.
    std::filesystem::path launcherIcon() const;

private:
    const QtAssets& assets_;
};

}  // namespace yy::qt
