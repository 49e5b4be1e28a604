// One running copy of the program (on the simulated platform, with a real
// settings file) that adds and deletes rows at random, for
// scripts/two-copies.sh, which runs two of them at once on one file:
//
//   playlist_copy FILE TAG SEED ACTIONS LOCK_WAIT_MS
//
// Each action is a click on the add button (one to three new files, named
// TAG-action-n.mp3 so that every row is told apart) or a right click on a
// row it shows, then a second of the program's time (its tick lands what
// waited for the lock), then a pause of up to a tenth of a second of real
// time. At the end it closes, as the program does, and prints what it
// added ("+path") and what it deleted ("-path"), one per line.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/sim/sim_harness.h"

int main(int argc, char** argv) {
    using namespace yy;
    if (argc != 6) {
        std::fprintf(stderr, "usage: playlist_copy FILE TAG SEED ACTIONS LOCK_WAIT_MS\n");
        return 2;
    }
    const std::filesystem::path file = argv[1];
    const std::string tag = argv[2];
    std::mt19937 random(static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)));
    const int actions = std::atoi(argv[4]);
    const std::chrono::milliseconds lockWait(std::atoi(argv[5]));

    std::vector<std::string> log;
    {
        sim::Harness copy(SettingsPlace{file.parent_path(), file});
        copy.start();
        copy.app().settings.setLockWait(lockWait);
        for (int action = 0; action < actions; ++action) {
            const int rows = copy.ui().超级列表框1.rowCount();
            if (rows == 0 || random() % 2 == 0) {
                std::vector<Text> picked;
                for (int n = 0, count = 1 + int(random() % 3); n < count; ++n) {
                    picked.push_back(tag + "-" + std::to_string(action) + "-" + std::to_string(n) + ".mp3");
                    log.push_back("+" + picked.back());
                }
                copy.dialogs.picks.push_back(picked);
                copy.press(copy.ui().透明标签7);
            } else {
                const int row = int(random() % unsigned(rows));
                log.push_back("-" + copy.app().PlaylistPaths[std::size_t(row)]);
                copy.rightClickRow(row);
            }
            copy.seconds(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(random() % 100));
        }
        copy.finish();
    }
    for (const std::string& line : log) std::printf("%s\n", line.c_str());
    return 0;
}
