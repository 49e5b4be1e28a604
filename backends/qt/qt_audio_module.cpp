/*
 * Builds a player factory that opens the audio module with dlopen on its first call and keeps the
 * module's entry point for every later call. audioModulePlaces makes the list of candidate paths,
 * of the kind the factory takes.
 */
#include "backends/qt/qt_audio_module.h"

#include <dlfcn.h>

#include <cstdio>

namespace yy::qt {

std::function<std::unique_ptr<MediaPlay>(const ControlSpec&)> audioModuleFactory(
    std::vector<std::filesystem::path> candidates) {
    struct Loaded {
        bool tried = false;
        MakeMediaPlayFn make = nullptr;
    };
    // Shared by every copy of the returned function, so all copies share one load attempt and its
    // result.
    auto loaded = std::make_shared<Loaded>();
    return [candidates = std::move(candidates), loaded](const ControlSpec& spec) -> std::unique_ptr<MediaPlay> {
        if (!loaded->tried) {
            // Set before searching, so a failed search is reported once and never repeated, and
            // later calls just return null.
            loaded->tried = true;
            std::string why = "no module found";
            for (const auto& path : candidates) {
                // Kept loaded for the rest of the process.
                if (void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
                    loaded->make = reinterpret_cast<MakeMediaPlayFn>(dlsym(handle, kAudioModuleEntry));
                    if (loaded->make) break;
                    why = path.string() + " has no player";
                } else if (const char* error = dlerror()) {
                    why = error;
                }
            }
            if (!loaded->make) std::fprintf(stderr, "youyou-music: no audio: %s\n", why.c_str());
        }
        if (!loaded->make) return nullptr;
        // The entry point returns a new player owned by the caller, and unique_ptr takes that
        // ownership.
        return std::unique_ptr<MediaPlay>(loaded->make(&spec));
    };
}

std::vector<std::filesystem::path> audioModulePlaces(const std::filesystem::path& programFolder) {
    std::vector<std::filesystem::path> places{programFolder / kAudioModuleFile};
#ifdef YY_AUDIO_MODULE_DIR
    // lexically_normal removes dot-dot parts of the path, so a/bin/../lib/x.so becomes a/lib/x.so.
    places.push_back((programFolder / YY_AUDIO_MODULE_DIR / kAudioModuleFile).lexically_normal());
#endif
    return places;
}

}  // namespace yy::qt
