// What a start of the program asks of the settings file, timed and weighed:
// the options, "cici" and every row of the playlist, one read each, on a
// fresh settings object. Prints the milliseconds taken and the process's
// peak resident memory.
//   bench_settings_start FILE
#include <sys/resource.h>

#include <chrono>
#include <cstdio>

#include "platform/numbers.h"
#include "store/settings.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SETTINGS-FILE\n", argv[0]);
        return 2;
    }
    using namespace yy;
    const auto start = std::chrono::steady_clock::now();
    SettingsFile settings(argv[1]);
    std::size_t bytes = 0;
    for (const char* key : {"播放模式", "透明度", "背景颜色", "文本颜色", "标签颜色", "音量"})
        bytes += settings.ReadSetting("配置", key).size();
    const int next = settings.ReadSettingNumber("配置", "cici");
    for (int key = 1; key < next; ++key) bytes += settings.ReadSetting("列表", NumberToText(key)).size();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("%.1f ms  %ld KiB peak  (%zu bytes of values)\n", ms, usage.ru_maxrss, bytes);
    return 0;
}
