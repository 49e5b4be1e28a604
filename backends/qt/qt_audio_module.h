#pragma once
// Loading the audio module (youyou-music-audio.so) on demand. Linked into
// the program instead, the media framework's libraries load with it on
// every start: measured with bench/qt/startup_rss.sh (two interleaved runs
// of 50 and 100 rounds on 2 busy cores, load 6 to 15), that held 1.1 MB
// more at idle in both runs (start-up time within the noise: -4.2 and
// +1.1 ms in the median of per-round differences).
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "platform/components.h"

namespace yy::qt {

// What the module exports: a new player for the control, owned by the caller.
extern "C" {
using MakeMediaPlayFn = MediaPlay* (*)(const ControlSpec*);
}
inline constexpr const char* kAudioModuleEntry = "yy_audio_make_media_play";
inline constexpr const char* kAudioModuleFile = "youyou-music-audio.so";

// A factory that loads the first module found among `candidates` at its
// first call (once), then makes players with it. When no module loads it
// says why on stderr once and makes nothing.
std::function<std::unique_ptr<MediaPlay>(const ControlSpec&)> audioModuleFactory(
    std::vector<std::filesystem::path> candidates);

// Where the module lies for a program in `programFolder`: beside it (the
// build tree), then the installed library folder.
std::vector<std::filesystem::path> audioModulePlaces(const std::filesystem::path& programFolder);

}  // namespace yy::qt
