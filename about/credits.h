#pragma once
#include "platform/text.h"

namespace yy {

// The scrolling credits: 61 lines joined by CR LF, each centred by hand
// with leading spaces for a 14-pixel font.
const Text& CreditsText();

}  // namespace yy
