// A second running copy for the settings tests.
//   settings_writer crash FILE        writes generation after generation of
//                                     the crash plan forever, reporting each
//                                     one on stdout once it has landed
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
    if (argc >= 3 && std::strcmp(argv[1], "crash") == 0) {
        SettingsFile settings(argv[2]);
        for (;;) {
            long long generation = settings.ReadSettingNumber("配置", "代") + 1;
            yy::test::WriteGeneration(settings, generation);
            if (::write(1, &generation, sizeof generation) != sizeof generation) return 1;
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
