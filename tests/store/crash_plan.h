#pragma once
// What the settings writer of the crash test writes: generation g rewrites
// every row of a 1,000-row playlist section (as deleting its first row does),
// drops or restores the last row, and records g, all in one batch. A file
// that holds generation g holds all of it.
#include "platform/numbers.h"
#include "store/settings.h"

namespace yy::test {

inline constexpr int kCrashRows = 1000;

inline int RowsOf(long long generation) { return kCrashRows - int(generation % 2); }

inline Text RowValue(long long generation, int row) {
    return "E:\\音乐\\" + NumberToText(generation) + "\\" + NumberToText(row) + ".mp3";
}

inline void WriteGeneration(SettingsFile& settings, long long generation) {
    SettingsFile::Batch batch(settings);
    int rows = RowsOf(generation);
    for (int row = 1; row <= rows; ++row)
        settings.WriteSetting("列表", NumberToText(row), RowValue(generation, row));
    if (rows < kCrashRows) settings.DeleteSetting("列表", NumberToText(kCrashRows));
    settings.WriteSetting("配置", "cici", rows + 1);
    settings.WriteSetting("配置", "代", generation);
}

}  // namespace yy::test
