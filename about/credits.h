#pragma once
#include "platform/text.h"

namespace yy {

// The scrolling credits: 61 lines joined by CR LF, each centred by hand
// with leading spaces for a 14-pixel font. Line 42 names the folder whose
// settings file a user deletes to start afresh: `settingsFolder`, as the
// platform keeps it, with its closing separator.
Text CreditsText(const Text& settingsFolder);

}  // namespace yy
