#pragma once
// The short chain that plays a file of one of the common types: the
// GStreamer elements between the file's source and the output's
// converters, chosen by the file's first bytes (behind an ID3v2 tag, if
// there is one): wav, mp3, ADTS aac or ASF (wma). Empty for anything else.
#include <string>
#include <vector>

namespace yy::gst {

std::vector<const char*> directChainFor(const std::string& utf8Path);

// The plugins a playbin needs for a file whose short chain could not start
// but whose type its first bytes tell all the same: for ASF (a wma the
// program's decoder does not take), playbin, the typefinders, the ASF
// demuxer and FFmpeg's decoders. Empty when only the whole set of installed
// plugins will do.
std::vector<const char*> playbinPluginsFor(const std::string& utf8Path);

}  // namespace yy::gst
