/*
 * Implements MixerApi over winmm's mixer functions. The functions are bound by name on first use
 * through the Binder (by default BindWinmmByName) and cached for the object's life. Each call
 * checks the pointers it needs and returns error when one is missing, so a partial binding fails
 * call by call rather than all at once. Control lookups and value transfers pass through a zeroed,
 * locked GlobalAlloc block copied with RtlMoveMemory. Notifications work by subclassing the
 * window: hookWindow installs MixerWindowProc, records the replaced procedure and the listener in
 * a module-wide map, and the procedure hands the two mixer messages to the listener before passing
 * every message on.
 */
#include "mixer/winmm_mixer_api.h"

#include <cstring>
#include <map>
#include <utility>

namespace yy {

namespace {

// Takes at most capacity bytes and stops at the first zero, so a full array with no terminator
// still yields exactly capacity bytes; for example, a 16-byte short name with no zero gives 16
// characters.
Text fieldText(const char* field, std::size_t capacity) { return Text(field, ::strnlen(field, capacity)); }

template <typename F>
void bindOne(HMODULE module, const char* name, F& slot) {
    // A null module leaves the slot null without calling GetProcAddress, and a missing export also
    // yields null; the callers and complete() treat both the same way.
    slot = module ? reinterpret_cast<F>(reinterpret_cast<void*>(::GetProcAddress(module, name))) : nullptr;
}

// A GlobalAlloc'd, locked exchange block, unlocked and freed on leaving.
class ExchangeBlock {
public:
    ExchangeBlock(const WinmmFunctions& fn, SIZE_T bytes) : fn_(fn) {
        // If any of the four allocator functions is unbound, nothing is allocated and pointer()
        // stays null, which callers report as noMemory.
        if (!fn.GlobalAlloc || !fn.GlobalLock || !fn.GlobalUnlock || !fn.GlobalFree) return;
        memory_ = fn.GlobalAlloc(GMEM_ZEROINIT, bytes);
        if (memory_) pointer_ = fn.GlobalLock(memory_);
    }
    // Unlocks only when the lock succeeded and frees only what was allocated. The block holds a
    // reference to the functions, which must outlive it; each block here lives inside a single
    // call.
    ~ExchangeBlock() {
        if (pointer_) fn_.GlobalUnlock(memory_);
        if (memory_) fn_.GlobalFree(memory_);
    }
    ExchangeBlock(const ExchangeBlock&) = delete;
    ExchangeBlock& operator=(const ExchangeBlock&) = delete;

    void* pointer() const { return pointer_; }

private:
    const WinmmFunctions& fn_;
    HGLOBAL memory_ = nullptr;
    void* pointer_ = nullptr;
};

// Widens the 32-bit handle back to a pointer-sized mixer object for winmm.
HMIXEROBJ objectOf(MixerHandle handle) { return reinterpret_cast<HMIXEROBJ>(std::uintptr_t(handle)); }

// The line, control and value calls pass the handle with no object-type
// bits, and winmm then reads a number below the device count as a device
// number: handle 0 would reach device 0 itself (a volume set through a mixer
// that failed to open would change the first device's control of that id).
// Handle 0 names no mixer, so those calls refuse it without asking winmm.
bool namesNoMixer(MixerHandle handle) { return handle == 0; }

// The subclassed windows: the procedure that was replaced, the listener, and
// the functions to pass messages on with. The replacement procedure is a
// free function, so this lives at module level; it is only ever touched on
// the user-interface thread.
struct HookedWindow {
    WNDPROC previous = nullptr;
    MixerListener listener;
    decltype(WinmmFunctions::CallWindowProcA) callWindowProc = nullptr;
    const void* owner = nullptr;  // the WinmmMixerApi that hooked it
};
// A function-local static, so the map exists on first use, before any window is hooked. It is
// keyed by window, so a window has one entry however many handles post to it.
std::map<HWND, HookedWindow>& hookedWindows() {
    static std::map<HWND, HookedWindow> windows;
    return windows;
}

LRESULT CALLBACK MixerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto& windows = hookedWindows();
    auto it = windows.find(window);
    // A window with no entry has no recorded procedure to pass messages on to, so it gets the
    // default procedure.
    if (it == windows.end()) return ::DefWindowProcA(window, message, wParam, lParam);
    // Copies: the listener may replace itself or unhook the window.
    WNDPROC previous = it->second.previous;
    auto callWindowProc = it->second.callWindowProc;
    // Only the two mixer messages reach the listener; wParam carries the posting mixer's handle.
    // Every message, mixer or not, then goes to the replaced procedure.
    if (message == MM_MIXM_CONTROL_CHANGE || message == MM_MIXM_LINE_CHANGE) {
        if (MixerListener listener = it->second.listener)
            listener(static_cast<MixerMessage>(message), MixerHandle(wParam));
    }
    return callWindowProc(previous, window, message, wParam, lParam);
}

}  // namespace

// True only when all sixteen pointers are bound. The mixer calls do not consult it; each checks
// just the pointers it uses.
bool WinmmFunctions::complete() const {
    return mixerOpen && mixerClose && mixerGetLineInfoA && mixerGetLineControlsA && mixerGetControlDetailsA &&
           mixerSetControlDetails && mixerGetNumDevs && mixerGetID && mixerGetDevCapsA && GlobalAlloc &&
           GlobalLock && GlobalUnlock && GlobalFree && moveMemory && SetWindowLongA && CallWindowProcA;
}

WinmmFunctions BindWinmmByName() {
    WinmmFunctions fn;
    HMODULE winmm = ::LoadLibraryA("winmm.dll");
    // kernel32 is already loaded in every process, so a module handle is enough. winmm and user32
    // are loaded and never freed, which keeps the bound pointers valid.
    HMODULE kernel = ::GetModuleHandleA("kernel32.dll");
    HMODULE user = ::LoadLibraryA("user32.dll");
    bindOne(winmm, "mixerOpen", fn.mixerOpen);
    bindOne(winmm, "mixerClose", fn.mixerClose);
    bindOne(winmm, "mixerGetLineInfoA", fn.mixerGetLineInfoA);
    bindOne(winmm, "mixerGetLineControlsA", fn.mixerGetLineControlsA);
    bindOne(winmm, "mixerGetControlDetailsA", fn.mixerGetControlDetailsA);
    bindOne(winmm, "mixerSetControlDetails", fn.mixerSetControlDetails);
    bindOne(winmm, "mixerGetNumDevs", fn.mixerGetNumDevs);
    bindOne(winmm, "mixerGetID", fn.mixerGetID);
    bindOne(winmm, "mixerGetDevCapsA", fn.mixerGetDevCapsA);
    bindOne(kernel, "GlobalAlloc", fn.GlobalAlloc);
    bindOne(kernel, "GlobalLock", fn.GlobalLock);
    bindOne(kernel, "GlobalUnlock", fn.GlobalUnlock);
    bindOne(kernel, "GlobalFree", fn.GlobalFree);
    bindOne(kernel, "RtlMoveMemory", fn.moveMemory);
    bindOne(user, "SetWindowLongA", fn.SetWindowLongA);
    bindOne(user, "CallWindowProcA", fn.CallWindowProcA);
    return fn;
}

// Only stores the binder; nothing is bound until the first call needs a function.
WinmmMixerApi::WinmmMixerApi(Binder bind) : bind_(std::move(bind)) {}

WinmmMixerApi::~WinmmMixerApi() {
    // Windows still hooked through this object keep working: their messages
    // go on to the replaced procedure, and the functions stay valid.
    for (auto& [window, hooked] : hookedWindows())
        if (hooked.owner == this) hooked.listener = nullptr;
}

const WinmmFunctions& WinmmMixerApi::fn() {
    // A binding with null pointers is cached as well, so a function missing at first use stays
    // missing for this object's life.
    if (!functions_) functions_ = bind_();
    return *functions_;
}

MixerResult WinmmMixerApi::open(MixerHandle& handle, std::uint32_t deviceId, std::uintptr_t window) {
    // Zeroed first so that every failure, including an unbound mixerOpen, leaves handle 0.
    handle = 0;
    if (!fn().mixerOpen) return mixer_result::error;
    HMIXER mixer = nullptr;
    MixerResult result = fn().mixerOpen(&mixer, deviceId, DWORD_PTR(window), 0, CALLBACK_WINDOW);
    if (result == MMSYSERR_NOERROR) handle = MixerHandle(reinterpret_cast<std::uintptr_t>(mixer));
    return result;
}

MixerResult WinmmMixerApi::close(MixerHandle handle) {
    if (!fn().mixerClose) return mixer_result::error;
    return fn().mixerClose(reinterpret_cast<HMIXER>(std::uintptr_t(handle)));
}

// On any failure, line is left exactly as the caller passed it.
MixerResult WinmmMixerApi::lineByComponentType(MixerHandle handle, std::uint32_t componentType, MixerLine& line) {
    if (namesNoMixer(handle)) return mixer_result::invalidHandle;
    if (!fn().mixerGetLineInfoA) return mixer_result::error;
    MIXERLINEA record{};
    record.cbStruct = sizeof record;
    record.dwComponentType = componentType;
    MixerResult result = fn().mixerGetLineInfoA(objectOf(handle), &record, MIXER_GETLINEINFOF_COMPONENTTYPE);
    if (result != MMSYSERR_NOERROR) return result;
    line.lineId = record.dwLineID;
    line.componentType = record.dwComponentType;
    line.channels = record.cChannels;
    line.controls = record.cControls;
    line.shortName = fieldText(record.szShortName, sizeof record.szShortName);
    line.name = fieldText(record.szName, sizeof record.szName);
    line.targetName = fieldText(record.Target.szPname, sizeof record.Target.szPname);
    return result;
}

MixerResult WinmmMixerApi::lineControlByType(MixerHandle handle, std::uint32_t lineId, std::uint32_t controlType,
                                             MixerControl& control) {
    if (namesNoMixer(handle)) return mixer_result::invalidHandle;
    if (!fn().mixerGetLineControlsA || !fn().moveMemory) return mixer_result::error;
    // MIXER_GETLINECONTROLSF_ONEBYTYPE asks for the first control of that type on the line. The
    // record is copied out of the block before the block is freed on return; on failure, control
    // is untouched.
    ExchangeBlock block(fn(), sizeof(MIXERCONTROLA));
    if (!block.pointer()) return mixer_result::noMemory;
    MIXERLINECONTROLSA request{};
    request.cbStruct = sizeof request;
    request.dwLineID = lineId;
    request.dwControlType = controlType;
    request.cControls = 1;
    request.cbmxctrl = sizeof(MIXERCONTROLA);
    request.pamxctrl = static_cast<LPMIXERCONTROLA>(block.pointer());
    MixerResult result = fn().mixerGetLineControlsA(objectOf(handle), &request, MIXER_GETLINECONTROLSF_ONEBYTYPE);
    if (result != MMSYSERR_NOERROR) return result;
    MIXERCONTROLA record;
    fn().moveMemory(&record, block.pointer(), sizeof record);
    control.controlId = record.dwControlID;
    control.controlType = record.dwControlType;
    control.flags = record.fdwControl;
    control.multipleItems = record.cMultipleItems;
    control.shortName = fieldText(record.szShortName, sizeof record.szShortName);
    control.name = fieldText(record.szName, sizeof record.szName);
    control.minimum = record.Bounds.lMinimum;
    control.maximum = record.Bounds.lMaximum;
    control.steps = record.Metrics.cSteps;
    return result;
}

// Shared read and write path. Each value is one channel of one 32-bit detail; for example, two
// values give cChannels 2, cbDetails 4 and an 8-byte block.
MixerResult WinmmMixerApi::exchange(MixerHandle handle, std::uint32_t controlId, std::span<std::int32_t> values,
                                    bool write) {
    if (namesNoMixer(handle)) return mixer_result::invalidHandle;
    if (values.empty()) return mixer_result::invalidParameter;  // not even one value for all channels
    auto call = write ? fn().mixerSetControlDetails : fn().mixerGetControlDetailsA;
    if (!call || !fn().moveMemory) return mixer_result::error;
    const SIZE_T bytes = values.size() * sizeof(std::int32_t);
    ExchangeBlock block(fn(), bytes);
    if (!block.pointer()) return mixer_result::noMemory;
    MIXERCONTROLDETAILS details{};
    details.cbStruct = sizeof details;
    details.dwControlID = controlId;
    details.cChannels = DWORD(values.size());
    details.cMultipleItems = 0;
    details.cbDetails = sizeof(std::int32_t);
    details.paDetails = block.pointer();
    // A write fills the block before the call. A read copies back only on success, so a failed
    // read leaves the caller's values as they were.
    if (write) fn().moveMemory(block.pointer(), values.data(), bytes);
    MixerResult result = call(objectOf(handle), &details, 0);
    if (result == MMSYSERR_NOERROR && !write) fn().moveMemory(values.data(), block.pointer(), bytes);
    return result;
}

MixerResult WinmmMixerApi::getControlValues(MixerHandle handle, std::uint32_t controlId,
                                            std::span<std::int32_t> values) {
    return exchange(handle, controlId, values, false);
}

MixerResult WinmmMixerApi::setControlValues(MixerHandle handle, std::uint32_t controlId,
                                            std::span<const std::int32_t> values) {
    // The block is written from a copy; the caller's values stay untouched.
    std::vector<std::int32_t> copy(values.begin(), values.end());
    return exchange(handle, controlId, copy, true);
}

// Reports no devices when mixerGetNumDevs is unbound.
std::uint32_t WinmmMixerApi::deviceCount() { return fn().mixerGetNumDevs ? fn().mixerGetNumDevs() : 0; }

MixerResult WinmmMixerApi::deviceOf(MixerHandle handle, std::uint32_t& deviceId) {
    if (!fn().mixerGetID) return mixer_result::error;
    // deviceId is both input and output: its incoming value seeds the call, and it is replaced
    // only on success.
    UINT id = deviceId;
    MixerResult result = fn().mixerGetID(objectOf(handle), &id, MIXER_OBJECTF_HMIXER);
    if (result == MMSYSERR_NOERROR) deviceId = id;
    return result;
}

MixerResult WinmmMixerApi::deviceCaps(std::uint32_t deviceId, MixerCaps& caps) {
    if (!fn().mixerGetDevCapsA) return mixer_result::error;
    // Zero-initialised so that text fields the driver leaves short still end in zeros; on failure,
    // caps is untouched.
    MIXERCAPSA record{};
    MixerResult result = fn().mixerGetDevCapsA(deviceId, &record, sizeof record);
    if (result != MMSYSERR_NOERROR) return result;
    caps.manufacturerId = record.wMid;
    caps.productId = record.wPid;
    caps.driverVersion = record.vDriverVersion;
    caps.name = fieldText(record.szPname, sizeof record.szPname);
    return result;
}

// An already hooked window just swaps listeners and returns the old one; an empty new listener
// also restores the window's procedure and drops the entry. An unhooked window given an empty
// listener, or any window when the window functions are unbound, is left alone and gets an empty
// result. Otherwise a new entry is made and the procedure is replaced.
MixerListener WinmmMixerApi::hookWindow(std::uintptr_t window, MixerListener listener) {
    HWND hwnd = reinterpret_cast<HWND>(window);
    auto& windows = hookedWindows();
    auto it = windows.find(hwnd);
    MixerListener previous;
    if (it != windows.end()) {
        previous = std::exchange(it->second.listener, std::move(listener));
        if (!it->second.listener) {
            // Nobody listens any more: the window gets its own procedure back.
            if (fn().SetWindowLongA) fn().SetWindowLongA(hwnd, GWL_WNDPROC, LONG(LONG_PTR(it->second.previous)));
            windows.erase(it);
        }
        return previous;
    }
    if (!listener || !fn().SetWindowLongA || !fn().CallWindowProcA) return previous;
    HookedWindow& hooked = windows[hwnd];
    hooked.listener = std::move(listener);
    hooked.callWindowProc = fn().CallWindowProcA;
    // Recorded so that the destructor clears only the listeners this object installed.
    hooked.owner = this;
    // SetWindowLongA returns the procedure it replaced, which MixerWindowProc then passes every
    // message on to.
    hooked.previous = reinterpret_cast<WNDPROC>(
        LONG_PTR(fn().SetWindowLongA(hwnd, GWL_WNDPROC, LONG(LONG_PTR(&MixerWindowProc)))));
    return previous;
}

}  // namespace yy
