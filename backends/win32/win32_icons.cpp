/*
 * Builds an icon from .ico bytes. It reads the directory, picks the entry whose width is nearest
 * the wanted size, checks that the entry's image lies within the bytes, and hands that image to
 * CreateIconFromResourceEx.
 */
#include "backends/win32/win32_icons.h"

#include <cstdint>
#include <cstdlib>

namespace yy::win32 {

HICON iconFromBytes(const std::string& bytes, int size) {
    // ICONDIR: reserved, type 1, count; then 16-byte entries.
    auto u16 = [&](std::size_t at) { return at + 2 <= bytes.size() ? unsigned(std::uint8_t(bytes[at]) | std::uint8_t(bytes[at + 1]) << 8) : 0u; };
    // Both readers give 0 past the end, so a truncated buffer fails the checks below instead of
    // being read beyond its end.
    auto u32 = [&](std::size_t at) { return u16(at) | (u16(at + 2) << 16); };
    if (bytes.size() < 6 || u16(2) != 1) return nullptr;
    unsigned count = u16(4);
    int best = -1, bestDistance = 1 << 30;
    for (unsigned i = 0; i < count; ++i) {
        std::size_t entry = 6 + 16 * i;
        if (entry + 16 > bytes.size()) break;
        // A width byte of 0 stands for 256.
        int width = std::uint8_t(bytes[entry]) ? std::uint8_t(bytes[entry]) : 256;
        int distance = std::abs(width - size);
        // The comparison is strict, so on a tie the first entry wins: for size 32, widths 16 and
        // 48 both differ by 16, and 16 is picked.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = int(i);
        }
    }
    if (best < 0) return nullptr;
    std::size_t entry = 6 + 16 * std::size_t(best);
    unsigned length = u32(entry + 8), offset = u32(entry + 12);
    // Comparing length with the bytes left after offset keeps offset + length from overflowing.
    if (offset >= bytes.size() || length > bytes.size() - offset) return nullptr;
    auto* image = reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data() + offset));
    return ::CreateIconFromResourceEx(image, length, TRUE, 0x00030000, size, size, LR_DEFAULTCOLOR);
}

}  // namespace yy::win32
