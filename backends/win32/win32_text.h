#pragma once
// Text and paths at the Win32 backend's edge. Text is in the ANSI code page
// (936) already, so the A-functions take it as it is; only
// std::filesystem::path, which is wide on Windows, needs a conversion.
#include <filesystem>

#include "platform/text.h"

namespace yy::win32 {

std::filesystem::path pathFromText(TextView text);
Text textFromPath(const std::filesystem::path& path);

}  // namespace yy::win32
