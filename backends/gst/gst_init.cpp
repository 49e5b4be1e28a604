#include "backends/gst/gst_init.h"

#include <gst/gst.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace yy::gst {
namespace {

// GStreamer's own decoders go before the libav plugin's for the types that
// have one. Loading that plugin maps the whole of FFmpeg with everything it
// links (filter graph, encoders, TLS), which more than doubles what the
// process holds while it plays, and its mp3 decoder ties with mpg123 on
// rank. So mp3 goes to mpg123 and ADTS aac to faad; only what nothing else
// decodes (wma) still loads libav. The ranks are set in the registry
// before any element is made, so no plugin is loaded to do it. A user who
// sets GST_PLUGIN_FEATURE_RANK has chosen for themselves.
void preferOwnDecoders() {
    if (std::getenv("GST_PLUGIN_FEATURE_RANK")) return;
    struct Preference {
        const char* ours;
        const char* over;
    };
    GstRegistry* registry = gst_registry_get();
    for (const Preference p : {Preference{"mpg123audiodec", "avdec_mp3"}, Preference{"faad", "avdec_aac"}}) {
        GstPluginFeature* ours = gst_registry_lookup_feature(registry, p.ours);
        if (!ours) continue;  // its plugin is not installed: libav stays the choice
        guint rank = GST_RANK_PRIMARY;
        if (GstPluginFeature* other = gst_registry_lookup_feature(registry, p.over)) {
            rank = std::max(rank, gst_plugin_feature_get_rank(other) + 1);
            gst_object_unref(other);
        }
        gst_plugin_feature_set_rank(ours, std::max(rank, gst_plugin_feature_get_rank(ours)));
        gst_object_unref(ours);
    }
}

}  // namespace

bool initGstreamer() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] {
        GError* error = nullptr;
        ok = gst_init_check(nullptr, nullptr, &error);
        if (error) g_error_free(error);
        if (ok) preferOwnDecoders();
    });
    return ok;
}

}  // namespace yy::gst
