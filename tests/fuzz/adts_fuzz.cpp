// The ADTS length scanner on arbitrary bytes: it never reads outside the
// buffer (the sanitizers watch) and what it reports is consistent.
#include <cstdint>

#include "backends/gst/adts_duration.h"
#include "tests/fuzz/fuzz_input.h"

using yy::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto length = yy::gst::scanAdts(data, size);
    if (!length) return 0;
    require(length->frames > 0, "a stream has at least one frame");
    require(length->sampleRate > 0, "a stream has a sampling rate");
    // Every frame has a seven-byte header and one to four blocks of 1024 samples.
    require(std::size_t(length->frames) * 7 <= size, "no more frames than the bytes can hold");
    require(length->samples >= length->frames * 1024 && length->samples <= length->frames * 4096,
            "samples agree with the frames");
    require(length->milliseconds() >= 0, "a length is never negative");
    return 0;
}
