/*
 * Creates a new, uniquely named folder with a GBK name under the system's temporary folder and
 * deletes it with its contents when the object is destroyed. The name is read as GBK text or as a
 * filesystem path. An empty name means no folder could be made, which tests check before using it.
 */
#pragma once
// A fresh folder with a GBK name under the system's temporary folder, removed
// with everything in it afterwards.
#include <windows.h>

#include <filesystem>
#include <string>

#include "backends/win32/win32_text.h"
#include "platform/text.h"

namespace yy::testing {

class Win32TempFolder {
public:
    // Names combine the process id with a counter that starts at the low 16 bits of the tick count
    // and steps by 7919. It retries until CreateDirectoryA succeeds or the counter passes 0x30000,
    // so two processes, or two folders in one process, get different names.
    Win32TempFolder() {
        char base[MAX_PATH] = {};
        ::GetTempPathA(MAX_PATH, base);
        for (unsigned n = ::GetTickCount() & 0xFFFF; text_.empty() && n < 0x30000; n += 7919) {
            Text candidate = Text(base) + "柚柚测试-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(n);
            if (::CreateDirectoryA(candidate.c_str(), nullptr)) text_ = candidate;
        }
    }
    // Removal errors are swallowed, so destruction never throws; nothing is removed when no folder
    // was made.
    ~Win32TempFolder() {
        std::error_code ignored;
        if (!text_.empty()) std::filesystem::remove_all(path(), ignored);
    }
    // Copying is deleted so that only one object ever removes a given folder.
    Win32TempFolder(const Win32TempFolder&) = delete;
    Win32TempFolder& operator=(const Win32TempFolder&) = delete;

    const Text& text() const { return text_; }
    std::filesystem::path path() const { return win32::pathFromText(text_); }

private:
    Text text_;
};

}  // namespace yy::testing
