// The icon file reader on arbitrary bytes: no crash, no read outside the
// buffer, a damaged entry is left out rather than returned empty, and no
// file costs more than its bound, however many entries point at one large
// image (the stored input many-entries-one-image has a thousand).
#include <cstdint>
#include <string_view>

#include "backends/qt/ico_file.h"
#include "tests/fuzz/fuzz_input.h"

using yy::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto images = yy::qt::readIcoFile(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!images) return 0;
    require(images->size() <= yy::qt::kIcoMaxEntries, "no more images than entries looked at");
    std::size_t pixels = 0;
    for (const QImage& image : *images) {
        require(!image.isNull(), "a damaged entry is left out, not returned empty");
        pixels += std::size_t(image.width()) * std::size_t(image.height());
    }
    require(pixels <= yy::qt::kIcoMaxPixels, "the pixels decoded stay within the bound");
    return 0;
}
