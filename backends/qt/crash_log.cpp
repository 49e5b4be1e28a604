#include "backends/qt/crash_log.h"

#include <errno.h>
#include <execinfo.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <QString>
#include <QtGlobal>
#include <cstdlib>
#include <cstring>
#include <atomic>
#include <exception>
#include <iterator>

#include "backends/crash_record.h"

namespace yy::qt {
namespace {

constexpr int kFatalSignals[] = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP};
constexpr int kFrames = 24;
constexpr const char kFolderName[] = "柚柚音乐";

// Everything the handler needs, prepared beforehand. The buffers lie in
// memory that costs nothing until a crash touches it.
char logPath[PATH_MAX];
char keptPath[PATH_MAX];  // the log's last 64 KiB, renamed over it
std::size_t folderEnd = 0;  // logPath[0, folderEnd) is the log's folder
// The last toolkit messages of warning level and above, the fatal one among
// them, and an uncaught exception's: what led up to a crash.
struct Remembered {
    char text[256];
    std::int64_t when;
    volatile sig_atomic_t size;
};
Remembered remembered[4];
std::atomic<unsigned> rememberedCount{0};
char tail[crash::kLogLimit];
alignas(16) char handlerStack[64 * 1024];  // for a stack that overflowed
struct sigaction previousActions[std::size(kFatalSignals)];
QtMessageHandler previousMessageHandler = nullptr;
std::terminate_handler previousTerminate = nullptr;

void writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        data += n;
        size -= std::size_t(n);
    }
}

void writeLine(int fd, const crash::Line& line) { writeAll(fd, line.data(), line.size()); }

// The folders down to the log's, made where missing (private to the user,
// as state folders are), then the log itself, for appending.
int openLog() {
    for (std::size_t i = 1; i <= folderEnd; ++i) {
        if (i < folderEnd && logPath[i] != '/') continue;
        const char saved = logPath[i];
        logPath[i] = '\0';
        ::mkdir(logPath, 0700);
        logPath[i] = saved;
    }
    return ::open(logPath, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
}

// Keeps the log's last 64 KiB, from the first whole record in them.
void keepLast(int fd) {
    struct stat status;
    if (::fstat(fd, &status) != 0 || std::size_t(status.st_size) <= crash::kLogLimit) return;
    const int in = ::open(logPath, O_RDONLY | O_CLOEXEC);
    if (in < 0) return;
    const off_t from = status.st_size - off_t(crash::kLogLimit);
    std::size_t size = 0;
    while (size < sizeof tail) {
        const ssize_t n = ::pread(in, tail + size, sizeof tail - size, from + off_t(size));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        size += std::size_t(n);
    }
    ::close(in);
    const std::size_t start = crash::keptFrom(tail, size, /*wholeLog=*/false);
    const int out = ::open(keptPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0) return;
    writeAll(out, tail + start, size - start);
    ::close(out);
    ::rename(keptPath, logPath);
}

const char* describe(int number) {
    switch (number) {
    case SIGABRT: return "SIGABRT (aborted)";
    case SIGSEGV: return "SIGSEGV (invalid memory access)";
    case SIGBUS: return "SIGBUS (bus error)";
    case SIGFPE: return "SIGFPE (arithmetic error)";
    case SIGILL: return "SIGILL (illegal instruction)";
    case SIGTRAP: return "SIGTRAP (trap)";
    default: return "a fatal signal";
    }
}

void writeRecord(int number, const siginfo_t* info) {
    const int fd = openLog();
    if (fd < 0) return;
    char buffer[2048];
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const pid_t process = ::getpid();
    const long thread = ::syscall(SYS_gettid);
    crash::Line head(buffer, sizeof buffer);
    head.text(crash::kRecordStart).utc(now.tv_sec).text("  柚柚音乐 " YY_VERSION "  process ").number(process);
    head.text(", thread ").number(std::uint64_t(thread)).text(thread == process ? " (main)\n" : "\n");
    head.text("Reason: ").text(describe(number));
    if (info && info->si_code <= 0) {  // sent: kill(), raise(), abort()
        head.text(", sent by process ").number(std::uint64_t(info->si_pid));
        if (info->si_pid == process) head.text(" (itself)");
    } else if (info && number != SIGABRT && number != SIGTRAP) {
        head.text(" at address ").hex(reinterpret_cast<std::uintptr_t>(info->si_addr));
    }
    head.text("\n");
    const unsigned heard = rememberedCount.load();
    constexpr unsigned kept = std::size(remembered);
    if (heard > 0) head.text("Last messages:\n");
    for (unsigned i = heard > kept ? heard - kept : 0; i < heard; ++i) {
        const Remembered& r = remembered[i % kept];
        head.text("  ").utcTime(r.when).text(" ").text(r.text, std::size_t(r.size)).text("\n");
    }
    head.text("Backtrace:\n");
    writeLine(fd, head);
    void* frames[kFrames];
    const int count = ::backtrace(frames, kFrames);
    ::backtrace_symbols_fd(frames, count, fd);
    writeAll(fd, "\n", 1);
    keepLast(fd);
    ::close(fd);
}

// Hands the signal on. A fault (not a signal sent) goes to the handler that
// was there before, if there was one (a sanitizer's, which reports it in its
// own detail): it recurs as the faulting instruction runs again. Anything
// else takes the default, the end of the program (with a core dump where
// the machine makes them), as the signal is raised again and taken once
// this handler returns.
void passOn(int number, const siginfo_t* info) {
    const bool fault = info && info->si_code > 0 && number != SIGTRAP && number != SIGABRT;
    for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
        if (kFatalSignals[i] != number) continue;
        const struct sigaction& previous = previousActions[i];
        const bool handler = (previous.sa_flags & SA_SIGINFO)
                                 ? previous.sa_sigaction != nullptr
                                 : previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN;
        if (fault && handler) {
            ::sigaction(number, &previous, nullptr);
            return;
        }
    }
    struct sigaction standard{};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    ::sigaction(number, &standard, nullptr);
    ::raise(number);
}

void onFatalSignal(int number, siginfo_t* info, void*) {
    // One record per process: a crash inside the handler, or in a second
    // thread meanwhile, only dies.
    static volatile sig_atomic_t entered = 0;
    if (!entered) {
        entered = 1;
        const int savedErrno = errno;
        writeRecord(number, info);
        errno = savedErrno;
    }
    passOn(number, info);
}

void rememberMessage(const char* text, std::size_t size) {
    Remembered& r = remembered[rememberedCount.fetch_add(1) % std::size(remembered)];
    r.size = 0;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    r.when = now.tv_sec;
    std::size_t n = 0;
    for (; n < size && n < sizeof r.text; ++n) r.text[n] = (text[n] == '\n' || text[n] == '\r') ? ' ' : text[n];
    r.size = sig_atomic_t(n);
}

void onToolkitMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) {
        const QByteArray line = qFormatLogMessage(type, context, text).toUtf8();
        rememberMessage(line.constData(), std::size_t(line.size()));
    }
    if (previousMessageHandler) previousMessageHandler(type, context, text);
}

[[noreturn]] void onTerminate() {
    if (const char* what = crash::currentExceptionText()) {
        char line[sizeof remembered[0].text];
        crash::Line text(line, sizeof line);
        text.text("uncaught exception: ").text(what);
        rememberMessage(text.data(), text.size());
    }
    if (previousTerminate) previousTerminate();  // says so on standard error, then aborts
    std::abort();
}

// $XDG_STATE_HOME/柚柚音乐/crash.log, or ~/.local/state/… where that is not
// set (a relative XDG_STATE_HOME counts as not set).
bool prepareLogPath() {
    crash::Line path(logPath, sizeof logPath - 1);
    const char* state = std::getenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    if (state && state[0] == '/') {
        path.text(state);
    } else if (home && home[0] == '/') {
        path.text(home).text("/.local/state");
    } else {
        return false;
    }
    path.text("/").text(kFolderName);
    folderEnd = path.size();
    path.text("/crash.log");
    crash::Line kept(keptPath, sizeof keptPath - 1);
    kept.text(logPath, path.size()).text(".kept");
    if (path.size() + 1 >= sizeof logPath || kept.size() + 1 >= sizeof keptPath) {
        logPath[0] = '\0';
        return false;
    }
    logPath[path.size()] = '\0';
    keptPath[kept.size()] = '\0';
    return true;
}

}  // namespace

void installCrashLog() {
    if (!prepareLogPath()) return;
    // The first backtrace() links the unwinder in, which is not safe inside
    // a crash: now, with nothing to unwind yet (that would read the
    // programs' unwinding tables into memory for nothing, some 80 kB).
    void* frame[1];
    ::backtrace(frame, 0);

    stack_t stack{};
    stack.ss_sp = handlerStack;
    stack.ss_size = sizeof handlerStack;
    ::sigaltstack(&stack, nullptr);
    struct sigaction action{};
    action.sa_sigaction = onFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kFatalSignals); ++i)
        ::sigaction(kFatalSignals[i], &action, &previousActions[i]);

    previousMessageHandler = qInstallMessageHandler(onToolkitMessage);
    previousTerminate = std::set_terminate(onTerminate);
}

const char* crashLogPath() { return logPath; }

}  // namespace yy::qt
