// Choosing the short chain for a file from what its first bytes are.
#include "backends/gst/direct_chain.h"

#include <gst/base/gsttypefindhelper.h>
#include <gst/gst.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace yy::gst {
namespace {

// The chains for the common types, keyed by what typefinding says of the
// file's first bytes; the output's converters and the sink follow.
struct DirectChain {
    const char* type;
    int mpegVersion;  // 0: any
    std::array<const char*, 2> elements;
};
constexpr DirectChain kDirectChains[] = {
    {"audio/x-wav", 0, {"wavparse"}},
    {"audio/mpeg", 1, {"mpegaudioparse", "mpg123audiodec"}},
    {"audio/mpeg", 2, {"aacparse", "faad"}},
    {"audio/mpeg", 4, {"aacparse", "faad"}},
};

// What typefinding makes of `size` bytes of the file from `offset` on.
GstCaps* typeAt(const std::string& file, std::streamoff offset, const char* extension,
                GstTypeFindProbability& probability) {
    // Enough for typefinding to be sure of a few mp3 or aac frames.
    std::vector<char> head(16 * 1024);
    std::ifstream in(file, std::ios::binary);
    in.seekg(offset);
    in.read(head.data(), std::streamsize(head.size()));
    const auto size = gsize(in.gcount());
    if (size == 0) return nullptr;
    probability = GST_TYPE_FIND_NONE;
    return gst_type_find_helper_for_data_with_extension(nullptr, reinterpret_cast<const guint8*>(head.data()),
                                                        size, extension, &probability);
}

// The size of the ID3v2 tag at the start of the file, header and footer
// included; 0 when there is none.
std::streamoff id3TagSize(const std::string& file) {
    unsigned char header[10] = {};
    std::ifstream in(file, std::ios::binary);
    in.read(reinterpret_cast<char*>(header), sizeof header);
    if (in.gcount() != 10 || header[0] != 'I' || header[1] != 'D' || header[2] != '3') return 0;
    std::streamoff size = 0;
    for (int i = 6; i < 10; ++i) size = (size << 7) | (header[i] & 0x7F);
    return 10 + size + ((header[5] & 0x10) ? 10 : 0);
}

}  // namespace

std::vector<const char*> directChainFor(const std::string& file) {
    const std::string suffix = std::filesystem::path(file).extension().string();
    const char* extension = suffix.empty() ? nullptr : suffix.c_str() + 1;
    // An ID3v2 tag in front: what follows it decides, and id3demux takes
    // the tag off.
    const std::streamoff tag = id3TagSize(file);
    GstTypeFindProbability probability = GST_TYPE_FIND_NONE;
    GstCaps* caps = typeAt(file, tag, extension, probability);
    if (!caps) return {};
    std::vector<const char*> chain;
    if (probability >= GST_TYPE_FIND_LIKELY && gst_caps_get_size(caps) == 1) {
        const GstStructure* type = gst_caps_get_structure(caps, 0);
        gint version = 0;
        gst_structure_get_int(type, "mpegversion", &version);
        const gchar* format = gst_structure_get_string(type, "stream-format");
        for (const DirectChain& candidate : kDirectChains) {
            if (!gst_structure_has_name(type, candidate.type)) continue;
            if (candidate.mpegVersion != 0 && candidate.mpegVersion != version) continue;
            if (candidate.mpegVersion > 1 && (!format || std::string(format) != "adts")) continue;
            if (tag > 0) chain.push_back("id3demux");
            for (const char* name : candidate.elements)
                if (name) chain.push_back(name);
            break;
        }
    }
    gst_caps_unref(caps);
    return chain;
}

}  // namespace yy::gst
