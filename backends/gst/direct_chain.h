#pragma once
// The short chain that plays a file of one of the common types: the
// GStreamer elements between the file's source and the output's
// converters, chosen by the file's first bytes (behind an ID3v2 tag, if
// there is one): wav, mp3 or ADTS aac. Empty for anything else.
#include <string>
#include <vector>

namespace yy::gst {

std::vector<const char*> directChainFor(const std::string& utf8Path);

}  // namespace yy::gst
