#pragma once
// Conversions between Text (GB18030, a byte-compatible superset of GBK) and
// UTF-8. Used at the backends' edges and by tests; the system code itself
// only ever sees Text. Characters outside GBK take GB18030's four-byte form,
// so nothing is lost on the way to the settings file and back.
#include "platform/text.h"

namespace yy {

Text textFromUtf8(std::string_view utf8);
std::string utf8FromText(TextView text);

}  // namespace yy
