#pragma once
// A GStreamer decoder element for Windows Media Audio (versions 1 and 2,
// Pro and Lossless), over FFmpeg's libavcodec bound by name when the first
// stream is set up. The libav plugin would decode the same, but it links
// the whole of FFmpeg (its filter graph with speech synthesis and
// recognition, its container library with network protocols): with this
// element a wma holds only libavcodec and what it links.

namespace yy::gst {

// The element's factory name.
inline constexpr const char* kWmaDecoder = "yywmadec";

// Registers the element with GStreamer (once; GStreamer must have started).
// True when it can be made; libavcodec itself is only looked for when a
// stream starts.
bool registerWmaDecoder();

}  // namespace yy::gst
