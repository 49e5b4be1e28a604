#pragma once
// Text is the program's one string type: a byte string in code page 936
// (GBK; GB18030 where a character lies outside GBK). Lengths and positions
// count bytes. Conversion to what the toolkit and the OS speak happens only
// at a backend's edge (platform/encoding.h).
#include <cstdint>
#include <string>
#include <string_view>

namespace yy {

using Text = std::string;
using TextView = std::string_view;

// A Windows COLORREF: 0x00BBGGRR.
using Colour = std::uint32_t;

constexpr Colour rgb(int r, int g, int b) {
    return Colour(r & 0xFF) | (Colour(g & 0xFF) << 8) | (Colour(b & 0xFF) << 16);
}
constexpr int redOf(Colour c) { return int(c & 0xFF); }
constexpr int greenOf(Colour c) { return int((c >> 8) & 0xFF); }
constexpr int blueOf(Colour c) { return int((c >> 16) & 0xFF); }

// True when byte b starts a two-byte character.
constexpr bool isLeadByte(unsigned char b) { return b >= 0x80; }

}  // namespace yy
