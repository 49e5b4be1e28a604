// Choosing the short chain for a file from what its first bytes are.
//
// The file's type is told from its bytes here rather than by GStreamer's
// typefinders: loading those registers a few hundred of them and maps GIO
// and what it links, about a MB for answering three questions (id3demux
// still loads them for a tagged file). A wrong answer costs little: a
// chain that cannot start is given up for playbin.
#include "backends/gst/direct_chain.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "backends/gst/adts_duration.h"
#include "backends/gst/wma_decoder.h"
#include "backends/posix/regular_file.h"

namespace yy::gst {
namespace {

// The length of the MPEG audio frame (layer I, II or III) whose header
// starts at p; 0 when p starts no valid header.
std::size_t mpegFrameLength(const unsigned char* p) {
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return 0;
    const int version = (p[1] >> 3) & 3;  // 0: 2.5, 2: 2, 3: 1
    const int layer = 4 - ((p[1] >> 1) & 3);  // 4: reserved
    const int bitrateIndex = p[2] >> 4, rateIndex = (p[2] >> 2) & 3, padding = (p[2] >> 1) & 1;
    if (version == 1 || layer == 4 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return 0;
    static constexpr int kBitrates[5][15] = {
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},  // 1, layer I
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},     // 1, layer II
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},      // 1, layer III
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},     // 2 and 2.5, layer I
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},          // 2 and 2.5, layers II, III
    };
    static constexpr int kRates[3] = {44100, 48000, 32000};
    const bool first = version == 3;
    const int bitrate = 1000 * kBitrates[first ? layer - 1 : (layer == 1 ? 3 : 4)][bitrateIndex];
    const int rate = kRates[rateIndex] >> (first ? 0 : version == 2 ? 1 : 2);
    if (layer == 1) return std::size_t((12 * bitrate / rate + padding) * 4);
    const int perFrame = (layer == 3 && !first) ? 72 : 144;
    return std::size_t(perFrame * bitrate / rate + padding);
}

// Every ASF file (wma) starts with its header object's GUID.
constexpr unsigned char kAsfHeader[16] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                          0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};

bool isAsf(const unsigned char* data, std::size_t size) {
    return size >= sizeof kAsfHeader && std::memcmp(data, kAsfHeader, sizeof kAsfHeader) == 0;
}

// Whether MPEG audio frames follow each other from `at` on: three in a
// row, or as many as the data holds.
bool mpegFramesFrom(const unsigned char* data, std::size_t size, std::size_t at) {
    for (int frame = 0; frame < 3; ++frame) {
        if (at + 4 > size) return frame > 0;
        const std::size_t length = mpegFrameLength(data + at);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

}  // namespace

std::vector<const char*> directChainFor(const std::string& file) {
    const posix::RegularFile in(file);
    unsigned char tagHeader[10] = {};
    if (in.read(0, tagHeader, sizeof tagHeader) != sizeof tagHeader) return {};
    // An ASF file's demuxer hands its sound to the program's own decoder
    // (a stream that is not WMA leaves the chain unable to start).
    unsigned char asfHeader[sizeof kAsfHeader] = {};
    if (in.read(0, asfHeader, sizeof asfHeader) == sizeof asfHeader && isAsf(asfHeader, sizeof asfHeader))
        return {"asfdemux", kWmaDecoder};
    // Behind an ID3v2 tag, what follows it decides, and id3demux takes the
    // tag off.
    const std::size_t tag = id3v2Size(tagHeader, sizeof tagHeader);
    std::vector<unsigned char> head(16 * 1024);
    const std::size_t size = in.read(tag, head.data(), head.size());
    const unsigned char* data = head.data();

    std::vector<const char*> chain;
    if (tag > 0) chain.push_back("id3demux");
    if (tag == 0 && size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WAVE", 4) == 0) {
        chain.push_back("wavparse");
        return chain;
    }
    if (const auto adts = scanAdts(data, size); adts && adts->frames >= 2) {
        chain.insert(chain.end(), {"aacparse", "faad"});
        return chain;
    }
    // An mp3 may have some padding or junk before its first frame.
    for (std::size_t at = 0; at < std::min<std::size_t>(size, 4096); ++at) {
        if (data[at] == 0xFF && mpegFramesFrom(data, size, at)) {
            chain.insert(chain.end(), {"mpegaudioparse", "mpg123audiodec"});
            return chain;
        }
    }
    return {};
}

std::vector<const char*> playbinPluginsFor(const std::string& file) {
    const posix::RegularFile in(file);
    unsigned char start[sizeof kAsfHeader] = {};
    if (in.read(0, start, sizeof start) == sizeof start && isAsf(start, sizeof start))
        return {"playback", "typefindfunctions", "asf", "libav"};
    return {};
}

}  // namespace yy::gst
