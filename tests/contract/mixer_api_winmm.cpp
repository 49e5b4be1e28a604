// The winmm mixer under the platform mixer's contract, run under Wine. Its
// mixer functions are a stand-in device that answers as the Windows mixer
// documents it (handles, device numbers in the object position, result
// codes, notifications posted to each handle's window); the memory and
// window functions are the system's own, and the notification window is a
// real one whose messages go through the thread's message loop.
//
// Wine's own mixer cannot be the device here: it has two devices and a
// one-channel wave-out line whose volume reads back nothing, posts no
// notifications, and answers 0 to closing a closed handle; and it would
// change the machine's volume. tests/win32/winmm_mixer_test.cpp checks what
// it does offer on the null sound device.
#include <windows.h>
#include <mmsystem.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

#include "mixer/winmm_mixer_api.h"
#include "tests/contract/mixer_api_contract.h"

namespace yy::contract {
namespace {

constexpr DWORD kWaveLineId = 0x00010000;  // source 1 of destination 0
constexpr DWORD kVolumeId = 1;
constexpr DWORD kMuteId = 2;
constexpr DWORD kObjectTypeBits = 0xF0000000;

// One mixer device with a two-channel wave-out line that has a volume and
// a mute control.
struct StandInDevice {
    bool present = true;
    std::map<std::uintptr_t, HWND> handles;  // open handles and their windows
    std::uintptr_t nextHandle = 0x7100;
    LONG volume[2] = {40000, 40000};
    LONG mute = 0;

    UINT count() const { return present ? 1 : 0; }

    // Posts a control change to the window of every open handle that has one.
    void changed(DWORD controlId) const {
        for (const auto& [handle, window] : handles)
            if (window) ::PostMessageA(window, MM_MIXM_CONTROL_CHANGE, WPARAM(handle), LPARAM(controlId));
    }

    // What a mixer object names: with MIXER_OBJECTF_HMIXER an open handle;
    // without object-type bits a device number when it is one, else an open
    // handle.
    MMRESULT resolve(HMIXEROBJ object, DWORD flags) const {
        const auto value = reinterpret_cast<std::uintptr_t>(object);
        const DWORD type = flags & kObjectTypeBits;
        if (type == MIXER_OBJECTF_MIXER && value < count()) return MMSYSERR_NOERROR;
        if (type != MIXER_OBJECTF_MIXER && type != MIXER_OBJECTF_HMIXER) return MMSYSERR_INVALFLAG;
        return handles.count(value) ? MMSYSERR_NOERROR : MMSYSERR_INVALHANDLE;
    }
};

StandInDevice* device = nullptr;  // the device the functions below answer for

void copyName(char* field, std::size_t size, const char* text) {
    std::memset(field, 0, size);
    std::strncpy(field, text, size - 1);
}

UINT WINAPI standInNumDevs() { return device->count(); }

MMRESULT WINAPI standInOpen(LPHMIXER mixer, UINT id, DWORD_PTR callback, DWORD_PTR, DWORD flags) {
    *mixer = nullptr;
    if (id >= device->count()) return MMSYSERR_BADDEVICEID;
    HWND window = nullptr;
    if ((flags & CALLBACK_TYPEMASK) == CALLBACK_WINDOW && callback) {
        window = reinterpret_cast<HWND>(callback);
        if (!::IsWindow(window)) return MMSYSERR_INVALPARAM;
    }
    const std::uintptr_t handle = device->nextHandle++;
    device->handles[handle] = window;
    *mixer = reinterpret_cast<HMIXER>(handle);
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI standInClose(HMIXER mixer) {
    return device->handles.erase(reinterpret_cast<std::uintptr_t>(mixer)) ? MMSYSERR_NOERROR : MMSYSERR_INVALHANDLE;
}

MMRESULT WINAPI standInLineInfo(HMIXEROBJ object, LPMIXERLINEA line, DWORD flags) {
    if (MMRESULT r = device->resolve(object, flags)) return r;
    if ((flags & MIXER_GETLINEINFOF_QUERYMASK) != MIXER_GETLINEINFOF_COMPONENTTYPE || line->cbStruct != sizeof *line)
        return MMSYSERR_INVALPARAM;
    if (line->dwComponentType != MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT) return MIXERR_INVALLINE;
    line->dwDestination = 0;
    line->dwSource = 1;
    line->dwLineID = kWaveLineId;
    line->fdwLine = MIXERLINE_LINEF_ACTIVE | MIXERLINE_LINEF_SOURCE;
    line->cChannels = 2;
    line->cConnections = 0;
    line->cControls = 2;
    copyName(line->szShortName, sizeof line->szShortName, "波形");
    copyName(line->szName, sizeof line->szName, "波形输出");
    line->Target.dwType = MIXERLINE_TARGETTYPE_WAVEOUT;
    line->Target.dwDeviceID = 0;
    line->Target.wMid = 0x00FF;
    line->Target.wPid = 0x0001;
    line->Target.vDriverVersion = 0x0100;
    copyName(line->Target.szPname, sizeof line->Target.szPname, "替身声卡");
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI standInLineControls(HMIXEROBJ object, LPMIXERLINECONTROLSA request, DWORD flags) {
    if (MMRESULT r = device->resolve(object, flags)) return r;
    if ((flags & MIXER_GETLINECONTROLSF_QUERYMASK) != MIXER_GETLINECONTROLSF_ONEBYTYPE ||
        request->cbStruct != sizeof *request || request->cControls != 1 || request->cbmxctrl < sizeof(MIXERCONTROLA))
        return MMSYSERR_INVALPARAM;
    if (request->dwLineID != kWaveLineId) return MIXERR_INVALLINE;
    const bool mute = request->dwControlType == MIXERCONTROL_CONTROLTYPE_MUTE;
    if (!mute && request->dwControlType != MIXERCONTROL_CONTROLTYPE_VOLUME) return MIXERR_INVALCONTROL;
    MIXERCONTROLA& c = *request->pamxctrl;
    std::memset(&c, 0, sizeof c);
    c.cbStruct = sizeof c;
    c.dwControlID = mute ? kMuteId : kVolumeId;
    c.dwControlType = request->dwControlType;
    c.fdwControl = mute ? MIXERCONTROL_CONTROLF_UNIFORM : 0;
    copyName(c.szShortName, sizeof c.szShortName, mute ? "静音" : "音量");
    copyName(c.szName, sizeof c.szName, mute ? "波形静音" : "波形音量");
    c.Bounds.dwMinimum = 0;
    c.Bounds.dwMaximum = mute ? 1 : 65535;
    c.Metrics.cSteps = mute ? 0 : 65535;
    return MMSYSERR_NOERROR;
}

// The values of a control: two channels for the volume, one for the mute.
MMRESULT checkDetails(HMIXEROBJ object, LPMIXERCONTROLDETAILS d, DWORD flags, LONG*& values, DWORD& channels) {
    if (MMRESULT r = device->resolve(object, flags)) return r;
    if ((flags & MIXER_GETCONTROLDETAILSF_QUERYMASK) != MIXER_GETCONTROLDETAILSF_VALUE || d->cbStruct != sizeof *d ||
        d->cMultipleItems != 0 || d->cbDetails != sizeof(LONG) || d->paDetails == nullptr)
        return MMSYSERR_INVALPARAM;
    if (d->dwControlID == kVolumeId) {
        values = device->volume;
        channels = 2;
    } else if (d->dwControlID == kMuteId) {
        values = &device->mute;
        channels = 1;
    } else {
        return MIXERR_INVALCONTROL;
    }
    // One channel stands for all of them; otherwise as many as the line has.
    if (d->cChannels != 1 && d->cChannels != channels) return MMSYSERR_INVALPARAM;
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI standInGetDetails(HMIXEROBJ object, LPMIXERCONTROLDETAILS d, DWORD flags) {
    LONG* values = nullptr;
    DWORD channels = 0;
    if (MMRESULT r = checkDetails(object, d, flags, values, channels)) return r;
    std::memcpy(d->paDetails, values, d->cChannels * sizeof(LONG));
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI standInSetDetails(HMIXEROBJ object, LPMIXERCONTROLDETAILS d, DWORD flags) {
    LONG* values = nullptr;
    DWORD channels = 0;
    if (MMRESULT r = checkDetails(object, d, flags, values, channels)) return r;
    const LONG* given = static_cast<const LONG*>(d->paDetails);
    for (DWORD c = 0; c < channels; ++c) values[c] = given[d->cChannels == 1 ? 0 : c];
    device->changed(d->dwControlID);
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI standInGetId(HMIXEROBJ object, UINT* id, DWORD flags) {
    if (MMRESULT r = device->resolve(object, flags)) return r;
    *id = 0;
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI standInCaps(UINT_PTR id, LPMIXERCAPSA caps, UINT size) {
    if (id >= device->count()) return MMSYSERR_BADDEVICEID;
    if (size < sizeof *caps) return MMSYSERR_INVALPARAM;
    std::memset(caps, 0, sizeof *caps);
    caps->wMid = 0x00FF;
    caps->wPid = 0x0001;
    caps->vDriverVersion = 0x0100;
    copyName(caps->szPname, sizeof caps->szPname, "替身声卡");
    caps->cDestinations = 1;
    return MMSYSERR_NOERROR;
}

// The system's memory and window functions, the stand-in device's mixer.
WinmmFunctions standInTable() {
    WinmmFunctions fn = BindWinmmByName();
    fn.mixerOpen = standInOpen;
    fn.mixerClose = standInClose;
    fn.mixerGetLineInfoA = standInLineInfo;
    fn.mixerGetLineControlsA = standInLineControls;
    fn.mixerGetControlDetailsA = standInGetDetails;
    fn.mixerSetControlDetails = standInSetDetails;
    fn.mixerGetNumDevs = standInNumDevs;
    fn.mixerGetID = standInGetId;
    fn.mixerGetDevCapsA = standInCaps;
    return fn;
}

// A machine without a mixer device: the same functions, and none present.
StandInDevice absentDevice{false};
UINT WINAPI noNumDevs() { return 0; }
MMRESULT WINAPI noOpen(LPHMIXER mixer, UINT id, DWORD_PTR callback, DWORD_PTR instance, DWORD flags) {
    StandInDevice* present = std::exchange(device, &absentDevice);
    MMRESULT r = standInOpen(mixer, id, callback, instance, flags);
    device = present;
    return r;
}
MMRESULT WINAPI noCaps(UINT_PTR id, LPMIXERCAPSA caps, UINT size) {
    StandInDevice* present = std::exchange(device, &absentDevice);
    MMRESULT r = standInCaps(id, caps, size);
    device = present;
    return r;
}

WinmmFunctions noDeviceTable() {
    WinmmFunctions fn = standInTable();
    fn.mixerGetNumDevs = noNumDevs;
    fn.mixerOpen = noOpen;
    fn.mixerGetDevCapsA = noCaps;
    return fn;
}

HWND makeWindow() {
    static const bool registered = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = "yy-mixer-contract";
        return ::RegisterClassA(&wc) != 0;
    }();
    return registered ? ::CreateWindowA("yy-mixer-contract", "", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr, nullptr,
                                        nullptr)
                      : nullptr;
}

class WinmmTarget final : public MixerApiTarget {
public:
    WinmmTarget() { device = &stand; }
    ~WinmmTarget() override {
        // The window goes: its procedure is given back first.
        winmm.hookWindow(window(), {});
        ::DestroyWindow(window_);
        device = nullptr;
    }
    MixerApi& mixer() override { return winmm; }
    MixerApi& noDevice() override { return absent; }
    std::uintptr_t window() override { return reinterpret_cast<std::uintptr_t>(window_); }
    void changeVolumeElsewhere(std::int32_t left, std::int32_t right) override {
        stand.volume[0] = left;
        stand.volume[1] = right;
        stand.changed(kVolumeId);
    }
    void deliverNotifications() override {
        MSG message;
        while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageA(&message);
    }

private:
    StandInDevice stand;
    HWND window_ = makeWindow();
    WinmmMixerApi winmm{standInTable};
    WinmmMixerApi absent{noDeviceTable};
};

}  // namespace

YY_MIXER_API_CONTRACT(Winmm, [] { return std::make_unique<WinmmTarget>(); });

}  // namespace yy::contract
