#pragma once
// Message boxes (owner-less, modal for the program) and the multi-select
// open-file dialog.
#include <cstddef>
#include <vector>

#include "platform/services.h"

namespace yy::win32 {

class Win32Dialogs final : public Dialogs {
public:
    bool askYesNo(const Text& text, const Text& caption) override;
    void inform(const Text& text, const Text& caption) override;
    std::vector<Text> pickFiles(const Text& title, const Text& filter) override;
};

// The paths an open-file dialog returned in `buffer` (a full path, or a
// folder followed by names, each ending in a zero byte, then one more).
std::vector<Text> pickedPaths(const char* buffer, std::size_t size);

}  // namespace yy::win32
