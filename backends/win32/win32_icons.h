#pragma once
// Icons from icon-file bytes.
#include <windows.h>

#include <string>

namespace yy::win32 {

// An icon from the bytes of an .ico file, the entry nearest `size` pixels.
HICON iconFromBytes(const std::string& bytes, int size);

}  // namespace yy::win32
