#include "backends/win32/win32_instance.h"

#include <shellapi.h>

#include <thread>

#include "backends/win32/system_function.h"
#include "backends/win32/win32_text.h"
#include "backends/win32/win32_window.h"

namespace yy::win32 {

namespace {

using Clock = std::chrono::steady_clock;

constexpr wchar_t kMutexName[] = L"Local\\youyou-music.instance";
constexpr std::chrono::milliseconds kRetryPause{20};

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

}  // namespace

std::vector<std::wstring> CommandLineArguments(const wchar_t* line) {
    std::vector<std::wstring> arguments;
    if (!line) return arguments;
    // The program's name: up to the closing quote when it starts with one,
    // else up to the first blank; nothing in it is an escape.
    const wchar_t* p = line;
    if (*p == L'"') {
        for (++p; *p && *p != L'"'; ++p) {
        }
        if (*p) ++p;
    } else {
        while (*p && !IsBlank(*p)) ++p;
    }
    while (IsBlank(*p)) ++p;
    if (!*p) return arguments;
    static auto* const split =
        systemFunction<decltype(::CommandLineToArgvW)>("shell32.dll", "CommandLineToArgvW");
    int count = 0;
    LPWSTR* words = split ? split(line, &count) : nullptr;
    if (!words) return arguments;
    for (int i = 1; i < count; ++i) arguments.emplace_back(words[i]);
    ::LocalFree(words);
    return arguments;
}

OpenRequest CommandLine() {
    OpenRequest request;
    const DWORD size = ::GetCurrentDirectoryW(0, nullptr);
    if (size > 0) {
        std::wstring folder(size, L'\0');
        folder.resize(::GetCurrentDirectoryW(size, folder.data()));
        request.folder = storedFileName(folder);
    }
    for (const std::wstring& argument : CommandLineArguments(::GetCommandLineW()))
        request.arguments.push_back(storedFileName(argument));
    return request;
}

Win32Instances::Win32Instances(OpenRequest request, HandOverTiming timing) {
    outcome_ = handOver(request, timing);
}

Win32Instances::~Win32Instances() { release(); }

// Ours when the mutex is new; else the request goes to the holder's window,
// looked for again while the holder is still making it (or closing).
Instances::Claim Win32Instances::handOver(const OpenRequest& request, const HandOverTiming& timing) {
    const std::string bytes = EncodeRequest(request);
    const auto end = Clock::now() + timing.patience;
    for (;;) {
        mutex_ = ::CreateMutexW(nullptr, FALSE, kMutexName);
        if (!mutex_) return Claim::Alone;
        if (::GetLastError() != ERROR_ALREADY_EXISTS) return Claim::Ours;
        ::CloseHandle(mutex_);
        mutex_ = nullptr;
        if (HWND holder = ::FindWindowA(kPlayerWindowClass, nullptr)) {
            // The holder may come to the front: this start is the one in
            // front now, the user having just made it.
            DWORD process = 0;
            ::GetWindowThreadProcessId(holder, &process);
            ::AllowSetForegroundWindow(process);
            COPYDATASTRUCT data{kCopyDataTag, DWORD(bytes.size()), const_cast<char*>(bytes.data())};
            DWORD_PTR answer = FALSE;
            const bool sent = ::SendMessageTimeoutA(holder, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                                                    SMTO_ABORTIFHUNG | SMTO_BLOCK,
                                                    UINT(timing.answerTimeout.count()), &answer);
            if (sent && answer == TRUE) return Claim::HandedOver;
            // A window still there that did not answer is hung; one that
            // refused, or went meanwhile, belongs to a holder that closes.
            if (!sent && ::IsWindow(holder)) return Claim::Alone;
        }
        if (Clock::now() >= end) return Claim::Alone;
        std::this_thread::sleep_for(kRetryPause);
    }
}

void Win32Instances::listen(std::function<void(const OpenRequest&)> handler) {
    handler_ = std::move(handler);
    if (window_ && !pending_.empty()) ::PostMessageA(window_, kDeliverMessage, 0, 0);
}

bool Win32Instances::received(HWND window, const COPYDATASTRUCT& data) {
    if (data.dwData != kCopyDataTag || released_ || outcome_ != Claim::Ours) return false;
    if (data.cbData > kMaxRequestBytes || (data.cbData > 0 && !data.lpData)) return false;
    std::optional<OpenRequest> request =
        DecodeRequest(std::string_view(static_cast<const char*>(data.lpData), data.cbData));
    if (!request) return false;
    pending_.push_back(std::move(*request));
    window_ = window;
    ::PostMessageA(window, kDeliverMessage, 0, 0);
    return true;
}

void Win32Instances::deliver() {
    while (handler_ && !released_ && !pending_.empty()) {
        const OpenRequest request = std::move(pending_.front());
        pending_.pop_front();
        handler_(request);
    }
}

void Win32Instances::release() {
    released_ = true;
    pending_.clear();
    if (mutex_) {
        ::CloseHandle(mutex_);
        mutex_ = nullptr;
    }
}

}  // namespace yy::win32
