#pragma once
// One player per desktop session on Windows. The claim is the mutex
// "Local\youyou-music.instance", in the session's own namespace; the system
// destroys it with its last handle, so a copy that crashed never keeps a
// start from running. A later start finds the holder's main window by its
// class (kPlayerWindowClass) and sends it the request as WM_COPYDATA (the
// bytes of EncodeRequest), letting it come to the front; then it ends. A
// holder that does not answer within a few seconds is left alone, and the
// start runs by itself.
//
// The claim costs a few system calls and is made at construction, before
// any window: claim() only reports it.
#include <windows.h>

#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/instance.h"

namespace yy::win32 {

// A start's arguments (GetCommandLineW, read as CommandLineToArgvW reads
// them) and its working folder, kept as the open dialog keeps names.
OpenRequest CommandLine();
// The arguments after the program's name in a command line; the shell's
// reader is loaded only when there are some.
std::vector<std::wstring> CommandLineArguments(const wchar_t* line);

// How long a start looks for a holder's window that is not there yet (or
// any more), and how long it waits for the holder's answer.
struct HandOverTiming {
    std::chrono::milliseconds patience{3000};
    std::chrono::milliseconds answerTimeout{5000};
};

class Win32Instances final : public Instances {
public:
    explicit Win32Instances(OpenRequest request, HandOverTiming timing = {});
    ~Win32Instances() override;

    Claim claim() override { return outcome_; }
    void listen(std::function<void(const OpenRequest&)> handler) override;
    void release() override;

    // WM_COPYDATA at the main window `window`: true when it carried a
    // request, which is then kept and handed to the program when the
    // message posted for it comes (the sender does not wait for that).
    bool received(HWND window, const COPYDATASTRUCT& data);
    // The message posted for received requests.
    void deliver();

    static constexpr ULONG_PTR kCopyDataTag = 0x59594F50;  // "YYOP"
    static constexpr UINT kDeliverMessage = WM_APP + 20;

private:
    Claim handOver(const OpenRequest& request, const HandOverTiming& timing);

    HANDLE mutex_ = nullptr;
    Claim outcome_ = Claim::Alone;
    std::function<void(const OpenRequest&)> handler_;
    std::deque<OpenRequest> pending_;
    HWND window_ = nullptr;
    bool released_ = false;
};

}  // namespace yy::win32
