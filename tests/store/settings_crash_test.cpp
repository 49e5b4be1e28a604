// Real second processes against the settings file: one killed at random
// moments while it writes, two racing each other.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>

#include "store/settings.h"
#include "tests/store/crash_plan.h"
#include "tests/support/temp_folder.h"

namespace yy {
namespace {

namespace fs = std::filesystem;
using yy::test::ApplyBatch;
using yy::test::BatchRandom;
using yy::test::ReadState;
using yy::test::StoredState;

// Starts the writer with the given arguments; its stdout comes back through
// `out` when asked for.
pid_t startWriter(std::vector<std::string> args, int* out) {
    int fds[2] = {-1, -1};
    if (out != nullptr && ::pipe(fds) != 0) return -1;
    pid_t pid = ::fork();
    if (pid == 0) {
        if (out != nullptr) {
            ::dup2(fds[1], 1);
            ::close(fds[0]);
            ::close(fds[1]);
        }
        std::vector<char*> argv;
        static char name[] = "settings_writer";
        argv.push_back(name);
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(YY_SETTINGS_WRITER, argv.data());
        ::_exit(127);
    }
    if (out != nullptr) {
        ::close(fds[1]);
        *out = fds[0];
    }
    return pid;
}

// Reads the number of one batch the writer reported; false at the end of
// the stream.
bool readBatchNumber(int fd, long long& batch) {
    char* p = reinterpret_cast<char*>(&batch);
    std::size_t got = 0;
    while (got < sizeof batch) {
        ssize_t n = ::read(fd, p + got, sizeof batch - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

// How many times the writer is killed: a few hundred by default,
// YY_CRASH_KILLS=5000 (or scripts/crash-test.sh) for a long run by hand.
int KillCount() {
    const char* wanted = std::getenv("YY_CRASH_KILLS");
    return wanted != nullptr && std::atoi(wanted) > 0 ? std::atoi(wanted) : 300;
}

TEST(SettingsCrash, AKilledWriterLeavesTheOldOrTheNewBatchWholeAndNoTemporaryFile) {
    yy::test::TempFolder folder;
    const fs::path file = folder.path() / "settings.ylz";
    StoredState state;
    {
        SettingsFile settings(file);
        std::mt19937 rng = BatchRandom(1, 0);
        while (state.rows.size() < 50) ApplyBatch(state, rng, &settings);
    }
    std::mt19937 timing(20261213);
    const int kills = KillCount();
    int torn = 0, landedBatches = 0, cutInTheMiddle = 0;
    for (int kill = 0; kill < kills && torn == 0; ++kill) {
        const unsigned seed = 1000 + unsigned(kill);
        int out = -1;
        pid_t pid = startWriter({"crash", file.string(), std::to_string(seed)}, &out);
        ASSERT_GT(pid, 0);
        // Let it land a few batches, then kill it somewhere in a later one.
        long long landed = 0;
        for (int i = 1 + int(timing() % 3); i > 0; --i)
            ASSERT_TRUE(readBatchNumber(out, landed)) << "writer died on its own";
        std::this_thread::sleep_for(std::chrono::microseconds(timing() % 3000));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        for (long long batch; readBatchNumber(out, batch);) landed = batch;
        ::close(out);

        // The states before and after the batch it was killed in.
        StoredState before = state;
        for (long long batch = 1; batch <= landed; ++batch) {
            std::mt19937 rng = BatchRandom(seed, batch);
            ApplyBatch(before, rng, nullptr);
        }
        StoredState after = before;
        std::mt19937 rng = BatchRandom(seed, landed + 1);
        ApplyBatch(after, rng, nullptr);

        // The next start reads the file, and clears what the writer left.
        SettingsFile settings(file);
        std::optional<StoredState> found = ReadState(settings);
        const bool whole = found && (*found == before || *found == after);
        EXPECT_TRUE(whole) << "kill " << kill << ": the file holds neither the state before batch " << landed + 1
                           << " nor the one after it";
        torn += !whole;
        if (!whole) break;
        cutInTheMiddle += *found == before;
        landedBatches += int(landed) + (*found == after);
        state = *found;
        for (const auto& entry : fs::directory_iterator(folder.path())) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "settings.ylz" || name == ".settings.lock") << "kill " << kill << " left " << name;
        }
    }
    std::printf("%d kills, %d batches landed, %d kills came before the next batch landed, %d torn states\n", kills,
                landedBatches, cutInTheMiddle, torn);
    EXPECT_GT(cutInTheMiddle, 0) << "no kill ever fell inside a batch: the test shows nothing";
}

TEST(SettingsRace, TwoRunningCopiesLoseNoKeys) {
    yy::test::TempFolder folder;
    fs::path file = folder.path() / "settings.ylz";
    const int rounds = 60;
    pid_t a = startWriter({"race", file.string(), "A", std::to_string(rounds)}, nullptr);
    pid_t b = startWriter({"race", file.string(), "B", std::to_string(rounds)}, nullptr);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    for (pid_t pid : {a, b}) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    SettingsFile settings(file);
    for (const char* tag : {"A", "B"})
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(settings.ReadSettingNumber("配置", tag + std::to_string(i)), rounds) << tag << i;
    Text shared = settings.ReadSetting("列表", "共");
    EXPECT_TRUE(shared == "A" + std::to_string(rounds) || shared == "B" + std::to_string(rounds)) << shared;
}

}  // namespace
}  // namespace yy
