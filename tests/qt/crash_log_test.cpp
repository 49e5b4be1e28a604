// The desktop program's crash log: each kind of crash, forced in a child
// process, leaves one record with its reason, the time, the version and a
// backtrace, and the process still dies of it; the log keeps its last
// 64 KiB in whole records; where it cannot be written the crash is as
// before. Also the record's own formatting.
#include "backends/qt/crash_log.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <QtGlobal>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <iomanip>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "backends/crash_record.h"
#include "tests/support/temp_folder.h"

namespace yy::qt {
namespace {

namespace fs = std::filesystem;
using yy::test::ReadBytes;
using yy::test::TempFolder;

// Runs `write` against a 128-byte buffer and returns only the bytes the Line reports as written.
std::string format(const std::function<void(crash::Line&)>& write) {
    char buffer[128];
    crash::Line line(buffer, sizeof buffer);
    write(line);
    return std::string(line.data(), line.size());
}

TEST(CrashRecord, WritesNumbersAndTimesWithoutTheLibrary) {
    // Covers the epoch, a leap day, the first second past 2^31, and a negative time that falls
    // before the epoch.
    const std::pair<std::int64_t, const char*> times[] = {
        {0, "1970-01-01 00:00:00 UTC"},          {951782400, "2000-02-29 00:00:00 UTC"},
        {1709210096, "2024-02-29 12:34:56 UTC"}, {2147483648, "2038-01-19 03:14:08 UTC"},
        {-1, "1969-12-31 23:59:59 UTC"},
    };
    for (const auto& [seconds, expected] : times)
        EXPECT_EQ(format([&](crash::Line& l) { l.utc(seconds); }), expected) << seconds;
    // Hex has no zero padding and is lowercase.
    EXPECT_EQ(format([](crash::Line& l) { l.hex(0).text(" ").hex(0x10).text(" ").hex(0xdeadbeef12ULL); }),
              "0x0 0x10 0xdeadbeef12");
    // number(7, 2) pads to two digits ("07"); the largest 64-bit value prints in full.
    EXPECT_EQ(format([](crash::Line& l) { l.number(7, 2).text(" ").number(18446744073709551615ULL); }),
              "07 18446744073709551615");

    char small[4];
    crash::Line cut(small, sizeof small);
    // The two characters are six bytes in UTF-8; the four-byte buffer keeps four, cutting the
    // second character.
    cut.text("柚柚");
    EXPECT_EQ(cut.size(), 4u) << "what does not fit is cut off";
}

TEST(CrashRecord, TheKeptPartStartsAtAWholeRecord) {
    const struct {
        std::string tail;
        bool whole;
        std::size_t from;
    } cases[] = {
        {"cord\nBacktrace:\n\n=== new\nReason\n", false, 17},
        {"=== at the start, maybe cut\n=== next\n", false, 28},
        {"no record starts here\nonly lines\n", false, 22},
        {"no line break at all", false, 20},
        {"=== the whole log\n", true, 0},
    };
    // Not whole: the result is the first "===" that follows a line break, e.g. 17 in the first
    // case ("cord\n" 5 + "Backtrace:\n" 11 + "\n" 1); a "===" at offset 0 is skipped as possibly
    // cut (28). With no such line, it is just past the first line break (22); with no break at
    // all, it is the size (20). A whole log keeps everything from 0.
    for (const auto& c : cases)
        EXPECT_EQ(crash::keptFrom(c.tail.data(), c.tail.size(), c.whole), c.from) << c.tail;
}

// The log of a child process made to crash, in a folder of the test's own.
class CrashLog : public ::testing::Test {
protected:
    // The environment is set in the parent so that every EXPECT_EXIT child inherits it and writes
    // its log under this test's folder.
    void SetUp() override {
        ASSERT_FALSE(folder.path().empty());
        ::setenv("XDG_STATE_HOME", (folder.path() / "state").c_str(), 1);
        ::setenv("HOME", (folder.path() / "home").c_str(), 1);
    }
    fs::path log() const { return folder.path() / "state" / "柚柚音乐" / "crash.log"; }

    TempFolder folder{"yy-crash-log"};
};

// How a child crashed with `signal` ends. A sanitizer's build has a handler
// of its own for faults, to which the log's hands them on: it reports them
// and ends the program its own way.
struct DiesOf {
    int signal;
    bool operator()(int status) const {
#if defined(__SANITIZE_ADDRESS__)
        // Under AddressSanitizer a fault may end in a nonzero exit instead of a signal; a sent
        // SIGBUS falls through to the plain check below.
        const bool fault = signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE;
        if (fault) return WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) != 0);
#endif
        return WIFSIGNALED(status) && WTERMSIG(status) == signal;
    }
};

struct Crash {
    const char* what;
    int signal;
    std::function<void()> crash;
    std::string reason;   // a regular expression for the reason's line
    std::string message;  // the last message before it, "" for none
};

// std::terminate runs while the caught exception is still current, which is what lets the record's
// message name "the playlist went away".
[[noreturn]] void abortWithUncaughtException() {
    try {
        throw std::runtime_error("the playlist went away");
    } catch (...) {
        std::terminate();
    }
}

// Real faults, not sent signals (and not caught by the sanitizers first).
__attribute__((no_sanitize("address", "undefined"))) void writeAtAddress16() {
    // volatile keeps the store from being folded or removed; 0x10 is the address the reason must
    // report.
    volatile std::uintptr_t address = 0x10;
    *reinterpret_cast<volatile int*>(address) = 1;
}

__attribute__((no_sanitize("undefined"))) void divideByZero() {
    // volatile keeps the division from being folded away, so it traps at run time.
    volatile int dividend = 7, zero = 0;
    volatile int quotient = dividend / zero;
    (void)quotient;
}

TEST_F(CrashLog, EachKindOfCrashLeavesItsReasonTimeVersionAndBacktrace) {
    const std::vector<Crash> crashes = {
        {"abort", SIGABRT, [] { std::abort(); }, R"(SIGABRT \(aborted\), sent by process \d+ \(itself\))", ""},
        {"fatal toolkit message", SIGABRT, [] { qFatal("no display to show on"); },
         R"(SIGABRT \(aborted\), sent by process \d+ \(itself\))", "no display to show on"},
        {"uncaught exception", SIGABRT, abortWithUncaughtException, R"(SIGABRT \(aborted\).*)",
         "uncaught exception: the playlist went away"},
        {"invalid memory access", SIGSEGV, writeAtAddress16,
         R"(SIGSEGV \(invalid memory access\) at address 0x10)", ""},
        {"division by zero", SIGFPE, divideByZero, R"(SIGFPE \(arithmetic error\) at address 0x[0-9a-f]+)", ""},
        {"illegal instruction", SIGILL, [] { __builtin_trap(); }, R"(SIGILL \(illegal instruction\) at address 0x[0-9a-f]+)", ""},
        {"bus error sent", SIGBUS, [] { ::raise(SIGBUS); }, R"(SIGBUS \(bus error\), sent by process \d+ \(itself\))", ""},
    };
    for (const Crash& c : crashes) {
        SCOPED_TRACE(c.what);
        // Removing the log first makes each record the only one read back.
        fs::remove(log());
        const auto before = std::chrono::system_clock::now();
        // installCrashLog runs only in the forked child, so the parent's handlers stay as they
        // were.
        EXPECT_EXIT(
            {
                installCrashLog();
                c.crash();
            },
            DiesOf{c.signal}, "");
        const std::string record = ReadBytes(log());
        ASSERT_FALSE(record.empty()) << "no log at " << log();

        std::smatch head;
        ASSERT_TRUE(std::regex_search(
            record, head,
            std::regex(R"(^=== (\d{4}-\d\d-\d\d \d\d:\d\d:\d\d) UTC  柚柚音乐 )" YY_VERSION
                       R"(  process \d+, thread \d+ \(main\)\n)")))
            << record;
        std::tm when{};
        std::istringstream(head[1].str()) >> std::get_time(&when, "%Y-%m-%d %H:%M:%S");
        // timegm reads the parsed fields as UTC, matching the record's "UTC".
        const auto written = std::chrono::system_clock::from_time_t(::timegm(&when));
        EXPECT_LE(std::chrono::abs(written - before), std::chrono::seconds(60)) << head[1];

        EXPECT_TRUE(std::regex_search(record, std::regex("\nReason: " + c.reason + "\n"))) << record;
        if (c.message.empty()) {
            EXPECT_EQ(record.find("\nLast messages:\n"), std::string::npos) << record;
        } else {
            EXPECT_NE(record.find("\nLast messages:\n"), std::string::npos) << record;
            EXPECT_TRUE(std::regex_search(record, std::regex("\n  \\d\\d:\\d\\d:\\d\\d " + c.message + "\nBacktrace:\n")))
                << "the last message before the backtrace: " << record;
        }
        const std::size_t trace = record.find("\nBacktrace:\n");
        ASSERT_NE(trace, std::string::npos) << record;
        // 12 is the length of "\nBacktrace:\n", so frames starts at the first frame line.
        const std::string frames = record.substr(trace + 12);
        EXPECT_GE(std::count(frames.begin(), frames.end(), '\n'), 4) << record;
        EXPECT_NE(frames.find("qt_crash_log_test"), std::string::npos) << "frames of the crashed program: " << record;
        // Two final newlines: the record closes with a blank line.
        EXPECT_TRUE(record.ends_with("\n\n")) << "one whole record";
    }
}

// Older records go whole, oldest first, so that the log stays within
// 64 KiB with the newest at its end.
TEST_F(CrashLog, KeepsItsLast64KiBInWholeRecords) {
    fs::create_directories(log().parent_path());
    std::string old;
    // 2500 records of about 60 bytes each, well over twice the limit, so trimming has to drop many
    // whole records.
    for (int i = 0; i < 2500; ++i)
        old += "=== old record " + std::to_string(i) + "\nReason: a test\nBacktrace:\nframe\nframe\n\n";
    ASSERT_GT(old.size(), 2 * crash::kLogLimit);
    yy::test::WriteBytes(log(), old);

    EXPECT_EXIT(
        {
            installCrashLog();
            std::abort();
        },
        ::testing::KilledBySignal(SIGABRT), "");
    const std::string kept = ReadBytes(log());
    EXPECT_LE(kept.size(), crash::kLogLimit);
    // Within 200 bytes of the limit: only as many old records go as the new one needs.
    EXPECT_GT(kept.size(), crash::kLogLimit - 200) << "more went than needed";
    ASSERT_TRUE(kept.starts_with("=== old record ")) << kept.substr(0, 80);
    // 15 is the length of "=== old record ", so this reads the number of the oldest record kept.
    const int first = std::stoi(kept.substr(15));
    std::string expected;
    for (int i = first; i < 2500; ++i)
        expected += "=== old record " + std::to_string(i) + "\nReason: a test\nBacktrace:\nframe\nframe\n\n";
    EXPECT_EQ(kept.substr(0, expected.size()), expected) << "the records kept are the newest, whole";
    EXPECT_NE(kept.find("Reason: SIGABRT", expected.size()), std::string::npos) << "the new record is last";
    // A ".kept" file beside the log must not be left behind.
    EXPECT_FALSE(fs::exists(log().string() + ".kept"));
}

TEST_F(CrashLog, GoesUnderTheHomeFolderWithoutAnAbsoluteStateFolder) {
    // Unset, empty and relative values of XDG_STATE_HOME must all fall back to HOME/.local/state.
    for (const char* state : {static_cast<const char*>(nullptr), "", "relative/state"}) {
        SCOPED_TRACE(state ? state : "(not set)");
        state ? ::setenv("XDG_STATE_HOME", state, 1) : ::unsetenv("XDG_STATE_HOME");
        const fs::path home = folder.path() / "home" / ".local" / "state" / "柚柚音乐" / "crash.log";
        // Removing the home folder makes the log's folders get created afresh, so the permission
        // check below sees the mode they are made with.
        fs::remove_all(folder.path() / "home");
        EXPECT_EXIT(
            {
                installCrashLog();
                std::abort();
            },
            ::testing::KilledBySignal(SIGABRT), "");
        EXPECT_NE(ReadBytes(home).find("Reason: SIGABRT"), std::string::npos) << home;
        // The folder is created for its owner only (rwx------).
        EXPECT_EQ(fs::status(home.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
    }
}

// A log that cannot be written leaves the crash as it was without one.
TEST_F(CrashLog, ACrashWhoseLogCannotBeWrittenStillEndsTheProgram) {
    // A plain file where the state folder should be, so the log's folder cannot be created.
    yy::test::WriteBytes(folder.path() / "state", "a file where the folder should be");
    EXPECT_EXIT(
        {
            installCrashLog();
            writeAtAddress16();
        },
        DiesOf{SIGSEGV}, "");
    // The file is left unchanged; the crash ends the child as without a log.
    EXPECT_EQ(ReadBytes(folder.path() / "state"), "a file where the folder should be");
}

}  // namespace
}  // namespace yy::qt
