// The settings file under a large playlist: loading it row by row as the
// playlist loader does, deleting its first row (every later row moves one key
// down) and adding 1,000 files, each change as one batch.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "platform/numbers.h"
#include "store/settings.h"
#include "tests/support/temp_folder.h"

namespace {

using yy::NumberToText;
using yy::SettingsFile;
using yy::Text;
using yy::test::TempFolder;
using yy::test::WriteBytes;
namespace fs = std::filesystem;

Text PathOf(int row) { return "E:\\音乐\\华语金曲精选\\第" + NumberToText(row) + "首 示例歌手 - 示例歌名.mp3"; }

// The file of a playlist of `rows` entries, as the program would have left it.
std::string PlaylistFile(int rows) {
    std::string bytes =
        "[配置]\r\n透明度=240\r\n背景颜色=16764671\r\n文本颜色=12632256\r\n标签颜色=16711824\r\ncici=" +
        NumberToText(rows + 1) + "\r\n播放模式=2\r\n[列表]\r\n";
    for (int row = 1; row <= rows; ++row) bytes += NumberToText(row) + "=" + PathOf(row) + "\r\n";
    return bytes;
}

// A program start: a new settings object, then cici and every row, one read each.
void BM_LoadPlaylist(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    TempFolder folder("yy-bench");
    fs::path file = folder.path() / "playlist.ylz";
    WriteBytes(file, PlaylistFile(rows));
    for (auto _ : state) {
        SettingsFile settings(file);
        int next = settings.ReadSettingNumber("配置", "cici");
        std::size_t bytes = 0;
        for (int key = 1; key < next; ++key) bytes += settings.ReadSetting("列表", NumberToText(key)).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_LoadPlaylist)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A right click on the first row: rows 2..N move one key down, key N goes,
// cici is rewritten; one batch, so one atomic replacement of the file.
void BM_DeleteFirstRow(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    TempFolder folder("yy-bench");
    fs::path file = folder.path() / "playlist.ylz";
    const std::string before = PlaylistFile(rows);
    for (auto _ : state) {
        state.PauseTiming();
        WriteBytes(file, before);
        SettingsFile settings(file);
        benchmark::DoNotOptimize(settings.ReadSettingNumber("配置", "cici"));  // loaded, as after start-up
        state.ResumeTiming();
        {
            SettingsFile::Batch batch(settings);
            int next = rows + 1;
            for (int key = 1; key <= next - 2; ++key) settings.WriteSetting("列表", NumberToText(key), PathOf(key + 1));
            settings.DeleteSetting("列表", NumberToText(next - 1));
            settings.WriteSetting("配置", "cici", next - 1);
        }
    }
}
BENCHMARK(BM_DeleteFirstRow)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();

// 1,000 files picked in the open-file dialog and added to the playlist.
void BM_Add1000Files(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    TempFolder folder("yy-bench");
    fs::path file = folder.path() / "playlist.ylz";
    const std::string before = PlaylistFile(rows);
    for (auto _ : state) {
        state.PauseTiming();
        WriteBytes(file, before);
        SettingsFile settings(file);
        benchmark::DoNotOptimize(settings.ReadSettingNumber("配置", "cici"));
        state.ResumeTiming();
        {
            SettingsFile::Batch batch(settings);
            int next = rows + 1;
            for (int i = 0; i < 1000; ++i, ++next) settings.WriteSetting("列表", NumberToText(next), PathOf(next));
            settings.WriteSetting("配置", "cici", next);
        }
    }
}
BENCHMARK(BM_Add1000Files)->Arg(10'000)->Unit(benchmark::kMillisecond)->UseRealTime();

// One setting changed on its own (a play-mode click): a whole new file,
// flushed and renamed, however small the change.
void BM_SingleWrite(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    TempFolder folder("yy-bench");
    fs::path file = folder.path() / "playlist.ylz";
    WriteBytes(file, PlaylistFile(rows));
    SettingsFile settings(file);
    int mode = 0;
    for (auto _ : state) settings.WriteSetting("配置", "播放模式", 1 + (mode++ % 4));
}
BENCHMARK(BM_SingleWrite)->Arg(10)->Arg(10'000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
