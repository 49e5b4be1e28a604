#pragma once
// What the settings writer of the crash test does: random batches of
// playlist changes (rows added, a row deleted the way the list deletes it,
// every later row moving one key down) and setting changes, each batch one
// user action. The same seed gives the same batches, so the test can work
// out every state the writer passes through and tell a whole batch from a
// torn one.
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/numbers.h"
#include "store/settings.h"

namespace yy::test {

struct StoredState {
    std::map<std::string, Text> options;  // section "配置" without "cici"
    std::vector<Text> rows;               // section "列表", key k = rows[k - 1]
    bool operator==(const StoredState&) const = default;
};

inline const std::vector<std::string>& OptionKeys() {
    static const std::vector<std::string> keys = {"播放模式", "透明度", "背景颜色", "文本颜色", "标签颜色", "音量"};
    return keys;
}

// The state the file holds; nullopt when the playlist's keys, "cici" and
// the rows are out of step (a torn write).
inline std::optional<StoredState> ReadState(SettingsFile& settings) {
    StoredState state;
    for (const std::string& key : OptionKeys()) {
        Text value = settings.ReadSetting("配置", key);
        if (!value.empty()) state.options[key] = value;
    }
    const Text cici = settings.ReadSetting("配置", "cici");
    const int next = cici.empty() ? 1 : TextToNumber(cici);
    if (next < 1 || settings.LastNumberedKey("列表") != next - 1) return std::nullopt;
    for (int key = 1; key < next; ++key) {
        Text row = settings.ReadSetting("列表", NumberToText(key));
        if (row.empty()) return std::nullopt;
        state.rows.push_back(std::move(row));
    }
    return state;
}

inline std::mt19937 BatchRandom(unsigned seed, long long batch) {
    std::seed_seq seq{seed, unsigned(batch), unsigned(batch >> 32)};
    return std::mt19937(seq);
}

// Applies one random batch to `state`, and, when given, writes it to the
// file as the program would: all of it in one batch.
inline void ApplyBatch(StoredState& state, std::mt19937& rng, SettingsFile* settings) {
    std::optional<SettingsFile::Batch> batch;
    if (settings != nullptr) batch.emplace(*settings);
    auto write = [&](const char* section, const Text& key, const Text& value) {
        if (settings != nullptr) settings->WriteSetting(section, key, value);
    };
    auto addRows = [&](int count) {
        for (int i = 0; i < count; ++i) {
            state.rows.push_back("E:\\音乐\\第" + NumberToText(static_cast<long long>(rng() % 100000)) + "首.mp3");
            write("列表", NumberToText(static_cast<long long>(state.rows.size())), state.rows.back());
        }
        write("配置", "cici", NumberToText(static_cast<long long>(state.rows.size() + 1)));
    };
    auto deleteRow = [&] {
        if (state.rows.empty()) return;
        const std::size_t s = rng() % state.rows.size();
        state.rows.erase(state.rows.begin() + long(s));
        for (std::size_t k = s + 1; k <= state.rows.size(); ++k) write("列表", NumberToText(static_cast<long long>(k)), state.rows[k - 1]);
        if (settings != nullptr) settings->DeleteSetting("列表", NumberToText(static_cast<long long>(state.rows.size() + 1)));
        write("配置", "cici", NumberToText(static_cast<long long>(state.rows.size() + 1)));
    };
    auto changeOptions = [&] {
        for (int i = 1 + int(rng() % 3); i > 0; --i) {
            const std::string& key = OptionKeys()[rng() % OptionKeys().size()];
            state.options[key] = NumberToText(static_cast<long long>(rng() % 16777216));
            write("配置", key, state.options[key]);
        }
    };
    switch (state.rows.size() > 300 ? 1 : rng() % 4) {
        case 0: addRows(1 + int(rng() % 40)); break;
        case 1: deleteRow(); break;
        case 2: changeOptions(); break;
        default:
            addRows(1 + int(rng() % 5));
            deleteRow();
            changeOptions();
    }
}

}  // namespace yy::test
