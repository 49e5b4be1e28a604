#pragma once
// Text and paths at the Win32 backend's edge. Text is GB18030: GBK (code
// page 936) for every character GBK has, so those pass straight to the
// A-functions, and four-byte sequences for the rest (Korean, emoji, rare
// CJK). Names of files go to the system through the wide functions, so
// none of them is lost.
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/text.h"

namespace yy::win32 {

std::wstring wideFromText(TextView text);
Text textFromWide(std::wstring_view wide);

std::filesystem::path pathFromText(TextView text);
Text textFromPath(const std::filesystem::path& path);

// A file's name as the program keeps it: its full wide name as Text, or,
// where that name cannot be kept (a lone surrogate that no encoding
// carries), its short name, when the file system has one.
Text storedFileName(const std::wstring& path);

}  // namespace yy::win32
