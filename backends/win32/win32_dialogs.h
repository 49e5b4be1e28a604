#pragma once
// Message boxes (owner-less, modal for the program) and the multi-select
// open-file dialog, whose names come as UTF-16 so that any name is kept.
#include <cstddef>
#include <string>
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
// folder followed by names, each ending in a zero, then one more).
template <class Char>
std::vector<std::basic_string<Char>> pickedPaths(const Char* buffer, std::size_t size) {
    using String = std::basic_string<Char>;
    std::vector<String> parts;
    std::size_t i = 0;
    while (i < size && buffer[i] != Char(0)) {
        std::size_t end = i;
        while (end < size && buffer[end] != Char(0)) ++end;
        parts.emplace_back(buffer + i, end - i);
        i = end + 1;
    }
    if (parts.size() <= 1) return parts;
    // A folder, then the names in it.
    String folder = parts.front();
    if (!folder.empty() && folder.back() != Char('\\')) folder += Char('\\');
    std::vector<String> paths;
    for (std::size_t k = 1; k < parts.size(); ++k) paths.push_back(folder + parts[k]);
    return paths;
}

}  // namespace yy::win32
