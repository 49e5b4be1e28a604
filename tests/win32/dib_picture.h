#pragma once
// A 32-bit picture in a memory DC for the Windows tests that compare what
// was drawn pixel for pixel, and where two such pictures differ.
#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

namespace yy::testing {

class DibPicture {
public:
    DibPicture(int width, int height) : width_(width), height_(height) {
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        dc_ = ::CreateCompatibleDC(nullptr);
        bitmap_ = ::CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
        old_ = ::SelectObject(dc_, bitmap_);
    }
    ~DibPicture() {
        ::SelectObject(dc_, old_);
        ::DeleteObject(bitmap_);
        ::DeleteDC(dc_);
    }
    DibPicture(const DibPicture&) = delete;
    DibPicture& operator=(const DibPicture&) = delete;

    HDC dc() const { return dc_; }
    DWORD* bits() const { return bits_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // The colours (the unused fourth byte left out), top row first.
    std::vector<DWORD> pixels() const {
        ::GdiFlush();
        std::vector<DWORD> p(bits_, bits_ + width_ * height_);
        for (DWORD& d : p) d &= 0xFFFFFF;
        return p;
    }

private:
    int width_, height_;
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
    DWORD* bits_ = nullptr;
};

// Where two pictures `width` pixels wide differ: "same", or how many
// pixels and the first.
inline std::string difference(const std::vector<DWORD>& a, const std::vector<DWORD>& b, int width) {
    if (a.size() != b.size()) return "sizes differ";
    int count = 0;
    std::size_t first = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && count++ == 0) first = i;
    return count == 0 ? "same"
                      : std::to_string(count) + " pixels, first at " + std::to_string(first % std::size_t(width)) +
                            "," + std::to_string(first / std::size_t(width));
}

}  // namespace yy::testing
