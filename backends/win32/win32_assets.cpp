#include "backends/win32/win32_assets.h"

#include <cstring>
#include <map>

#include "backends/win32/resource_ids.h"

namespace yy::win32 {

std::string ResourceAssets::bytes(const std::string& name) const { return std::string(inPlace(name)); }

std::string_view ResourceAssets::inPlace(const std::string& name) {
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
    return data ? std::string_view(static_cast<const char*>(data), ::SizeofResource(nullptr, found)) : std::string_view{};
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

DibPicture dibFromBytes(std::string_view bytes) {
    if (bytes.size() < sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)) return {};
    BITMAPFILEHEADER file;
    std::memcpy(&file, bytes.data(), sizeof file);
    BITMAPINFOHEADER header;
    std::memcpy(&header, bytes.data() + sizeof file, sizeof header);
    // Bottom-up only: where a copy starts in a top-down picture's rows is
    // not told the same way by every system.
    if (file.bfType != 0x4D42 || header.biWidth <= 0 || header.biHeight <= 0 ||
        (header.biBitCount != 24 && header.biBitCount != 32))
        return {};
    // Plain pixels, or 32-bit ones whose masks (in the header) are the
    // plain ones with the fourth byte beside them.
    if (header.biCompression == BI_BITFIELDS) {
        BITMAPV4HEADER masks;
        if (header.biBitCount != 32 || header.biSize < sizeof masks ||
            sizeof file + sizeof masks > bytes.size())
            return {};
        std::memcpy(&masks, bytes.data() + sizeof file, sizeof masks);
        if (masks.bV4RedMask != 0xFF0000 || masks.bV4GreenMask != 0xFF00 || masks.bV4BlueMask != 0xFF) return {};
    } else if (header.biCompression != BI_RGB) {
        return {};
    }
    const long long width = header.biWidth, height = header.biHeight;
    const long long stride = (width * header.biBitCount + 31) / 32 * 4;
    if (file.bfOffBits > bytes.size() || stride * height > (long long)(bytes.size() - file.bfOffBits)) return {};
    // The header is handed to the system where it lies, as the file has it
    // (as bitmapFromBytes does).
    return {reinterpret_cast<const BITMAPINFO*>(bytes.data() + sizeof file), bytes.data() + file.bfOffBits,
            int(width), int(height)};
}

namespace {

// Calls `copy(part, x, y)` for each repeat of a w×h picture whose top-left
// lies at (-originX, -originY) and (x, y) from there, with the part of `r`
// that repeat covers.
template <class Copy>
void eachRepeat(const RECT& r, int w, int h, int originX, int originY, Copy copy) {
    // The first repeat at or before `from`, of those that start at `origin`.
    auto firstRepeat = [](int from, int origin, int length) {
        const int into = (from - origin) % length;
        return from - (into < 0 ? into + length : into);
    };
    for (int y = firstRepeat(r.top, -originY, h); y < r.bottom; y += h) {
        for (int x = firstRepeat(r.left, -originX, w); x < r.right; x += w) {
            const RECT repeat{x, y, x + w, y + h};
            RECT part;
            if (::IntersectRect(&part, &repeat, &r)) copy(part, x, y);
        }
    }
}

}  // namespace

void tile(HDC dc, const DibPicture& picture, const RECT& r, int originX, int originY) {
    if (!picture) return;
    eachRepeat(r, picture.width, picture.height, originX, originY, [&](const RECT& part, int x, int y) {
        const int w = part.right - part.left, h = part.bottom - part.top;
        // The rows are counted from the picture's bottom.
        ::SetDIBitsToDevice(dc, part.left, part.top, w, h, part.left - x, picture.height - (part.top - y) - h, 0,
                            picture.height, picture.pixels, picture.info, DIB_RGB_COLORS);
    });
}

void tile(HDC dc, HBITMAP bitmap, const RECT& r, int originX, int originY) {
    BITMAP size{};
    if (!bitmap || !::GetObject(bitmap, sizeof size, &size) || size.bmWidth <= 0 || size.bmHeight <= 0) return;
    // Copied straight from the bitmap, a copy for each place it repeats in
    // `r` (a pattern brush would hold a copy of the whole bitmap).
    HDC source = ::CreateCompatibleDC(dc);
    HGDIOBJ first = ::SelectObject(source, bitmap);
    eachRepeat(r, size.bmWidth, size.bmHeight, originX, originY, [&](const RECT& part, int x, int y) {
        ::BitBlt(dc, part.left, part.top, part.right - part.left, part.bottom - part.top, source, part.left - x,
                 part.top - y, SRCCOPY);
    });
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
