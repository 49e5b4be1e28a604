#pragma once
// The pictures and icons shipped with the program, from the executable's
// resources, and the pictures as bitmaps.
#include <windows.h>

#include <string>
#include <string_view>

#include "platform/services.h"

namespace yy::win32 {

class ResourceAssets final : public Assets {
public:
    std::string bytes(const std::string& name) const override;
    // The same bytes where they lie in the program's resources (as long as
    // the program runs); empty when there is no such asset.
    static std::string_view inPlace(const std::string& name);
};

// A bitmap from the bytes of a .bmp file.
HBITMAP bitmapFromBytes(const std::string& bytes);

// The header and pixels of a bottom-up .bmp file's bytes (24 or 32 bits a
// pixel, the build's skins 32), read where they lie (the bytes must outlive
// it); empty when they hold no such picture.
struct DibPicture {
    const BITMAPINFO* info = nullptr;
    const void* pixels = nullptr;
    int width = 0;
    int height = 0;
    explicit operator bool() const { return pixels != nullptr; }
};
DibPicture dibFromBytes(std::string_view bytes);
// Fills `r` with the picture repeated so that its top-left lies at
// (-originX, -originY), each repeat copied from the pixels as they lie:
// the same picture as the bitmap's tiled, with no copy of it kept.
void tile(HDC dc, const DibPicture& picture, const RECT& r, int originX, int originY);

// Fills `r` with the bitmap tiled so that its top-left lies at (-originX,
// -originY) of the device context; the second form with a pattern brush of
// the bitmap, made once for small pictures painted often.
void tile(HDC dc, HBITMAP bitmap, const RECT& r, int originX, int originY);
void tile(HDC dc, HBRUSH pattern, const RECT& r, int originX, int originY);

}  // namespace yy::win32
