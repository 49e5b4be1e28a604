// Choosing the audio output once per process.
//
// autoaudiosink is not asked: when nothing works it quietly falls back to a
// fake sink of its own, so it always reaches READY and tells us nothing.
// The two real outputs are tried directly instead; reaching READY means the
// sound server answered or the device could be opened.
#include <gst/gst.h>

#include <mutex>

#include "backends/gst/gst_init.h"
#include "backends/gst/gst_media_play.h"

namespace yy {
namespace {

bool reachesReady(const char* factory) {
    GstElement* sink = gst_element_factory_make(factory, nullptr);
    if (!sink) return false;  // its plugin is not installed
    gst_object_ref_sink(sink);
    GstStateChangeReturn result = gst_element_set_state(sink, GST_STATE_READY);
    if (result == GST_STATE_CHANGE_ASYNC)
        result = gst_element_get_state(sink, nullptr, nullptr, 2 * GST_SECOND);
    gst_element_set_state(sink, GST_STATE_NULL);
    gst_object_unref(sink);
    return result == GST_STATE_CHANGE_SUCCESS;
}

}  // namespace

const std::string& defaultAudioSink() {
    static std::once_flag once;
    static std::string chosen;
    std::call_once(once, [] {
        chosen = "fakesink sync=true";
        if (!gst::initGstreamer()) return;
        for (const char* factory : {"pulsesink", "alsasink"}) {
            if (reachesReady(factory)) {
                chosen = factory;
                return;
            }
        }
    });
    return chosen;
}

}  // namespace yy
