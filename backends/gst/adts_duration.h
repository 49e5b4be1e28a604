#pragma once
// The length of a raw ADTS AAC stream, read from its frame headers.
//
// Such a stream has no header that states its length, and a parser can only
// estimate it from the bit rate until it has seen the whole file. Every ADTS
// frame carries 1024 samples per raw data block and the sampling rate, so
// walking the headers gives the exact length cheaply: only seven bytes are
// read from each frame.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace yy::gst {

struct AdtsLength {
    std::int64_t frames = 0;
    std::int64_t samples = 0;  // per channel
    int sampleRate = 0;
    std::int64_t milliseconds() const { return sampleRate > 0 ? samples * 1000 / sampleRate : 0; }
};

// The size of an ID3v2 tag at the start of the data, header and footer
// included; 0 when there is none.
std::size_t id3v2Size(const unsigned char* data, std::size_t size);

// Scans a stream held in memory: an optional ID3v2 tag, then ADTS frames
// up to the first byte that does not begin a frame of the same stream
// (a trailing tag, garbage) or a frame cut short by the end of the data.
// Empty when the data does not start with an ADTS frame.
std::optional<AdtsLength> scanAdts(const unsigned char* data, std::size_t size);

// The same for a file, read in chunks. Empty when the file cannot be read
// or does not hold an ADTS stream.
std::optional<AdtsLength> scanAdtsFile(const std::string& utf8Path);

}  // namespace yy::gst
