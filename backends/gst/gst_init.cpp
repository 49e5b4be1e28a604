// GStreamer for this process: starting it, and which plugins it holds.
//
// GStreamer normally starts by reading its registry, the description of
// every installed plugin, into memory: on a desktop with the usual plugin
// sets some 1,400 element factories (half of them FFmpeg's, through the
// libav plugin), about 2.5 MB of the heap for as long as the process
// lives, to play four types of file. Here it starts with an empty
// registry, and plugins come in as the player names what it needs: the
// short chains of mp3, wav, aac and wma and the output hold a dozen small
// plugins, loaded by file, and the program's own wma decoder. A file the
// short chain of its type cannot play goes to playbin: an ASF file with
// the typefinders, the ASF demuxer and the libav plugin, described first
// by GStreamer's helper process (see describe()); only a file that neither
// plays brings in every installed plugin, described the same way, as a
// start with a stale registry would (a second or so, once per process).
//
// Whoever steers GStreamer's plugins through its environment (another
// registry or plugin folders, a whitelist, ranks) gets GStreamer as they
// configured it, with its full registry.
#include "backends/gst/gst_init.h"

#include <dlfcn.h>
#include <gst/gst.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "backends/gst/wma_decoder.h"

namespace yy::gst {
namespace {

namespace fs = std::filesystem;

// GStreamer's own decoders go before the libav plugin's for the types that
// have one. Loading that plugin maps the whole of FFmpeg with everything it
// links (filter graph, encoders, TLS), which more than doubles what the
// process holds while it plays, and its mp3 decoder ties with mpg123 on
// rank. So mp3 goes to mpg123 and ADTS aac to faad; only what nothing else
// decodes (wma) still loads libav. The ranks are set in the registry, which
// loads no plugin. A user who sets GST_PLUGIN_FEATURE_RANK has chosen for
// themselves.
void preferOwnDecoders() {
    if (std::getenv("GST_PLUGIN_FEATURE_RANK")) return;
    struct Preference {
        const char* ours;
        const char* over;
    };
    GstRegistry* registry = gst_registry_get();
    for (const Preference p : {Preference{"mpg123audiodec", "avdec_mp3"}, Preference{"faad", "avdec_aac"}}) {
        GstPluginFeature* ours = gst_registry_lookup_feature(registry, p.ours);
        if (!ours) continue;  // its plugin is not installed (or not loaded): libav stays the choice
        guint rank = GST_RANK_PRIMARY;
        if (GstPluginFeature* other = gst_registry_lookup_feature(registry, p.over)) {
            rank = std::max(rank, gst_plugin_feature_get_rank(other) + 1);
            gst_object_unref(other);
        }
        gst_plugin_feature_set_rank(ours, std::max(rank, gst_plugin_feature_get_rank(ours)));
        gst_object_unref(ours);
    }
}

bool userSteersPlugins() {
    for (const char* name : {"GST_REGISTRY", "GST_REGISTRY_1_0", "GST_REGISTRY_DISABLE", "GST_PLUGIN_PATH",
                             "GST_PLUGIN_PATH_1_0", "GST_PLUGIN_SYSTEM_PATH", "GST_PLUGIN_SYSTEM_PATH_1_0",
                             "GST_PLUGIN_LOADING_WHITELIST", "GST_PLUGIN_FEATURE_RANK"})
        if (std::getenv(name)) return true;
    return false;
}

// Where GStreamer itself looks when nothing in the environment says
// otherwise, in its order: the user's own plugins, then the folder beside
// the core library (or where it was built to look).
std::vector<fs::path> pluginFolders() {
    std::vector<fs::path> candidates;
    if (const gchar* data = g_get_user_data_dir()) candidates.push_back(fs::path(data) / "gstreamer-1.0" / "plugins");
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&gst_init), &info) && info.dli_fname)
        candidates.push_back(fs::path(info.dli_fname).parent_path() / "gstreamer-1.0");
#ifdef YY_GST_PLUGIN_DIR
    candidates.emplace_back(YY_GST_PLUGIN_DIR);
#endif
    std::vector<fs::path> folders;
    for (const fs::path& candidate : candidates) {
        std::error_code error;
        if (!fs::is_directory(candidate, error)) continue;
        const bool seen = std::any_of(folders.begin(), folders.end(), [&](const fs::path& folder) {
            return fs::equivalent(folder, candidate, error);
        });
        if (!seen) folders.push_back(candidate);
    }
    return folders;
}

// The plugins that hold the elements the player makes by name.
struct Home {
    const char* element;
    const char* plugin;
};
constexpr Home kHomes[] = {
    {"filesrc", "coreelements"},
    {"fakesink", "coreelements"},
    {"id3demux", "id3demux"},
    {"wavparse", "wavparse"},
    {"mpegaudioparse", "audioparsers"},
    {"aacparse", "audioparsers"},
    {"mpg123audiodec", "mpg123"},
    {"faad", "faad"},
    {"asfdemux", "asf"},
    {"audioconvert", "audioconvert"},
    {"audioresample", "audioresample"},
    {"alsasink", "alsa"},
    {"pulsesink", "pulseaudio"},
    {"playbin", "playback"},
};

class Plugins {
public:
    bool start() {
        onDemand_ = !userSteersPlugins();
        // GStreamer reads this once, while it starts. It is gone again
        // before the process does anything else, so nothing started from
        // here on (a browser opened for a link) inherits it. GStreamer has
        // no threads yet, and the program's others (the display's event
        // reader, the session bus) read the environment only as they start.
        if (onDemand_) ::setenv("GST_REGISTRY_DISABLE", "yes", 1);
        GError* error = nullptr;
        const bool ok = gst_init_check(nullptr, nullptr, &error);
        if (onDemand_) ::unsetenv("GST_REGISTRY_DISABLE");
        if (error) g_error_free(error);
        if (!ok) return false;
        if (onDemand_) folders_ = pluginFolders();
        everything_ = !onDemand_;
        preferOwnDecoders();
        return true;
    }

    bool provideElements(const std::vector<const char*>& elements) {
        std::lock_guard guard(lock_);
        bool loaded = false;
        for (const char* element : elements) {
            if (exists(element)) continue;
            if (std::string_view(element) == kWmaDecoder) {
                registerWmaDecoder();
                continue;
            }
            const auto home = std::find_if(std::begin(kHomes), std::end(kHomes),
                                           [&](const Home& h) { return std::string_view(h.element) == element; });
            if (home != std::end(kHomes) && load(home->plugin)) loaded = true;
        }
        if (loaded) preferOwnDecoders();
        // A plugin loaded for one element may hold another of them.
        return std::all_of(elements.begin(), elements.end(), exists);
    }

    bool providePlugins(const std::vector<const char*>& plugins) {
        std::lock_guard guard(lock_);
        describe(plugins);
        bool all = true;
        for (const char* plugin : plugins) all = load(plugin) && all;
        preferOwnDecoders();
        return all;
    }

    void provideEveryPlugin() {
        std::lock_guard guard(lock_);
        if (everything_) return;
        // Described by GStreamer's helper process: nothing is loaded here
        // that is not used.
        for (const fs::path& folder : folders_) gst_registry_scan_path(gst_registry_get(), folder.c_str());
        everything_ = true;
        preferOwnDecoders();
    }

    bool everyPluginProvided() {
        std::lock_guard guard(lock_);
        return everything_;
    }

private:
    static bool exists(const char* element) {
        GstElementFactory* factory = gst_element_factory_find(element);
        if (factory) gst_object_unref(factory);
        return factory != nullptr;
    }

    // The file of the plugin called `name`, from the first folder that has
    // it; empty when none has.
    fs::path fileOf(const char* name) const {
        for (const fs::path& folder : folders_) {
            fs::path file = folder / ("libgst" + std::string(name) + ".so");
            std::error_code error;
            if (fs::is_regular_file(file, error)) return file;
        }
        return {};
    }

    // Has GStreamer's helper process describe the plugins not yet in the
    // registry, as it does when it builds one. A plugin loaded by file
    // instead describes its elements by building each one's class, which
    // for the libav plugin's 700 elements costs some 5 MB more, for as long
    // as the process lives. The helper reads only folders: the plugins are
    // linked into a temporary one, gone again once they are loaded.
    void describe(const std::vector<const char*>& plugins) {
        if (!onDemand_) return;
        std::string pattern = (fs::path(g_get_tmp_dir()) / "youyou-music-gst-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) return;
        const fs::path folder = pattern;
        std::error_code error;
        for (const char* name : plugins) {
            if (known(name)) continue;
            if (const fs::path file = fileOf(name); !file.empty())
                fs::create_symlink(file, folder / file.filename(), error);
        }
        gst_registry_scan_path(gst_registry_get(), folder.c_str());
        for (const char* name : plugins)
            if (GstPlugin* plugin = gst_plugin_load_by_name(name)) gst_object_unref(plugin);
        fs::remove_all(folder, error);
    }

    static bool known(const char* plugin) {
        GstPlugin* found = gst_registry_find_plugin(gst_registry_get(), plugin);
        if (found) gst_object_unref(found);
        return found != nullptr;
    }

    // Loads the plugin called `name` from the first folder that has it,
    // unless the registry holds it already.
    bool load(const char* name) {
        if (known(name)) return true;
        const fs::path file = onDemand_ ? fileOf(name) : fs::path();
        if (file.empty()) return false;
        GError* failure = nullptr;
        GstPlugin* plugin = gst_plugin_load_file(file.c_str(), &failure);
        if (failure) g_error_free(failure);
        if (plugin) gst_object_unref(plugin);
        return plugin != nullptr;
    }

    std::mutex lock_;
    bool onDemand_ = false;    // started with an empty registry
    bool everything_ = false;  // every installed plugin is in the registry
    std::vector<fs::path> folders_;
};

Plugins& plugins() {
    static Plugins instance;
    return instance;
}

}  // namespace

bool initGstreamer() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] { ok = plugins().start(); });
    return ok;
}

bool provideElements(const std::vector<const char*>& elements) {
    return initGstreamer() && plugins().provideElements(elements);
}

bool providePlugins(const std::vector<const char*>& names) {
    return initGstreamer() && plugins().providePlugins(names);
}

void provideEveryPlugin() {
    if (initGstreamer()) plugins().provideEveryPlugin();
}

bool everyPluginProvided() { return initGstreamer() && plugins().everyPluginProvided(); }

}  // namespace yy::gst
