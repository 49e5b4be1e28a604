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
    BITMAP size{};
    if (!bitmap || !::GetObject(bitmap, sizeof size, &size) || size.bmWidth <= 0 || size.bmHeight <= 0) return;
    // Copied straight from the bitmap, a copy for each place it repeats in
    // `r` (a pattern brush would hold a copy of the whole bitmap).
    HDC source = ::CreateCompatibleDC(dc);
    HGDIOBJ first = ::SelectObject(source, bitmap);
    // The first repeat at or before `from`, of those that start at `origin`.
    auto firstRepeat = [](int from, int origin, int length) {
        const int into = (from - origin) % length;
        return from - (into < 0 ? into + length : into);
    };
    for (int y = firstRepeat(r.top, -originY, size.bmHeight); y < r.bottom; y += size.bmHeight) {
        for (int x = firstRepeat(r.left, -originX, size.bmWidth); x < r.right; x += size.bmWidth) {
            const RECT repeat{x, y, x + size.bmWidth, y + size.bmHeight};
            RECT part;
            if (::IntersectRect(&part, &repeat, &r))
                ::BitBlt(dc, part.left, part.top, part.right - part.left, part.bottom - part.top, source,
                         part.left - x, part.top - y, SRCCOPY);
        }
    }
    ::SelectObject(source, first);
    ::DeleteDC(source);
}

void tile(HDC dc, HBRUSH pattern, const RECT& r, int originX, int originY) {
    if (!pattern) return;
    POINT old;
    ::SetBrushOrgEx(dc, -originX, -originY, &old);
    ::FillRect(dc, &r, pattern);
    ::SetBrushOrgEx(dc, old.x, old.y, nullptr);
}

}  // namespace yy::win32
