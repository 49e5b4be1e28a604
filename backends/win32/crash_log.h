#pragma once
// What a crash of the Windows program leaves behind: an exception nobody
// handled (an invalid memory access, a division by zero, a stack overflow,
// …), and an abort (a failed check, an exception no code caught), write the
// reason, the time, the version and a short backtrace
// (backends/crash_record.h) to
//   %LOCALAPPDATA%\柚柚音乐\crash.log
// which keeps its last 64 KiB. Then the program ends with the exception's
// code as its exit code (an abort with 3, as always).
//
// Nothing is opened or made before a crash: installing works out the path
// and sets the filter. The filter touches nothing but the log, never the
// settings file.
namespace yy::win32 {

// From WinMain, first.
void installCrashLog();

}  // namespace yy::win32
