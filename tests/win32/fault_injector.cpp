// Makes the running Windows program fault from outside, as a bug would: it
// finds the main window (caption 柚柚音乐), and starts a thread in its
// process at address 0x10, which faults at once. Prints the process's id
// (which proves it ran) and exits 0 once the thread is started.
#include <windows.h>

#include <cstdio>

int main() {
    HWND window = ::FindWindowW(nullptr, L"柚柚音乐");
    if (!window) {
        std::printf("fault injector: no window 柚柚音乐\n");
        return 1;
    }
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    HANDLE handle = ::OpenProcess(PROCESS_CREATE_THREAD | PROCESS_QUERY_INFORMATION | PROCESS_VM_OPERATION |
                                      PROCESS_VM_WRITE | PROCESS_VM_READ,
                                  FALSE, process);
    if (!handle) {
        std::printf("fault injector: cannot open process %lu\n", process);
        return 1;
    }
    HANDLE thread = ::CreateRemoteThread(handle, nullptr, 0, reinterpret_cast<LPTHREAD_START_ROUTINE>(0x10), nullptr,
                                         0, nullptr);
    std::printf("fault injector: %s process %lu\n", thread ? "faulted" : "could not start a thread in", process);
    if (thread) ::CloseHandle(thread);
    ::CloseHandle(handle);
    return thread ? 0 : 1;
}
