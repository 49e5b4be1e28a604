#pragma once
// What a crash of the desktop program leaves behind. A desktop launch throws
// standard error away, and with it the reason the program died; so a fatal
// toolkit message, an exception nobody caught and the fatal signals
// (SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP) write the reason, the
// time, the version, the last warnings before it and a short backtrace
// (backends/crash_record.h) to
//   $XDG_STATE_HOME/柚柚音乐/crash.log   (~/.local/state/柚柚音乐/crash.log
//                                        where XDG_STATE_HOME is not set)
// which keeps its last 64 KiB; then the program dies of the signal as it
// would have without the log (a core dump where the machine makes them).
//
// Nothing is opened or made before a crash: installing works out the path,
// loads the unwinder and sets the handlers. The signal handler makes only
// async-signal-safe calls and touches nothing but the log, never the
// settings file.
namespace yy::qt {

// From main(), before the toolkit starts, so that its own fatal start-up
// messages (no display to show on) are kept too.
void installCrashLog();

// The log's path as installCrashLog() worked it out; "" before it, or when
// neither XDG_STATE_HOME nor HOME says where.
const char* crashLogPath();

}  // namespace yy::qt
