#pragma once
// The platform mixer over the Windows multimedia mixer (winmm.dll). Nothing
// of it is linked at build time: the winmm, kernel32 and user32 functions it
// needs are bound by name (LoadLibraryA / GetProcAddress) at the first call,
// once. Values are exchanged through GlobalAlloc'd blocks, and a window that
// is to receive a device's notifications is subclassed (SetWindowLongA with
// GWL_WNDPROC); every message then goes on to the window's own procedure
// through CallWindowProcA.
//
// Tests hand the object a binder of their own that returns a scripted
// function table.
#include <windows.h>
#include <mmsystem.h>

#include <functional>
#include <optional>

#include "mixer/mixer_api.h"

namespace yy {

struct WinmmFunctions {
    // winmm.dll
    MMRESULT(WINAPI* mixerOpen)(LPHMIXER, UINT, DWORD_PTR, DWORD_PTR, DWORD) = nullptr;
    MMRESULT(WINAPI* mixerClose)(HMIXER) = nullptr;
    MMRESULT(WINAPI* mixerGetLineInfoA)(HMIXEROBJ, LPMIXERLINEA, DWORD) = nullptr;
    MMRESULT(WINAPI* mixerGetLineControlsA)(HMIXEROBJ, LPMIXERLINECONTROLSA, DWORD) = nullptr;
    MMRESULT(WINAPI* mixerGetControlDetailsA)(HMIXEROBJ, LPMIXERCONTROLDETAILS, DWORD) = nullptr;
    MMRESULT(WINAPI* mixerSetControlDetails)(HMIXEROBJ, LPMIXERCONTROLDETAILS, DWORD) = nullptr;
    UINT(WINAPI* mixerGetNumDevs)() = nullptr;
    MMRESULT(WINAPI* mixerGetID)(HMIXEROBJ, UINT*, DWORD) = nullptr;
    MMRESULT(WINAPI* mixerGetDevCapsA)(UINT_PTR, LPMIXERCAPSA, UINT) = nullptr;
    // kernel32.dll
    HGLOBAL(WINAPI* GlobalAlloc)(UINT, SIZE_T) = nullptr;
    LPVOID(WINAPI* GlobalLock)(HGLOBAL) = nullptr;
    BOOL(WINAPI* GlobalUnlock)(HGLOBAL) = nullptr;
    HGLOBAL(WINAPI* GlobalFree)(HGLOBAL) = nullptr;
    VOID(WINAPI* moveMemory)(PVOID, const VOID*, SIZE_T) = nullptr;  // RtlMoveMemory
    // user32.dll
    LONG(WINAPI* SetWindowLongA)(HWND, int, LONG) = nullptr;
    LRESULT(WINAPI* CallWindowProcA)(WNDPROC, HWND, UINT, WPARAM, LPARAM) = nullptr;

    // True when every function was found.
    bool complete() const;
};

// The system's own functions, looked up by name. A function that cannot be
// found stays null, and the calls that need it fail with MMSYSERR_ERROR.
WinmmFunctions BindWinmmByName();

class WinmmMixerApi : public MixerApi {
public:
    using Binder = std::function<WinmmFunctions()>;

    explicit WinmmMixerApi(Binder bind = BindWinmmByName);
    ~WinmmMixerApi() override;
    WinmmMixerApi(const WinmmMixerApi&) = delete;
    WinmmMixerApi& operator=(const WinmmMixerApi&) = delete;

    MixerResult open(MixerHandle& handle, std::uint32_t deviceId, std::uintptr_t window) override;
    MixerResult close(MixerHandle handle) override;
    MixerResult lineByComponentType(MixerHandle handle, std::uint32_t componentType,
                                    MixerLine& line) override;
    MixerResult lineControlByType(MixerHandle handle, std::uint32_t lineId,
                                  std::uint32_t controlType, MixerControl& control) override;
    MixerResult getControlValues(MixerHandle handle, std::uint32_t controlId,
                                 std::span<std::int32_t> values) override;
    MixerResult setControlValues(MixerHandle handle, std::uint32_t controlId,
                                 std::span<const std::int32_t> values) override;
    std::uint32_t deviceCount() override;
    MixerResult deviceOf(MixerHandle handle, std::uint32_t& deviceId) override;
    MixerResult deviceCaps(std::uint32_t deviceId, MixerCaps& caps) override;
    MixerListener hookWindow(std::uintptr_t window, MixerListener listener) override;

private:
    const WinmmFunctions& fn();
    MixerResult exchange(MixerHandle handle, std::uint32_t controlId, std::span<std::int32_t> values,
                         bool write);

    Binder bind_;
    std::optional<WinmmFunctions> functions_;
};

}  // namespace yy
