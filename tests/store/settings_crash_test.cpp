// Real second processes against the settings file: one killed at random
// moments while it writes, two racing each other.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "store/settings.h"
#include "tests/store/crash_plan.h"
#include "tests/support/temp_folder.h"

namespace yy {
namespace {

namespace fs = std::filesystem;
using yy::test::kCrashRows;
using yy::test::RowsOf;
using yy::test::RowValue;

// Every key of the generation is there, with its value, and nothing of another.
::testing::AssertionResult HoldsGeneration(SettingsFile& settings, long long generation) {
    int rows = RowsOf(generation);
    if (settings.ReadSettingNumber("配置", "cici") != rows + 1)
        return ::testing::AssertionFailure() << "cici is not of generation " << generation;
    for (int row = 1; row <= kCrashRows; ++row) {
        Text expected = row <= rows ? RowValue(generation, row) : Text();
        if (settings.ReadSetting("列表", NumberToText(row)) != expected)
            return ::testing::AssertionFailure() << "row " << row << " is not of generation " << generation;
    }
    return ::testing::AssertionSuccess();
}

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

// Reads one reported generation; false at the end of the stream.
bool readGeneration(int fd, long long& generation) {
    char* p = reinterpret_cast<char*>(&generation);
    std::size_t got = 0;
    while (got < sizeof generation) {
        ssize_t n = ::read(fd, p + got, sizeof generation - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

TEST(SettingsCrash, KilledWriterLeavesTheOldOrTheNewBatchWhole) {
    yy::test::TempFolder folder;
    fs::path file = folder.path() / "settings.ylz";
    {
        SettingsFile settings(file);
        yy::test::WriteGeneration(settings, 0);
    }
    long long landed = 0;  // the last generation the writer said had landed
    std::mt19937 rng(20240611);
    for (int kill = 0; kill < 30; ++kill) {
        int out = -1;
        pid_t pid = startWriter({"crash", file.string()}, &out);
        ASSERT_GT(pid, 0);
        // Let it land a few batches, then kill it somewhere inside the next.
        int batches = 1 + int(rng() % 3);
        for (int i = 0; i < batches; ++i) ASSERT_TRUE(readGeneration(out, landed)) << "writer died on its own";
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 4000));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        for (long long g; readGeneration(out, g);) landed = g;
        ::close(out);

        SettingsFile settings(file);
        long long generation = settings.ReadSettingNumber("配置", "代");
        EXPECT_TRUE(generation == landed || generation == landed + 1)
            << "file holds generation " << generation << ", last landed " << landed;
        EXPECT_TRUE(HoldsGeneration(settings, generation)) << "after kill " << kill;
        // At most the writer's one unfinished new file lies beside it.
        auto entries = std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator());
        EXPECT_LE(entries, 2);
    }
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
