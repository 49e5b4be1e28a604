// The icon file reader on arbitrary bytes: no crash, no read outside the
// buffer, and a damaged entry is left out rather than returned empty.
#include <cstdint>
#include <string_view>

#include "backends/qt/ico_file.h"
#include "tests/fuzz/fuzz_input.h"

using yy::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto images = yy::qt::readIcoFile(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!images) return 0;
    for (const QImage& image : *images) {
        require(!image.isNull(), "a damaged entry is left out, not returned empty");
    }
    return 0;
}
