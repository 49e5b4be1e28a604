#pragma once
// The shell: opening an address in the user's browser, the desktop
// shortcut, the program's own path.
#include "platform/services.h"

namespace yy::win32 {

class Win32Shell final : public Shell {
public:
    void openAddress(const Text& address) override;
    bool createDesktopShortcut(const Text& name) override;
    Text programPath() const override;
};

// The desktop shortcut `link` (a full path ending in .lnk) to `target`.
bool createShellLink(const Text& link, const Text& target);

}  // namespace yy::win32
