#pragma once
// The desktop media player: the MediaPlay component over GStreamer.
//
// One pipeline per open file, audio only. Every operation is synchronous
// (it waits for the pipeline's state change), and the queries read the
// pipeline's bus themselves, so the end of a file and errors are noticed
// without a GLib main loop running.
#include <memory>
#include <string>

#include "platform/components.h"
#include "platform/form.h"

namespace yy {

// A player that plays into the process's audio output, defaultAudioSink().
std::unique_ptr<MediaPlay> makeGstMediaPlay(const ControlSpec& spec);

// A player that plays into the sink described in gst-launch syntax, such as
// "fakesink sync=true" (a chain "a ! b" is allowed too).
std::unique_ptr<MediaPlay> makeGstMediaPlay(const ControlSpec& spec,
                                            const std::string& sinkDescription);

// The audio output, chosen once per process: the sound server or the sound
// device when one can be opened, otherwise a null sink that consumes the
// sound in real time, so the position still advances as on a silent desktop.
const std::string& defaultAudioSink();

}  // namespace yy
