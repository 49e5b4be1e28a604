#include "backends/gst/adts_duration.h"

#include <vector>

#include "backends/posix/regular_file.h"

namespace yy::gst {
namespace {

constexpr int kSampleRates[13] = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                  22050, 16000, 12000, 11025, 8000,  7350};
constexpr std::size_t kHeaderBytes = 7;

struct FrameHeader {
    int rateIndex = 0;
    std::size_t length = 0;  // the whole frame, header included
    int blocks = 0;          // raw data blocks, 1024 samples each
};

// Reads the fixed and variable header at p (at least 7 bytes).
std::optional<FrameHeader> parseHeader(const unsigned char* p) {
    // 12-bit sync word, then the layer, which is always 0 in ADTS (MPEG
    // audio frames, which share the sync word, never have layer 0).
    if (p[0] != 0xFF || (p[1] & 0xF6) != 0xF0) return std::nullopt;
    FrameHeader h;
    h.rateIndex = (p[2] >> 2) & 0x0F;
    if (h.rateIndex >= 13) return std::nullopt;
    h.length = (std::size_t(p[3] & 0x03) << 11) | (std::size_t(p[4]) << 3) | (p[5] >> 5);
    const bool crc = (p[1] & 0x01) == 0;
    if (h.length < kHeaderBytes + (crc ? 2 : 0)) return std::nullopt;
    h.blocks = (p[6] & 0x03) + 1;
    return h;
}

// Walks frames through a source that hands out bytes at absolute offsets.
template <typename Read>
std::optional<AdtsLength> walk(std::size_t start, std::uint64_t total, Read read) {
    AdtsLength result;
    std::uint64_t offset = start;
    int rateIndex = -1;
    unsigned char header[kHeaderBytes];
    while (offset + kHeaderBytes <= total && read(offset, header)) {
        const auto h = parseHeader(header);
        if (!h) break;
        if (rateIndex >= 0 && h->rateIndex != rateIndex) break;
        if (offset + h->length > total) break;  // cut short: no decoder plays it
        rateIndex = h->rateIndex;
        ++result.frames;
        result.samples += 1024 * std::int64_t(h->blocks);
        offset += h->length;
    }
    if (result.frames == 0) return std::nullopt;
    result.sampleRate = kSampleRates[rateIndex];
    return result;
}

}  // namespace

std::size_t id3v2Size(const unsigned char* p, std::size_t size) {
    if (size < 10 || p[0] != 'I' || p[1] != 'D' || p[2] != '3') return 0;
    if ((p[6] | p[7] | p[8] | p[9]) & 0x80) return 0;  // not a sync-safe size
    const std::size_t body = (std::size_t(p[6]) << 21) | (std::size_t(p[7]) << 14) |
                             (std::size_t(p[8]) << 7) | std::size_t(p[9]);
    const bool footer = (p[5] & 0x10) != 0;
    return 10 + body + (footer ? 10 : 0);
}


std::optional<AdtsLength> scanAdts(const unsigned char* data, std::size_t size) {
    const std::size_t start = id3v2Size(data, size);
    return walk(start, size, [&](std::uint64_t offset, unsigned char* out) {
        for (std::size_t i = 0; i < kHeaderBytes; ++i) out[i] = data[offset + i];
        return true;
    });
}

std::optional<AdtsLength> scanAdtsFile(const std::string& utf8Path) {
    const posix::RegularFile file(utf8Path);
    const std::uint64_t total = file.size();
    if (!file.isOpen() || total == 0) return std::nullopt;
    // Frames are a few hundred bytes long and read in order, so a window
    // that slides forward serves every header from memory.
    constexpr std::size_t kChunk = 256 * 1024;
    std::vector<unsigned char> chunk(kChunk);
    std::uint64_t chunkStart = 0;
    std::size_t chunkSize = 0;
    bool failed = false;
    auto read = [&](std::uint64_t offset, unsigned char* out) {
        if (offset < chunkStart || offset + kHeaderBytes > chunkStart + chunkSize) {
            chunkStart = offset;
            chunkSize = file.read(offset, chunk.data(), kChunk);
            if (chunkSize < kHeaderBytes) return !(failed = true);
        }
        for (std::size_t i = 0; i < kHeaderBytes; ++i) out[i] = chunk[offset - chunkStart + i];
        return true;
    };
    unsigned char head[10] = {};
    const std::size_t start = id3v2Size(head, file.read(0, head, sizeof head));
    std::optional<AdtsLength> result = walk(start, total, read);
    if (failed) result.reset();
    return result;
}

}  // namespace yy::gst
