/*
 * Decodes icon files into premultiplied QImages without the toolkit's ICO reader. readIcoFile
 * checks the six-byte directory header, then walks the 16-byte entries, keeps each payload inside
 * the file and asks statedPixels for the size its header claims, charging that to a per-file pixel
 * budget before decoding anything. PNG payloads go to the toolkit's PNG decoder; anything else is
 * taken as a BITMAPINFOHEADER image for readBitmap. Multi-byte fields are read little-endian,
 * except the PNG header's big-endian width and height.
 */
#include "backends/qt/ico_file.h"

#include <cstdint>
#include <algorithm>
#include <cstring>

namespace yy::qt {

namespace {

// Little-endian: the byte at `at` is the low one. Callers must have checked that `at + 1` lies
// inside `b`.
std::uint32_t u16(std::string_view b, std::size_t at) {
    return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8;
}

std::uint32_t u32(std::string_view b, std::size_t at) { return u16(b, at) | u16(b, at + 2) << 16; }

std::int32_t i32(std::string_view b, std::size_t at) { return std::int32_t(u32(b, at)); }

// Rounds to nearest: r = 200 with a = 128 gives (25600 + 127) / 255 = 100.
QRgb premultiplied(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    auto mul = [a](std::uint8_t c) { return std::uint8_t((c * a + 127) / 255); };
    return qRgba(mul(r), mul(g), mul(b), a);
}

// PNG stores its IHDR width and height big-endian, unlike the ICO and bitmap fields.
std::uint32_t u32be(std::string_view b, std::size_t at) {
    return std::uint32_t(std::uint8_t(b[at])) << 24 | std::uint32_t(std::uint8_t(b[at + 1])) << 16 |
           std::uint32_t(std::uint8_t(b[at + 2])) << 8 | std::uint32_t(std::uint8_t(b[at + 3]));
}

constexpr std::int64_t kMaxSide = 1024;
const std::string_view kPngSignature("\x89PNG\r\n\x1a\n", 8);

// The pixels an entry's image would take once decoded, as its header states
// them; 0 when the header is no image's we read (or larger than kMaxSide).
std::int64_t statedPixels(std::string_view payload) {
    std::int64_t width = 0, height = 0;
    if (payload.substr(0, 8) == kPngSignature) {
        if (payload.size() < 24 || payload.substr(12, 4) != "IHDR") return 0;
        width = u32be(payload, 16);
        height = u32be(payload, 20);
    } else {
        if (payload.size() < 40) return 0;
        width = i32(payload, 4);
        // The stated height covers colour rows and mask rows together, so 64 means 32 rows.
        height = i32(payload, 8) / 2;  // colour rows and mask rows
    }
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return 0;
    return width * height;
}

// A BITMAPINFOHEADER image: the colour rows, then the 1-bit AND mask, both
// bottom-up with rows padded to 4 bytes.
std::optional<QImage> readBitmap(std::string_view dib) {
    if (dib.size() < 40 || u32(dib, 0) < 40) return std::nullopt;
    const std::size_t header = u32(dib, 0);
    const std::int32_t width = i32(dib, 4);
    const std::int32_t height = i32(dib, 8) / 2;  // colour rows and mask rows
    const std::uint32_t bits = u16(dib, 14);
    const std::uint32_t compression = u32(dib, 16);
    std::uint32_t colours = u32(dib, 32);
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || compression != 0) return std::nullopt;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return std::nullopt;
    // A count of 0, or more entries than the bit depth can index, is read as the full table, e.g.
    // 16 entries for 4 bits.
    if (bits <= 8 && (colours == 0 || colours > (1u << bits))) colours = 1u << bits;
    if (bits > 8) colours = 0;

    const std::size_t paletteAt = header;
    const std::size_t pixelsAt = paletteAt + std::size_t(colours) * 4;
    // Rows are padded to 32 bits: 13 pixels at 4 bits take 52 bits, rounded up to 8 bytes; the
    // 1-bit mask row of 13 pixels takes 4.
    const std::size_t colourStride = ((std::size_t(width) * bits + 31) / 32) * 4;
    const std::size_t maskStride = ((std::size_t(width) + 31) / 32) * 4;
    const std::size_t maskAt = pixelsAt + colourStride * std::size_t(height);
    // Colour rows that run past the payload reject the image; a mask cut short is only ignored.
    if (maskAt > dib.size()) return std::nullopt;
    const bool hasMask = maskAt + maskStride * std::size_t(height) <= dib.size();

    // A 32-bit image carries its own alpha unless every alpha is 0.
    bool ownAlpha = false;
    if (bits == 32)
        for (std::size_t i = pixelsAt + 3; i < maskAt && !ownAlpha; i += 4) ownAlpha = dib[i] != 0;

    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    for (std::int32_t y = 0; y < height; ++y) {
        // Rows are stored bottom-up, so output row y reads stored row height - 1 - y.
        const std::size_t row = pixelsAt + colourStride * std::size_t(height - 1 - y);
        const std::size_t maskRow = maskAt + maskStride * std::size_t(height - 1 - y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (std::int32_t x = 0; x < width; ++x) {
            std::uint8_t r, g, b, a = 255;
            if (bits <= 8) {
                const std::size_t bitAt = std::size_t(x) * bits;
                const std::uint8_t byte = std::uint8_t(dib[row + bitAt / 8]);
                // The leftmost pixel sits in the high bits: at 4 bits, x = 2 shifts by 4 (high
                // nibble) and x = 3 by 0 (low nibble).
                const unsigned index = (byte >> (8 - bits - bitAt % 8)) & ((1u << bits) - 1);
                // The modulo keeps a pixel index past the palette's end inside the palette.
                const std::size_t entry = paletteAt + std::size_t(index % colours) * 4;
                b = std::uint8_t(dib[entry]);
                g = std::uint8_t(dib[entry + 1]);
                r = std::uint8_t(dib[entry + 2]);
            } else {
                const std::size_t at = row + std::size_t(x) * (bits / 8);
                b = std::uint8_t(dib[at]);
                g = std::uint8_t(dib[at + 1]);
                r = std::uint8_t(dib[at + 2]);
                if (ownAlpha) a = std::uint8_t(dib[at + 3]);
            }
            // A set mask bit, read most significant bit first, makes the pixel fully transparent.
            if (!ownAlpha && hasMask && (std::uint8_t(dib[maskRow + std::size_t(x) / 8]) >> (7 - x % 8)) & 1) a = 0;
            out[x] = premultiplied(r, g, b, a);
        }
    }
    return image;
}

}  // namespace

std::optional<std::vector<QImage>> readIcoFile(std::string_view bytes) {
    if (bytes.size() < 6 || u16(bytes, 0) != 0 || u16(bytes, 2) != 1) return std::nullopt;
    const std::uint32_t count = u16(bytes, 4);
    // The whole directory, 16 bytes per entry after the 6-byte header, must fit in the file.
    if (count == 0 || 6 + std::size_t(count) * 16 > bytes.size()) return std::nullopt;
    std::vector<QImage> images;
    std::int64_t pixelsLeft = std::int64_t(kIcoMaxPixels);
    for (std::uint32_t i = 0; i < std::min<std::uint32_t>(count, kIcoMaxEntries); ++i) {
        const std::size_t entry = 6 + std::size_t(i) * 16;
        const std::size_t size = u32(bytes, entry + 8);
        const std::size_t offset = u32(bytes, entry + 12);
        // Written as a subtraction so that offset + size cannot overflow.
        if (offset >= bytes.size() || size > bytes.size() - offset) continue;
        const std::string_view payload = bytes.substr(offset, size);
        const std::int64_t pixels = statedPixels(payload);
        // The budget is spent before decoding, even if decoding then fails: four 1024 by 1024
        // entries use up all 4194304 pixels, and every later entry is skipped.
        if (pixels == 0 || pixels > pixelsLeft) continue;
        pixelsLeft -= pixels;
        if (payload.substr(0, 8) == kPngSignature) {
            QImage png = QImage::fromData(reinterpret_cast<const uchar*>(payload.data()), int(payload.size()), "PNG");
            if (!png.isNull()) images.push_back(std::move(png));
        } else if (auto image = readBitmap(payload)) {
            images.push_back(std::move(*image));
        }
    }
    // An icon whose entries were all skipped yields an empty list, not nullopt.
    return images;
}

}  // namespace yy::qt
