/*
 * Records a crash of the 32-bit Windows program in a log file, from inside the failing process.
 * installCrashLog builds the log's paths into static buffers and hooks three ways out: the
 * unhandled-exception filter, SIGABRT and std::terminate. Each way leads to writeRecord, which
 * formats one record into a static buffer through crash::Line, appends it to the log and then
 * trims the log with keepLast. onTerminate only stores the exception's text and calls abort, so
 * its record is written by onAbort. The entered flag lets only the first handler write.
 */
#include "backends/win32/crash_log.h"

#include <windows.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <initializer_list>

#include "backends/crash_record.h"

namespace yy::win32 {
namespace {

// The most lines a backtrace holds, the faulting place included.
constexpr int kFrames = 16;

// Everything the filter needs, prepared beforehand or kept off the stack,
// which may be the one that overflowed.
wchar_t folderPath[MAX_PATH + 8];
wchar_t logPath[MAX_PATH + 24];
wchar_t keptPath[MAX_PATH + 32];
// Set by installCrashLog, so that a record can mark with "(main)" a crash on the thread that
// installed the log.
DWORD mainThread = 0;
char tail[crash::kLogLimit];
char record[8192];
wchar_t modulePath[MAX_PATH];
char moduleName[MAX_PATH * 3];
// 0 until a handler claims the record through InterlockedExchange; a later fault on another
// thread, or a fault inside the writing itself, then writes nothing.
volatile LONG entered = 0;
// An uncaught exception's text, for the abort that follows it.
char lastMessage[256];
std::int64_t lastMessageTime = 0;
// Set last by onTerminate, after the text and the time; writeRecord prints the message only when
// this is above zero.
volatile LONG lastMessageSize = 0;

std::int64_t secondsSince1970() {
    FILETIME now;
    ::GetSystemTimeAsFileTime(&now);
    const std::uint64_t ticks = (std::uint64_t(now.dwHighDateTime) << 32) | now.dwLowDateTime;  // 100 ns since 1601
    // 116444736000000000 is the span from 1601 to 1970 in 100 ns ticks, and 10,000,000 ticks make
    // one second.
    return std::int64_t((ticks - 116444736000000000ULL) / 10000000ULL);
}

void writeAll(HANDLE file, const char* data, std::size_t size) {
    DWORD written = 0;
    // WriteFile may write less than it was asked to; the loop goes on from where it stopped, and
    // ends on a failure or a zero-byte write so that it cannot spin.
    while (size > 0 && ::WriteFile(file, data, DWORD(size), &written, nullptr) && written > 0) {
        data += written;
        size -= written;
    }
}

bool committed(std::uintptr_t address, std::size_t size, DWORD protections) {
    MEMORY_BASIC_INFORMATION info;
    if (!::VirtualQuery(reinterpret_cast<const void*>(address), &info, sizeof info)) return false;
    if (info.State != MEM_COMMIT || (info.Protect & (PAGE_GUARD | PAGE_NOACCESS)) || !(info.Protect & protections))
        return false;
    // The range must also end inside the same region: for a region ending at 0x5000, address
    // 0x4FFE with size 4 gives false.
    return address + size <= reinterpret_cast<std::uintptr_t>(info.BaseAddress) + info.RegionSize;
}

constexpr DWORD kReadable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                            PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
constexpr DWORD kExecutable = PAGE_EXECUTE | PAGE_EXECUTE_READ | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;

// "youyou-music.exe+0x1234" inside a module, the bare address elsewhere.
void addressIn(crash::Line& line, std::uintptr_t address) {
    HMODULE module = nullptr;
    // UNCHANGED_REFCOUNT borrows the module only for its name, so the handler has nothing to free.
    if (::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                             reinterpret_cast<LPCWSTR>(address), &module) &&
        module) {
        const DWORD n = ::GetModuleFileNameW(module, modulePath, MAX_PATH);
        if (n > 0 && n < MAX_PATH) {
            const wchar_t* name = modulePath;
            // Keeps the part after the last slash or backslash: C:\dir\x.dll gives x.dll.
            for (DWORD i = 0; i < n; ++i)
                if (modulePath[i] == L'\\' || modulePath[i] == L'/') name = modulePath + i + 1;
            // A result above 1 means at least one character besides the terminator; otherwise the
            // bare address is written below.
            if (::WideCharToMultiByte(CP_UTF8, 0, name, -1, moduleName, sizeof moduleName, nullptr, nullptr) > 1) {
                // The offset is taken from the module handle, which is the module's base address.
                line.text(moduleName).text("+").hex(address - reinterpret_cast<std::uintptr_t>(module));
                return;
            }
        }
    }
    line.hex(address);
}

// Whether a value found on the stack is a return address: it points into
// code right after a call instruction (E8 rel32, or FF /2 in its forms).
bool returnAddress(std::uintptr_t value) {
    // Small values are rejected at once. The value must lie in executable memory, and the 7 bytes
    // before it (the longest call form tested) must be readable before any of them is read.
    if (value < 0x10000 || !committed(value, 1, kExecutable) || !committed(value - 7, 7, kReadable)) return false;
    const auto* code = reinterpret_cast<const unsigned char*>(value);
    if (code[-5] == 0xE8) return true;
    // Each length is the size of a call ending at value; for FF to be a call, bits 3 to 5 of the
    // following ModRM byte must hold 2, which is 0x10 under the mask 0x38.
    for (const int length : {2, 3, 4, 6, 7})
        if (code[-length] == 0xFF && (code[-length + 1] & 0x38) == 0x10) return true;
    return false;
}

// The faulting place, then the return addresses found on the stack above
// it: the release program has no frame pointers to follow.
void writeBacktrace(crash::Line& line, std::uintptr_t where, std::uintptr_t stack) {
    line.text("  ");
    addressIn(line, where);
    line.text("\n");
    // The stack's committed part is one region, up to the stack's base.
    MEMORY_BASIC_INFORMATION region;
    if (!::VirtualQuery(reinterpret_cast<const void*>(stack), &region, sizeof region)) return;
    const std::uintptr_t top = reinterpret_cast<std::uintptr_t>(region.BaseAddress) + region.RegionSize;
    int frames = 1;
    std::uintptr_t previous = where;
    // Reads 32-bit slots from the stack pointer, rounded down to a multiple of 4, toward the base.
    // With the fault's own line counted, at most kFrames lines are written.
    for (std::uintptr_t at = stack & ~std::uintptr_t(3); at + 4 <= top && frames < kFrames; at += 4) {
        // A slot that cannot be read ends the walk, so the handler never faults on it.
        if (!committed(at, 4, kReadable)) break;
        const std::uintptr_t value = *reinterpret_cast<const std::uint32_t*>(at);
        if (value == previous || !returnAddress(value)) continue;  // a copy left from a call before
        previous = value;
        line.text("  ");
        addressIn(line, value);
        line.text("\n");
        ++frames;
    }
}

const char* describe(DWORD code) {
    switch (code) {
    case EXCEPTION_ACCESS_VIOLATION: return "access violation";
    case EXCEPTION_IN_PAGE_ERROR: return "in-page error";
    case EXCEPTION_STACK_OVERFLOW: return "stack overflow";
    case EXCEPTION_INT_DIVIDE_BY_ZERO: return "integer division by zero";
    case EXCEPTION_INT_OVERFLOW: return "integer overflow";
    case EXCEPTION_ILLEGAL_INSTRUCTION: return "illegal instruction";
    case EXCEPTION_PRIV_INSTRUCTION: return "privileged instruction";
    case EXCEPTION_BREAKPOINT: return "breakpoint";
    case EXCEPTION_DATATYPE_MISALIGNMENT: return "misaligned data";
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED: return "array bounds exceeded";
    case EXCEPTION_FLT_DIVIDE_BY_ZERO: return "floating-point division by zero";
    case EXCEPTION_FLT_INVALID_OPERATION: return "invalid floating-point operation";
    case EXCEPTION_NONCONTINUABLE_EXCEPTION: return "noncontinuable exception";
    default: return "unhandled exception";
    }
}

// Keeps the log's last 64 KiB, from the first whole record in them.
void keepLast() {
    HANDLE in = ::CreateFileW(logPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (in == INVALID_HANDLE_VALUE) return;
    LARGE_INTEGER size;
    // A log at or under the limit is left as it is.
    if (!::GetFileSizeEx(in, &size) || size.QuadPart <= LONGLONG(crash::kLogLimit)) {
        ::CloseHandle(in);
        return;
    }
    LARGE_INTEGER from;
    from.QuadPart = size.QuadPart - LONGLONG(crash::kLogLimit);
    std::size_t got = 0;
    DWORD n = 0;
    // Reads the last kLogLimit bytes; tail has exactly that size, so the read cannot run past it.
    if (::SetFilePointerEx(in, from, nullptr, FILE_BEGIN))
        while (got < sizeof tail && ::ReadFile(in, tail + got, DWORD(sizeof tail - got), &n, nullptr) && n > 0) got += n;
    ::CloseHandle(in);
    // keptFrom gives the offset of the first whole record in the tail, so the kept log never
    // starts in the middle of a record.
    const std::size_t start = crash::keptFrom(tail, got, /*wholeLog=*/false);
    // The tail is written beside the log and moved over it only once complete; if this file cannot
    // be made, the old log stays in place.
    HANDLE out = ::CreateFileW(keptPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) return;
    writeAll(out, tail + start, got - start);
    ::CloseHandle(out);
    ::MoveFileExW(keptPath, logPath, MOVEFILE_REPLACE_EXISTING);
}

// One record: an unhandled exception's, or an abort's (no exception).
void writeRecord(const EXCEPTION_RECORD* exception, const CONTEXT& context) {
    ::CreateDirectoryW(folderPath, nullptr);
    // Append-only, so records from earlier runs stay. The handle is closed before keepLast, which
    // replaces the file.
    HANDLE file = ::CreateFileW(logPath, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    crash::Line line(record, sizeof record);
    const DWORD thread = ::GetCurrentThreadId();
    line.text(crash::kRecordStart).utc(secondsSince1970()).text("  ").text(reinterpret_cast<const char*>(u8"柚柚音乐"));
    line.text(" " YY_VERSION "  process ").number(::GetCurrentProcessId()).text(", thread ").number(thread);
    line.text(thread == mainThread ? " (main)\n" : "\n").text("Reason: ");
    if (exception) {
        line.text(describe(exception->ExceptionCode)).text(" (").hex(exception->ExceptionCode).text(") at ");
        addressIn(line, reinterpret_cast<std::uintptr_t>(exception->ExceptionAddress));
        const bool memory = exception->ExceptionCode == EXCEPTION_ACCESS_VIOLATION ||
                            exception->ExceptionCode == EXCEPTION_IN_PAGE_ERROR;
        if (memory && exception->NumberParameters >= 2) {
            const ULONG_PTR how = exception->ExceptionInformation[0];
            // ExceptionInformation[0] gives the kind of access: 0 is a read, 1 a write, and any
            // other value is written as executing. [1] is the address that was touched.
            line.text(how == 0 ? ", reading " : how == 1 ? ", writing " : ", executing ");
            line.hex(exception->ExceptionInformation[1]);
        }
    } else {
        line.text("abort");
    }
    line.text("\n");
    if (lastMessageSize > 0) {
        line.text("Last messages:\n  ").utcTime(lastMessageTime).text(" ");
        line.text(lastMessage, std::size_t(lastMessageSize)).text("\n");
    }
    line.text("Backtrace:\n");
    // An abort has no exception address, so the context captured in onAbort gives the place. Its
    // backtrace starts inside the handler and finds abort's callers through the stack walk.
    const std::uintptr_t where =
        exception ? reinterpret_cast<std::uintptr_t>(exception->ExceptionAddress) : std::uintptr_t(context.Eip);
    writeBacktrace(line, where, context.Esp);
    line.text("\n");
    writeAll(file, line.data(), line.size());
    ::CloseHandle(file);
    keepLast();
}

LONG WINAPI onUnhandledException(EXCEPTION_POINTERS* pointers) {
    // Only the first handler to set entered writes a record.
    if (::InterlockedExchange(&entered, 1) == 0) writeRecord(pointers->ExceptionRecord, *pointers->ContextRecord);
    // Ends the program with the exception's code, without a crash dialog.
    return EXCEPTION_EXECUTE_HANDLER;
}

void onAbort(int) {
    if (::InterlockedExchange(&entered, 1) == 0) {
        // Static, which keeps the large CONTEXT off a stack that may be nearly used up.
        static CONTEXT context;
        ::RtlCaptureContext(&context);
        writeRecord(nullptr, context);
    }
    // As abort() ends a program, without the run-time library's message box
    // that would keep a crashed program on screen.
    ::_exit(3);
}

[[noreturn]] void onTerminate() {
    if (const char* what = crash::currentExceptionText()) {
        // Formats straight into lastMessage; the record itself is written when abort raises
        // SIGABRT and onAbort runs.
        crash::Line text(lastMessage, sizeof lastMessage);
        text.text("uncaught exception: ").text(what);
        lastMessageTime = secondsSince1970();
        // Stored last: a nonzero size tells writeRecord that the text and the time are ready.
        lastMessageSize = LONG(text.size());
    }
    std::abort();
}

// %LOCALAPPDATA%\柚柚音乐\crash.log (%APPDATA%\… on a system without it).
bool preparePaths() {
    wchar_t base[MAX_PATH];
    DWORD n = ::GetEnvironmentVariableW(L"LOCALAPPDATA", base, MAX_PATH);
    // n is 0 when the variable is missing, and MAX_PATH or more when it does not fit; in either
    // case the other variable is tried.
    if (n == 0 || n >= MAX_PATH) n = ::GetEnvironmentVariableW(L"APPDATA", base, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return false;
    // Copies `what` to to[at...] with a terminator and returns the new end, so that the calls
    // chain.
    auto append = [](wchar_t* to, std::size_t at, const wchar_t* what) {
        while (*what) to[at++] = *what++;
        to[at] = L'\0';
        return at;
    };
    // A base of up to MAX_PATH-1 characters plus the 5 characters of the folder name fits
    // folderPath's MAX_PATH+8; the log's name (10) and the .kept suffix (5) fit the larger
    // buffers.
    std::size_t at = append(folderPath, 0, base);
    at = append(folderPath, at, L"\\柚柚音乐");
    at = append(logPath, 0, folderPath);
    at = append(logPath, at, L"\\crash.log");
    append(keptPath, append(keptPath, 0, logPath), L".kept");
    return true;
}

}  // namespace

void installCrashLog() {
    // Without a path nothing is hooked, and a crash ends the program as it would if the log were
    // never installed.
    if (!preparePaths()) return;
    mainThread = ::GetCurrentThreadId();
    ::SetUnhandledExceptionFilter(onUnhandledException);
    // onTerminate ends in abort, so a crash through terminate reaches this handler and writes its
    // record from here.
    std::signal(SIGABRT, onAbort);
    std::set_terminate(onTerminate);
}

}  // namespace yy::win32
