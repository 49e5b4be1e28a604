#include "backends/win32/win32_assets.h"

#include <cstring>
#include <map>

#include "backends/win32/resource_ids.h"

namespace yy::win32 {

std::string ResourceAssets::bytes(const std::string& name) const {
    static const std::map<std::string, int> ids = {
        {"app.ico", YY_ASSET_APP_ICO},
        {"default.ico", YY_ASSET_DEFAULT_ICO},
        {"main-skin.jpg", YY_ASSET_MAIN_SKIN},
        {"about-skin.jpg", YY_ASSET_ABOUT_SKIN},
        {"about-top-strip.bmp", YY_ASSET_ABOUT_TOP_STRIP},
        {"about-bottom-strip.bmp", YY_ASSET_ABOUT_BOTTOM_STRIP},
    };
    auto id = ids.find(name);
    if (id == ids.end()) return {};
    HRSRC found = ::FindResourceA(nullptr, MAKEINTRESOURCEA(id->second), MAKEINTRESOURCEA(10));  // RT_RCDATA
    if (!found) return {};
    HGLOBAL loaded = ::LoadResource(nullptr, found);
    const void* data = loaded ? ::LockResource(loaded) : nullptr;
    return data ? std::string(static_cast<const char*>(data), ::SizeofResource(nullptr, found)) : std::string{};
}

HBITMAP bitmapFromBytes(const std::string& bytes) {
    if (bytes.size() < sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)) return nullptr;
    BITMAPFILEHEADER file;
    std::memcpy(&file, bytes.data(), sizeof file);
    if (file.bfType != 0x4D42 || file.bfOffBits >= bytes.size()) return nullptr;
    const auto* info = reinterpret_cast<const BITMAPINFO*>(bytes.data() + sizeof file);
    HDC screen = ::GetDC(nullptr);
    HBITMAP bitmap = ::CreateDIBitmap(screen, &info->bmiHeader, CBM_INIT, bytes.data() + file.bfOffBits, info,
                                      DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, screen);
    return bitmap;
}

void tile(HDC dc, HBITMAP bitmap, const RECT& r, int originX, int originY) {
    if (!bitmap) return;
    HBRUSH brush = ::CreatePatternBrush(bitmap);
    tile(dc, brush, r, originX, originY);
    ::DeleteObject(brush);
}

void tile(HDC dc, HBRUSH pattern, const RECT& r, int originX, int originY) {
    if (!pattern) return;
    POINT old;
    ::SetBrushOrgEx(dc, -originX, -originY, &old);
    ::FillRect(dc, &r, pattern);
    ::SetBrushOrgEx(dc, old.x, old.y, nullptr);
}

}  // namespace yy::win32
