// Plays one file with the desktop media player for a given time, asking for
// state, position and length once a second as the playback tick does, then
// prints the CPU time the process used: "user <s> sys <s>".
//
//   media_cpu_driver FILE SECONDS [SINK]   (SINK in gst-launch syntax)
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "backends/gst/gst_media_play.h"
#include "platform/encoding.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FILE SECONDS [SINK]\n", argv[0]);
        return 2;
    }
    const int seconds = std::atoi(argv[2]);
    yy::ControlSpec spec;
    spec.kind = yy::ControlKind::MediaPlay;
    spec.name = "媒体播放1";
    const std::string sink = argc > 3 ? argv[3] : yy::defaultAudioSink();
    std::printf("sink %s\n", sink.c_str());
    auto player = yy::makeGstMediaPlay(spec, sink);
    if (!player->openFile(yy::textFromUtf8(argv[1]))) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    std::printf("length %d ms\n", player->lengthMs());
    player->playFrom(-1);
    const auto start = std::chrono::steady_clock::now();
    for (int tick = 1; tick <= seconds; ++tick) {
        std::this_thread::sleep_until(start + std::chrono::seconds(tick));
        const auto state = player->playState();
        std::printf("t=%ds state %d position %d ms length %d ms\n", tick, int(state),
                    player->positionMs(), player->lengthMs());
        std::fflush(stdout);
        if (state != yy::PlayState::Playing) break;
    }
    player->closeFile();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("user %.3f sys %.3f\n", usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6,
                usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6);
    return 0;
}
