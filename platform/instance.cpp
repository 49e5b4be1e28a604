/*
 * Turns an OpenRequest into the bytes passed between starts, and back. The bytes are the fixed
 * head, then the folder and each argument, each ended by a zero byte. Decoding takes the first
 * piece as the folder and the rest as arguments, in order.
 */
#include "platform/instance.h"

#include <algorithm>

namespace yy {

namespace {
// Names the format, so that bytes meant for something else are refused.
constexpr std::string_view kHead("youyou-music open 1\0", 20);
}  // namespace

std::string EncodeRequest(const OpenRequest& request) {
    std::string bytes(kHead);
    auto add = [&](const Text& piece) {
        // A piece is cut at its first zero byte, so it cannot split in two. When there is none,
        // find gives npos and min keeps the whole size.
        bytes.append(piece.data(), std::min(piece.size(), piece.find('\0')));
        bytes.push_back('\0');
    };
    add(request.folder);
    for (const Text& argument : request.arguments) add(argument);
    return bytes;
}

std::optional<OpenRequest> DecodeRequest(std::string_view bytes) {
    if (bytes.size() > kMaxRequestBytes || !bytes.starts_with(kHead)) return std::nullopt;
    bytes.remove_prefix(kHead.size());
    // The last byte must be zero so that every piece has its end; e.g. head + "/home\0a.mp3\0"
    // gives folder "/home" and one argument.
    if (bytes.empty() || bytes.back() != '\0') return std::nullopt;
    OpenRequest request;
    bool first = true;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\0');
        Text piece(bytes.substr(0, end));
        bytes.remove_prefix(end + 1);
        if (first)
            request.folder = std::move(piece);
        else
            request.arguments.push_back(std::move(piece));
        first = false;
    }
    return request;
}

}  // namespace yy
