#pragma once

namespace yy::gst {

// Initialises GStreamer once per process; false when it cannot start, in
// which case no file can be opened.
bool initGstreamer();

}  // namespace yy::gst
