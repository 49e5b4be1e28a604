// A second running copy for the settings tests.
//   settings_writer crash FILE SEED   applies random batches of the crash
//                                     plan forever, reporting the number of
//                                     each one on stdout once it has landed
//   settings_writer race FILE TAG N   N batches of its own keys TAG0..TAG4 and
//                                     a shared key, each holding the round
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/numbers.h"
#include "store/settings.h"
#include "tests/store/crash_plan.h"

int main(int argc, char** argv) {
    using namespace yy;
    if (argc >= 4 && std::strcmp(argv[1], "crash") == 0) {
        SettingsFile settings(argv[2]);
        const auto seed = static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10));
        std::optional<yy::test::StoredState> state = yy::test::ReadState(settings);
        if (!state) return 3;
        for (long long batch = 1;; ++batch) {
            std::mt19937 rng = yy::test::BatchRandom(seed, batch);
            yy::test::ApplyBatch(*state, rng, &settings);
            if (::write(1, &batch, sizeof batch) != sizeof batch) return 1;
        }
    }
    if (argc >= 5 && std::strcmp(argv[1], "race") == 0) {
        SettingsFile settings(argv[2]);
        std::string tag = argv[3];
        int rounds = std::atoi(argv[4]);
        for (int round = 1; round <= rounds; ++round) {
            SettingsFile::Batch batch(settings);
            for (int i = 0; i < 5; ++i) settings.WriteSetting("配置", tag + NumberToText(i), round);
            settings.WriteSetting("列表", "共", tag + NumberToText(round));
        }
        return 0;
    }
    return 2;
}
