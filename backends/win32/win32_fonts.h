#pragma once
// Fonts and colours the painted controls share.
#include <windows.h>

#include "platform/form.h"

namespace yy::win32 {

// 0x00BBGGRR as a Windows colour.
inline COLORREF colourRef(Colour c) { return COLORREF(c & 0x00FFFFFF); }

// The font of a form's text: 宋体 at its pixel height (the default GUI
// font too), or a Song face with its metrics where 宋体 is missing.
HFONT fontFor(const Font& font);

}  // namespace yy::win32
