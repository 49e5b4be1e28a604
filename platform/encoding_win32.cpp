#include "platform/encoding.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace yy {
namespace {

// GB18030, the superset of GBK that encodes every Unicode character. Windows
// has it as code page 54936. Where the system lacks it (Wine does), GB18030
// is put together here from code page 936 (GBK, its one- and two-byte part)
// and the four-byte part, which is arithmetic over the table below.
constexpr UINT kGb18030 = 54936;
constexpr UINT kGbk = 936;

// The four-byte forms of the Basic Multilingual Plane: every code point GBK
// leaves out, in order, numbered from 0 (81 30 81 30) to 39419 (84 31 A4 39).
// Each entry starts a run in which number and code point rise together; a
// run ends where the next begins.
struct FourByteRun {
    std::uint16_t first;  // the run's first number
    std::uint16_t codePoint;
};
constexpr FourByteRun kFourByteRuns[] = {
    {0, 0x0080}, {36, 0x00A5}, {38, 0x00A9}, {45, 0x00B2}, {50, 0x00B8}, {81, 0x00D8},
    {89, 0x00E2}, {95, 0x00EB}, {96, 0x00EE}, {100, 0x00F4}, {103, 0x00F8}, {104, 0x00FB},
    {105, 0x00FD}, {109, 0x0102}, {126, 0x0114}, {133, 0x011C}, {148, 0x012C}, {172, 0x0145},
    {175, 0x0149}, {179, 0x014E}, {208, 0x016C}, {306, 0x01CF}, {307, 0x01D1}, {308, 0x01D3},
    {309, 0x01D5}, {310, 0x01D7}, {311, 0x01D9}, {312, 0x01DB}, {313, 0x01DD}, {341, 0x01FA},
    {428, 0x0252}, {443, 0x0262}, {544, 0x02C8}, {545, 0x02CC}, {558, 0x02DA}, {741, 0x03A2},
    {742, 0x03AA}, {749, 0x03C2}, {750, 0x03CA}, {805, 0x0402}, {819, 0x0450}, {820, 0x0452},
    {7922, 0x2011}, {7924, 0x2017}, {7925, 0x201A}, {7927, 0x201E}, {7934, 0x2027}, {7943, 0x2031},
    {7944, 0x2034}, {7945, 0x2036}, {7950, 0x203C}, {8062, 0x20AD}, {8148, 0x2104}, {8149, 0x2106},
    {8152, 0x210A}, {8164, 0x2117}, {8174, 0x2122}, {8236, 0x216C}, {8240, 0x217A}, {8262, 0x2194},
    {8264, 0x219A}, {8374, 0x2209}, {8380, 0x2210}, {8381, 0x2212}, {8384, 0x2216}, {8388, 0x221B},
    {8390, 0x2221}, {8392, 0x2224}, {8393, 0x2226}, {8394, 0x222C}, {8396, 0x222F}, {8401, 0x2238},
    {8406, 0x223E}, {8416, 0x2249}, {8419, 0x224D}, {8424, 0x2253}, {8437, 0x2262}, {8439, 0x2268},
    {8445, 0x2270}, {8482, 0x2296}, {8485, 0x229A}, {8496, 0x22A6}, {8521, 0x22C0}, {8603, 0x2313},
    {8936, 0x246A}, {8946, 0x249C}, {9046, 0x254C}, {9050, 0x2574}, {9063, 0x2590}, {9066, 0x2596},
    {9076, 0x25A2}, {9092, 0x25B4}, {9100, 0x25BE}, {9108, 0x25C8}, {9111, 0x25CC}, {9113, 0x25D0},
    {9131, 0x25E6}, {9162, 0x2607}, {9164, 0x260A}, {9218, 0x2641}, {9219, 0x2643}, {11329, 0x2E82},
    {11331, 0x2E85}, {11334, 0x2E89}, {11336, 0x2E8D}, {11346, 0x2E98}, {11361, 0x2EA8}, {11363, 0x2EAB},
    {11366, 0x2EAF}, {11370, 0x2EB4}, {11372, 0x2EB8}, {11375, 0x2EBC}, {11389, 0x2ECB}, {11682, 0x2FFC},
    {11686, 0x3004}, {11687, 0x3018}, {11692, 0x301F}, {11694, 0x302A}, {11714, 0x303F}, {11716, 0x3094},
    {11723, 0x309F}, {11725, 0x30F7}, {11730, 0x30FF}, {11736, 0x312A}, {11982, 0x322A}, {11989, 0x3232},
    {12102, 0x32A4}, {12336, 0x3390}, {12348, 0x339F}, {12350, 0x33A2}, {12384, 0x33C5}, {12393, 0x33CF},
    {12395, 0x33D3}, {12397, 0x33D6}, {12510, 0x3448}, {12553, 0x3474}, {12851, 0x359F}, {12962, 0x360F},
    {12973, 0x361B}, {13738, 0x3919}, {13823, 0x396F}, {13919, 0x39D1}, {13933, 0x39E0}, {14080, 0x3A74},
    {14298, 0x3B4F}, {14585, 0x3C6F}, {14698, 0x3CE1}, {15583, 0x4057}, {15847, 0x4160}, {16318, 0x4338},
    {16434, 0x43AD}, {16438, 0x43B2}, {16481, 0x43DE}, {16729, 0x44D7}, {17102, 0x464D}, {17122, 0x4662},
    {17315, 0x4724}, {17320, 0x472A}, {17402, 0x477D}, {17418, 0x478E}, {17859, 0x4948}, {17909, 0x497B},
    {17911, 0x497E}, {17915, 0x4984}, {17916, 0x4987}, {17936, 0x499C}, {17939, 0x49A0}, {17961, 0x49B8},
    {18664, 0x4C78}, {18703, 0x4CA4}, {18814, 0x4D1A}, {18962, 0x4DAF}, {19043, 0x9FA6}, {33469, 0xE76C},
    {33470, 0xE7C8}, {33471, 0xE7E7}, {33484, 0xE815}, {33485, 0xE819}, {33490, 0xE81F}, {33497, 0xE827},
    {33501, 0xE82D}, {33505, 0xE833}, {33513, 0xE83C}, {33520, 0xE844}, {33536, 0xE856}, {33550, 0xE865},
    {37845, 0xF92D}, {37921, 0xF97A}, {37948, 0xF996}, {38029, 0xF9E8}, {38038, 0xF9F2}, {38064, 0xFA10},
    {38065, 0xFA12}, {38066, 0xFA15}, {38069, 0xFA19}, {38075, 0xFA22}, {38076, 0xFA25}, {38078, 0xFA2A},
    {39108, 0xFE32}, {39109, 0xFE45}, {39113, 0xFE53}, {39114, 0xFE58}, {39115, 0xFE67}, {39116, 0xFE6C},
    {39265, 0xFF5F}, {39394, 0xFFE6},
};
constexpr std::uint32_t kLastBmpNumber = 39419;
// Beyond the BMP: U+10000 is 90 30 81 30, and the numbers run on from there.
constexpr std::uint32_t kFirstSupplementaryNumber = 189000;

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::wstring wide(UINT codePage, std::string_view in, DWORD flags = 0) {
    int n = MultiByteToWideChar(codePage, flags, in.data(), int(in.size()), nullptr, 0);
    std::wstring out(std::size_t(std::max(n, 0)), L'\0');
    if (n > 0) MultiByteToWideChar(codePage, flags, in.data(), int(in.size()), out.data(), n);
    return out;
}

std::string narrow(UINT codePage, std::wstring_view in) {
    int n = WideCharToMultiByte(codePage, 0, in.data(), int(in.size()), nullptr, 0, nullptr, nullptr);
    std::string out(std::size_t(std::max(n, 0)), '\0');
    if (n > 0) WideCharToMultiByte(codePage, 0, in.data(), int(in.size()), out.data(), n, nullptr, nullptr);
    return out;
}

void appendUtf16(std::wstring& out, std::uint32_t codePoint) {
    if (codePoint < 0x10000) {
        out += wchar_t(codePoint);
    } else {
        codePoint -= 0x10000;
        out += wchar_t(0xD800 + (codePoint >> 10));
        out += wchar_t(0xDC00 + (codePoint & 0x3FF));
    }
}

std::string fourBytes(std::uint32_t number) {
    std::string out(4, '\0');
    out[3] = char(0x30 + number % 10);
    number /= 10;
    out[2] = char(0x81 + number % 126);
    number /= 126;
    out[1] = char(0x30 + number % 10);
    out[0] = char(0x81 + number / 10);
    return out;
}

// The four-byte form of a BMP code point GBK leaves out; empty for the rest.
std::string fourBytesOfBmp(std::uint32_t codePoint) {
    // The runs' code points rise too, so the run is found by code point.
    auto run = std::upper_bound(std::begin(kFourByteRuns), std::end(kFourByteRuns), codePoint,
                                [](std::uint32_t cp, const FourByteRun& r) { return cp < r.codePoint; });
    if (run == std::begin(kFourByteRuns)) return {};
    --run;
    std::uint32_t number = run->first + (codePoint - run->codePoint);
    std::uint32_t runEnd = run + 1 == std::end(kFourByteRuns) ? kLastBmpNumber + 1 : (run + 1)->first;
    return number < runEnd ? fourBytes(number) : std::string{};
}

// Code point of a four-byte number; 0xFFFFFFFF when it names none.
std::uint32_t codePointOfNumber(std::uint32_t number) {
    if (number <= kLastBmpNumber) {
        auto run = std::upper_bound(std::begin(kFourByteRuns), std::end(kFourByteRuns), number,
                                    [](std::uint32_t n, const FourByteRun& r) { return n < r.first; });
        --run;
        return run->codePoint + (number - run->first);
    }
    if (number >= kFirstSupplementaryNumber && number < kFirstSupplementaryNumber + 0x100000)
        return 0x10000 + (number - kFirstSupplementaryNumber);
    return 0xFFFFFFFF;
}

// Length of the well-formed sequence at the start of `s`, 0 when it is not
// one: UTF-8, or GB18030 when `gb`.
std::size_t sequenceLength(std::string_view s, bool gb) {
    auto at = [&](std::size_t i) { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0u; };
    unsigned b = at(0);
    if (b < 0x80) return 1;
    if (gb) {
        if (b == 0x80 || b == 0xFF) return 0;
        unsigned c = at(1);
        if ((c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFE)) return 2;
        if (c >= 0x30 && c <= 0x39 && at(2) >= 0x81 && at(2) <= 0xFE && at(3) >= 0x30 && at(3) <= 0x39)
            return 4;
        return 0;
    }
    std::size_t n = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 && b < 0xF0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 0;
    if (n == 0 || s.size() < n) return 0;
    for (std::size_t i = 1; i < n; ++i)
        if ((at(i) & 0xC0) != 0x80) return 0;
    return n;
}

bool systemHasGb18030() {
    static const bool has = IsValidCodePage(kGb18030) != 0;
    return has;
}

bool decodes(UINT codePage, std::string_view s) {
    return MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, s.data(), int(s.size()), nullptr, 0) > 0;
}

// Text to UTF-16. A damaged byte comes out as the lone surrogate 0xDC00 +
// byte, which utf8FromText turns back into that very byte.
std::wstring wideFromText(std::string_view in) {
    std::wstring out;
    out.reserve(in.size());
    std::size_t runStart = 0, i = 0;
    auto flush = [&](std::size_t end) {
        if (end > runStart) out += wide(systemHasGb18030() ? kGb18030 : kGbk, in.substr(runStart, end - runStart));
    };
    while (i < in.size()) {
        std::size_t n = sequenceLength(in.substr(i), true);
        std::string_view piece = in.substr(i, n);
        if (n == 4 && !systemHasGb18030()) {
            auto b = [&](std::size_t k) { return std::uint32_t(static_cast<unsigned char>(piece[k])); };
            std::uint32_t cp = codePointOfNumber((((b(0) - 0x81) * 10 + (b(1) - 0x30)) * 126 + (b(2) - 0x81)) * 10 +
                                                 (b(3) - 0x30));
            if (cp != 0xFFFFFFFF) {
                flush(i);
                appendUtf16(out, cp);
                runStart = i += 4;
                continue;
            }
            n = 0;
        }
        if (n == 0 || !decodes(systemHasGb18030() ? kGb18030 : kGbk, piece)) {
            flush(i);
            out += wchar_t(0xDC00 + static_cast<unsigned char>(in[i]));
            runStart = ++i;
        } else {
            i += n;
        }
    }
    flush(i);
    return out;
}

// UTF-8 to Text, keeping damaged bytes as they are.
Text textFromUtf8Bytes(std::string_view in) {
    Text out;
    out.reserve(in.size());
    std::size_t i = 0;
    while (i < in.size()) {
        std::size_t n = sequenceLength(in.substr(i), false);
        std::size_t runEnd = i;
        while (runEnd < in.size() && n != 0) {
            runEnd += n;
            n = runEnd < in.size() ? sequenceLength(in.substr(runEnd), false) : 0;
        }
        if (runEnd > i) {
            std::wstring w = wide(CP_UTF8, in.substr(i, runEnd - i));
            if (systemHasGb18030()) {
                out += narrow(kGb18030, w);
            } else {
                // Per character: GBK where it has one, else the four-byte form.
                for (std::size_t k = 0; k < w.size(); ++k) {
                    std::uint32_t cp = std::uint16_t(w[k]);
                    if (cp >= 0xD800 && cp < 0xDC00 && k + 1 < w.size()) {
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (std::uint16_t(w[++k]) - 0xDC00);
                        out += fourBytes(kFirstSupplementaryNumber + (cp - 0x10000));
                        continue;
                    }
                    std::string four = cp >= 0x80 ? fourBytesOfBmp(cp) : std::string{};
                    out += four.empty() ? narrow(kGbk, std::wstring_view(&w[k], 1)) : four;
                }
            }
            i = runEnd;
        } else {
            out += in[i++];
        }
    }
    return out;
}

}  // namespace

Text textFromUtf8(std::string_view utf8) {
    if (isAscii(utf8)) return Text(utf8);
    return textFromUtf8Bytes(utf8);
}

std::string utf8FromText(TextView text) {
    if (isAscii(text)) return std::string(text);
    std::wstring w = wideFromText(text);
    // Lone low surrogates stand for damaged bytes: they go back as bytes.
    std::string out;
    std::size_t runStart = 0;
    for (std::size_t k = 0; k <= w.size(); ++k) {
        bool damaged = k < w.size() && w[k] >= 0xDC00 && w[k] <= 0xDCFF &&
                       (k == 0 || !(w[k - 1] >= 0xD800 && w[k - 1] < 0xDC00));
        if (k == w.size() || damaged) {
            out += narrow(CP_UTF8, std::wstring_view(w).substr(runStart, k - runStart));
            if (damaged) out += char(w[k] - 0xDC00);
            runStart = k + 1;
        }
    }
    return out;
}

}  // namespace yy
