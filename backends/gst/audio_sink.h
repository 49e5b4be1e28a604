#pragma once

namespace yy::gst {

// Whether a PulseAudio server (or PipeWire's stand-in) could answer this
// process: one is named in the environment, one can be started on demand,
// a server's socket or a user's client settings exist. Looks only at the
// environment and the file system; loads nothing.
bool soundServerMayAnswer();

}  // namespace yy::gst
