// The JPEG reader on arbitrary bytes: no crash, no read outside the buffer,
// and a picture either comes out whole or not at all.
#include <cstdint>
#include <string_view>

#include "backends/qt/jpeg_file.h"
#include "tests/fuzz/fuzz_input.h"

using yy::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)yy::qt::looksLikeJpeg(bytes);
    QImage image = yy::qt::readJpegFile(bytes);
    if (!image.isNull()) {
        require(image.width() > 0 && image.height() > 0, "a picture has pixels");
        require(image.format() == QImage::Format_RGB32, "pictures come out as opaque RGB32");
    }
    return 0;
}
