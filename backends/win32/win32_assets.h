#pragma once
// The pictures and icons shipped with the program, from the executable's
// resources, and the pictures as bitmaps.
#include <windows.h>

#include <string>

#include "platform/services.h"

namespace yy::win32 {

class ResourceAssets final : public Assets {
public:
    std::string bytes(const std::string& name) const override;
};

// A bitmap from the bytes of a .bmp file.
HBITMAP bitmapFromBytes(const std::string& bytes);

// Fills `r` with the bitmap tiled so that its top-left lies at (-originX,
// -originY) of the device context; the second form with a pattern brush of
// the bitmap, made once for small pictures painted often.
void tile(HDC dc, HBITMAP bitmap, const RECT& r, int originX, int originY);
void tile(HDC dc, HBRUSH pattern, const RECT& r, int originX, int originY);

}  // namespace yy::win32
