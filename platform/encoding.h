#pragma once
// Conversions between Text (GB18030, a byte-compatible superset of GBK) and
// UTF-8. Used at the backends' edges and by tests; the system code itself
// only ever sees Text. Characters outside GBK take GB18030's four-byte form,
// so nothing is lost on the way to the settings file and back.
#include <filesystem>

#include "platform/text.h"

namespace yy {

Text textFromUtf8(std::string_view utf8);
std::string utf8FromText(TextView text);

// A path of the file system as Text, for showing it.
inline Text textFromPath(const std::filesystem::path& path) {
    const std::u8string utf8 = path.u8string();
    return textFromUtf8(std::string_view(reinterpret_cast<const char*>(utf8.data()), utf8.size()));
}

}  // namespace yy
