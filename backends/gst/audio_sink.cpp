// Choosing the audio output once per process.
//
// autoaudiosink is not asked: when nothing works it quietly falls back to a
// fake sink of its own, so it always reaches READY and tells us nothing.
// The two real outputs are tried directly instead; reaching READY means the
// sound server answered or the device could be opened.
#include <gst/gst.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>

#include "backends/gst/audio_sink.h"
#include "backends/gst/gst_init.h"
#include "backends/gst/gst_media_play.h"

namespace yy {
namespace {

bool reachesReady(const char* factory) {
    if (!gst::provideElements({factory})) return false;  // its plugin is not installed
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

std::string fromEnv(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

namespace gst {

bool soundServerMayAnswer() {
    namespace fs = std::filesystem;
    // Told where to look, or able to start one on demand.
    if (!fromEnv("PULSE_SERVER").empty() || !fromEnv("PULSE_CLIENTCONFIG").empty()) return true;
    std::error_code error;
    std::string path = fromEnv("PATH");
    for (std::size_t begin = 0; begin <= path.size();) {
        std::size_t end = path.find(':', begin);
        if (end == std::string::npos) end = path.size();
        if (end > begin && fs::exists(fs::path(path.substr(begin, end - begin)) / "pulseaudio", error)) return true;
        begin = end + 1;
    }
    // A running server's socket, per user or for the whole system, or a
    // user's own client settings (which may name a server elsewhere).
    std::string runtime = fromEnv("XDG_RUNTIME_DIR");
    if (runtime.empty()) runtime = "/run/user/" + std::to_string(::getuid());
    std::string config = fromEnv("XDG_CONFIG_HOME");
    if (config.empty() && !fromEnv("HOME").empty()) config = fromEnv("HOME") + "/.config";
    const std::string places[] = {
        fromEnv("PULSE_RUNTIME_PATH").empty() ? std::string() : fromEnv("PULSE_RUNTIME_PATH") + "/native",
        runtime + "/pulse/native",
        "/run/pulse/native",
        "/var/run/pulse/native",
        config.empty() ? std::string() : config + "/pulse/client.conf",
    };
    for (const std::string& place : places)
        if (!place.empty() && fs::exists(place, error)) return true;
    return false;
}

}  // namespace gst

const std::string& defaultAudioSink() {
    static std::once_flag once;
    static std::string chosen;
    std::call_once(once, [] {
        chosen = "fakesink sync=true";
        if (!gst::initGstreamer()) return;
        // Asking pulsesink loads the sound server's client library and
        // what it links (about 4 MB that stay mapped), so it is asked only
        // when a server could be there.
        if (gst::soundServerMayAnswer() && reachesReady("pulsesink")) {
            chosen = "pulsesink";
        } else if (reachesReady("alsasink")) {
            chosen = "alsasink";
        }
    });
    return chosen;
}

}  // namespace yy
