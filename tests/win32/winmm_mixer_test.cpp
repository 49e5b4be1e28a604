// MixerVolume over winmm. First with a scripted function table in place of
// winmm, kernel32 and user32, so every call's arguments and every failure
// can be checked; then with the real functions under Wine, on the null
// sound device the test runner sets up.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "mixer/mixer_volume.h"
#include "mixer/winmm_mixer_api.h"

namespace yy {
namespace {

// What the scripted winmm answers, and what it was asked.
struct Script {
    // Results by call name and the call's ordinal (0 = first); missing: 0.
    std::map<std::string, std::map<int, MMRESULT>> failures;
    // Per-name count of calls so far; next uses it as the ordinal into failures. Tests read it to
    // aim a failure at the coming call.
    std::map<std::string, int> calls;
    // Makes fakeAlloc return null without counting an allocation.
    bool allocFails = false;
    // TearDown requires these to be equal, so every block handed out was freed.
    int allocs = 0, frees = 0;

    struct Open {
        UINT device;
        DWORD_PTR callback, instance;
        DWORD flags;
    };
    std::vector<Open> opens;
    std::vector<HMIXER> closed;
    std::vector<MIXERLINEA> lineRequests;
    // The object handle, as an integer, and the flags of each line-info call, in call order.
    std::vector<std::pair<std::uintptr_t, DWORD>> lineObjectsAndFlags;
    std::vector<MIXERLINECONTROLSA> controlRequests;
    std::vector<DWORD> controlFlags;
    struct Details {
        std::uintptr_t object;
        MIXERCONTROLDETAILS record;
        std::vector<std::int32_t> values;  // as written, or as handed out
        DWORD flags;
    };
    std::vector<Details> gets, sets;
    // Handed out by fakeGetDetails, first cChannels of them; tests overwrite it to script what a
    // mute read sees.
    std::vector<std::int32_t> storedValues = {1000, 2000};
    std::vector<std::pair<UINT, DWORD>> getIds;
    // The id mixerGetID reports on success; capsAsked then shows whether that id was used.
    UINT idOfHandle = 3;
    std::vector<UINT> capsAsked;
    std::vector<std::pair<HWND, LONG>> windowLongs;

    // Post-increments the count, so a name's first call has ordinal 0. Only an entry at exactly
    // this ordinal fails the call. For example, failures["mixerOpen"][1] fails the second open and
    // lets the first succeed.
    MMRESULT next(const std::string& name) {
        int n = calls[name]++;
        auto f = failures.find(name);
        if (f == failures.end()) return MMSYSERR_NOERROR;
        auto r = f->second.find(n);
        return r == f->second.end() ? MMSYSERR_NOERROR : r->second;
    }
};
// Global because the fakes are plain function pointers; SetUp points it at the fixture's Script.
Script* script = nullptr;
// Pre-incremented on success only, so the first good open gives 0x101 and the second 0x102; a
// failed open returns null and does not advance it.
int handleCounter = 0;  // handles count up from 0x101 in each test

// Every request is recorded, failing ones too, so tests can count attempts separately from
// successes.
MMRESULT WINAPI fakeOpen(LPHMIXER h, UINT device, DWORD_PTR callback, DWORD_PTR instance, DWORD flags) {
    script->opens.push_back({device, callback, instance, flags});
    MMRESULT r = script->next("mixerOpen");
    *h = r == 0 ? reinterpret_cast<HMIXER>(std::uintptr_t(0x100 + ++handleCounter)) : nullptr;
    return r;
}
MMRESULT WINAPI fakeClose(HMIXER h) {
    script->closed.push_back(h);
    return script->next("mixerClose");
}
// The request is copied before it is filled in, so the record shows what MixerVolume sent. On
// success the line gets id 0x30000 and two channels, which later checks expect in the control and
// detail records.
MMRESULT WINAPI fakeLineInfo(HMIXEROBJ object, LPMIXERLINEA line, DWORD flags) {
    script->lineRequests.push_back(*line);
    script->lineObjectsAndFlags.push_back({reinterpret_cast<std::uintptr_t>(object), flags});
    MMRESULT r = script->next("mixerGetLineInfoA");
    if (r == 0) {
        line->dwLineID = 0x30000;
        line->cChannels = 2;
        std::strcpy(line->szName, "波形");
    }
    return r;
}
// Answers control id 7 for the mute type and 6 for any other, with bounds 0..1 for mute and
// 0..65535 otherwise.
MMRESULT WINAPI fakeLineControls(HMIXEROBJ, LPMIXERLINECONTROLSA request, DWORD flags) {
    script->controlRequests.push_back(*request);
    script->controlFlags.push_back(flags);
    MMRESULT r = script->next("mixerGetLineControlsA");
    if (r == 0) {
        MIXERCONTROLA& c = *request->pamxctrl;
        bool mute = request->dwControlType == MIXERCONTROL_CONTROLTYPE_MUTE;
        c.dwControlID = mute ? 7 : 6;
        c.dwControlType = request->dwControlType;
        // The field is filled with 'n' and a short name copied over its start, so bytes after the
        // terminator stay 'n'.
        std::memset(c.szName, 'n', sizeof c.szName);  // a full field: no zero byte
        std::strcpy(c.szName, mute ? "静音" : "音量");
        c.Bounds.lMinimum = 0;
        c.Bounds.lMaximum = mute ? 1 : 65535;
    }
    return r;
}
// Copies the first cChannels stored values into the caller's buffer only on success, but records
// the call either way. cChannels must not exceed the two stored values.
MMRESULT WINAPI fakeGetDetails(HMIXEROBJ object, LPMIXERCONTROLDETAILS d, DWORD flags) {
    MMRESULT r = script->next("mixerGetControlDetailsA");
    std::vector<std::int32_t> out(script->storedValues.begin(), script->storedValues.begin() + d->cChannels);
    if (r == 0) std::memcpy(d->paDetails, out.data(), out.size() * 4);
    script->gets.push_back({reinterpret_cast<std::uintptr_t>(object), *d, out, flags});
    return r;
}
// Reads the caller's values before the result is decided, so a failed set still shows what was
// sent.
MMRESULT WINAPI fakeSetDetails(HMIXEROBJ object, LPMIXERCONTROLDETAILS d, DWORD flags) {
    std::vector<std::int32_t> in(d->cChannels);
    std::memcpy(in.data(), d->paDetails, in.size() * 4);
    script->sets.push_back({reinterpret_cast<std::uintptr_t>(object), *d, in, flags});
    return script->next("mixerSetControlDetails");
}
// Two devices; deviceCount must report this unchanged.
UINT WINAPI fakeNumDevs() { return 2; }
// Records the id passed in with the flags; on success overwrites it with idOfHandle.
MMRESULT WINAPI fakeGetId(HMIXEROBJ, UINT* id, DWORD flags) {
    script->getIds.push_back({*id, flags});
    MMRESULT r = script->next("mixerGetID");
    if (r == 0) *id = script->idOfHandle;
    return r;
}
// Fills the record only when the size passed is exactly sizeof(MIXERCAPSA). wMid 0xFFFF checks
// sign widening; a name with no zero byte checks the 32-byte bound.
MMRESULT WINAPI fakeCaps(UINT_PTR id, LPMIXERCAPSA caps, UINT size) {
    script->capsAsked.push_back(UINT(id));
    MMRESULT r = script->next("mixerGetDevCapsA");
    if (r == 0 && size == sizeof(MIXERCAPSA)) {
        caps->wMid = 0xFFFF;
        caps->wPid = 0x0102;
        caps->vDriverVersion = 0x0105;
        std::memset(caps->szPname, 'x', sizeof caps->szPname);  // no zero byte
    }
    return r;
}
// Real allocations back the fake, so the real GlobalLock and GlobalUnlock in the table work on
// them.
HGLOBAL WINAPI fakeAlloc(UINT flags, SIZE_T bytes) {
    if (script->allocFails) return nullptr;
    ++script->allocs;
    return ::GlobalAlloc(flags, bytes);
}
HGLOBAL WINAPI fakeFree(HGLOBAL h) {
    ++script->frees;
    return ::GlobalFree(h);
}
VOID WINAPI fakeMove(PVOID to, const VOID* from, SIZE_T n) { std::memmove(to, from, n); }
// Records the call and really sets the value, so messages then reach MixerVolume's procedure.
LONG WINAPI fakeSetWindowLong(HWND w, int index, LONG value) {
    script->windowLongs.push_back({w, value});
    return ::SetWindowLongA(w, index, value);
}

// All winmm calls and allocation go through fakes; lock, unlock and CallWindowProcA stay real so
// forwarding to the window's own procedure works.
WinmmFunctions scriptedTable() {
    WinmmFunctions fn;
    fn.mixerOpen = fakeOpen;
    fn.mixerClose = fakeClose;
    fn.mixerGetLineInfoA = fakeLineInfo;
    fn.mixerGetLineControlsA = fakeLineControls;
    fn.mixerGetControlDetailsA = fakeGetDetails;
    fn.mixerSetControlDetails = fakeSetDetails;
    fn.mixerGetNumDevs = fakeNumDevs;
    fn.mixerGetID = fakeGetId;
    fn.mixerGetDevCapsA = fakeCaps;
    fn.GlobalAlloc = fakeAlloc;
    fn.GlobalLock = ::GlobalLock;
    fn.GlobalUnlock = ::GlobalUnlock;
    fn.GlobalFree = fakeFree;
    fn.moveMemory = fakeMove;
    fn.SetWindowLongA = fakeSetWindowLong;
    fn.CallWindowProcA = ::CallWindowProcA;
    return fn;
}

// A plain window whose own procedure counts the mixer messages it receives.
int ownProcedureSaw = 0;
// Reached only when MixerVolume's procedure forwards a message, or after it has given the window
// its own procedure back.
LRESULT CALLBACK ownProcedure(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == MM_MIXM_CONTROL_CHANGE || m == MM_MIXM_LINE_CHANGE) ++ownProcedureSaw;
    return ::DefWindowProcA(w, m, wp, lp);
}
// A message-only window under HWND_MESSAGE. The class is registered once per process; if
// registration fails, the next call tries again.
HWND makeWindow() {
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = ownProcedure;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = "yy-mixer-test";
        registered = ::RegisterClassA(&wc) != 0;
    }
    return ::CreateWindowA("yy-mixer-test", "", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr, nullptr, nullptr);
}

// Members are built in declaration order, so binds exists before api's binder lambda can run. The
// binder counts each time api asks for a function table; mixer is built over api.
class ScriptedWinmm : public ::testing::Test {
protected:
    Script s;
    int binds = 0;
    WinmmMixerApi api{[this] {
        ++binds;
        return scriptedTable();
    }};
    MixerVolume mixer{api};

    // Points the fakes at this test's Script; nothing may call a fake before this runs.
    void SetUp() override {
        script = &s;
        handleCounter = 0;
    }
    // Checks alloc/free balance before detaching the fakes.
    void TearDown() override {
        EXPECT_EQ(s.allocs, s.frees) << "every exchange block is freed";
        script = nullptr;
    }
};

// Opening makes two handles, the first for volume (0x101) and the second for mute (0x102). Each
// handle gets its own line-info and control queries. The window is subclassed only once, and kind
// 0 reports open only while both handles are open.
TEST_F(ScriptedWinmm, OpenBindsOnceAndPassesTheRecordsValues) {
    EXPECT_EQ(binds, 0) << "nothing is bound before the first call";
    HWND window = makeWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(mixer.open(kWaveOutLine, reinterpret_cast<std::uintptr_t>(window)), 0u);
    EXPECT_EQ(binds, 1);
    EXPECT_EQ(mixer.lastResult(), 0u);
    EXPECT_TRUE(mixer.isOpen(0));

    // One mixerOpen per handle, both with the same window callback.
    ASSERT_EQ(s.opens.size(), 2u);
    for (const auto& o : s.opens) {
        EXPECT_EQ(o.device, 0u);
        EXPECT_EQ(o.callback, reinterpret_cast<DWORD_PTR>(window));
        EXPECT_EQ(o.instance, 0u);
        EXPECT_EQ(o.flags, 0x10000u);  // CALLBACK_WINDOW
    }
    ASSERT_EQ(s.lineRequests.size(), 2u);
    for (const auto& l : s.lineRequests) {
        EXPECT_EQ(l.cbStruct, 168u);
        EXPECT_EQ(l.dwComponentType, 4104u);
    }
    // Line info is asked of each handle in turn, in opening order.
    EXPECT_EQ(s.lineObjectsAndFlags[0], std::make_pair(std::uintptr_t(0x101), DWORD(3)));
    EXPECT_EQ(s.lineObjectsAndFlags[1], std::make_pair(std::uintptr_t(0x102), DWORD(3)));
    ASSERT_EQ(s.controlRequests.size(), 2u);
    const DWORD types[] = {0x50030001, 0x20010002};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(s.controlRequests[i].cbStruct, 24u);
        EXPECT_EQ(s.controlRequests[i].dwLineID, 0x30000u);
        EXPECT_EQ(s.controlRequests[i].dwControlType, types[i]);
        EXPECT_EQ(s.controlRequests[i].cControls, 1u);
        EXPECT_EQ(s.controlRequests[i].cbmxctrl, 148u);
        EXPECT_EQ(s.controlFlags[i], 2u);  // MIXER_GETLINECONTROLSF_ONEBYTYPE
    }
    EXPECT_EQ(mixer.maxVolume(), 65535);
    EXPECT_EQ(mixer.minVolume(), 0);
    EXPECT_EQ(mixer.controlId(false), 6u);
    EXPECT_EQ(mixer.controlId(true), 7u);
    EXPECT_EQ(mixer.controlName(false), "音量");
    EXPECT_EQ(mixer.controlName(true), "静音");
    // Only one subclassing, though two handles notify the same window.
    ASSERT_EQ(s.windowLongs.size(), 1u) << "the window is subclassed once";
    EXPECT_EQ(s.windowLongs[0].first, window);

    // Kind 0 closes both handles; kind 3 closes nothing but gives the window its own procedure
    // back before it is destroyed.
    mixer.close(0);
    mixer.close(3);
    ::DestroyWindow(window);
}

// A window of 0 still passes the callback flag, with a null callback, and no window is subclassed.
TEST_F(ScriptedWinmm, WindowZeroIsPassedOnAndNothingIsHooked) {
    EXPECT_EQ(mixer.open(kWaveOutLine, 0), 0u);
    for (const auto& o : s.opens) {
        EXPECT_EQ(o.callback, 0u);
        EXPECT_EQ(o.flags, 0x10000u);
    }
    EXPECT_TRUE(s.windowLongs.empty());
}

// The result is 1 when the volume handle's step failed and 2 when the mute handle's did. A failed
// first open stops everything. A failed line-info, control or allocation step on the volume handle
// still lets the mute handle finish opening.
TEST_F(ScriptedWinmm, AFailureAtEachStepOfOpen) {
    struct Case {
        const char* call;
        int ordinal;
        MMRESULT code;
        std::uint32_t result;
        bool volumeOpen, muteOpen;
    };
    const Case cases[] = {
        {"mixerOpen", 0, MMSYSERR_BADDEVICEID, 1, false, false},
        {"mixerOpen", 1, MMSYSERR_NOMEM, 2, true, false},
        {"mixerGetLineInfoA", 0, MIXERR_INVALLINE, 1, false, true},
        {"mixerGetLineInfoA", 1, MIXERR_INVALLINE, 2, true, false},
        {"mixerGetLineControlsA", 0, MIXERR_INVALCONTROL, 1, false, true},
        {"mixerGetLineControlsA", 1, MIXERR_INVALCONTROL, 2, true, false},
        {"alloc", 0, MMSYSERR_NOMEM, 1, false, true},
    };
    for (const Case& c : cases) {
        // Resets the shared Script, which script points at, so counts, records and failures start
        // clean for each case.
        Script fresh;
        *script = fresh;
        // Allocation failure is set by flag because fakeAlloc does not consult next.
        if (std::string(c.call) == "alloc")
            s.allocFails = true;
        else
            s.failures[c.call][c.ordinal] = c.code;
        MixerVolume m(api);
        HWND window = makeWindow();
        SCOPED_TRACE(std::string(c.call) + " #" + std::to_string(c.ordinal));
        EXPECT_EQ(m.open(kWaveOutLine, reinterpret_cast<std::uintptr_t>(window)), c.result);
        EXPECT_EQ(m.lastResult(), c.code);
        EXPECT_EQ(m.isOpen(1), c.volumeOpen);
        EXPECT_EQ(m.isOpen(2), c.muteOpen);
        EXPECT_FALSE(m.isOpen(0));
        EXPECT_TRUE(s.windowLongs.empty()) << "nothing is hooked after a failure";
        // What failed after its handle was opened closed that handle.
        std::size_t opened = s.calls["mixerOpen"] - (c.call == std::string("mixerOpen") ? 1 : 0);
        // Handles opened minus those still open must equal handles closed. For example, with the
        // first line-info call failing, two opens succeed and mute stays open, so one close.
        EXPECT_EQ(s.closed.size(), opened - (c.volumeOpen ? 1 : 0) - (c.muteOpen ? 1 : 0));
        ::DestroyWindow(window);
    }
}

// Kind 0 closes both handles, 1 volume, 2 mute; any other kind closes nothing and returns false.
// The failure sits on the last close made, so for kind 0 a failing second close returns false, yet
// both handles count as closed.
TEST_F(ScriptedWinmm, CloseByKind) {
    struct Case {
        std::int32_t kind;
        MMRESULT failingClose;  // on the last close made; 0 for none
        bool result;
        bool volumeOpen, muteOpen;
        std::size_t closes;
    };
    const Case cases[] = {
        {0, 0, true, false, false, 2},
        {0, MMSYSERR_INVALHANDLE, false, false, false, 2},
        {1, 0, true, false, true, 1},
        {2, MMSYSERR_INVALHANDLE, false, true, false, 1},
        {3, 0, false, true, true, 0},
        {-1, 0, false, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        Script fresh;
        *script = fresh;
        MixerVolume m(api);
        ASSERT_EQ(m.open(kWaveOutLine, 0), 0u);
        // Ordinal closes-1 is the last close the case makes, counting from a fresh Script.
        if (c.failingClose) s.failures["mixerClose"][int(c.closes) - 1] = c.failingClose;
        EXPECT_EQ(m.close(c.kind), c.result);
        EXPECT_EQ(m.isOpen(1), c.volumeOpen);
        EXPECT_EQ(m.isOpen(2), c.muteOpen);
        EXPECT_EQ(s.closed.size(), c.closes);
    }
}

TEST_F(ScriptedWinmm, ValuesGoThroughUnchangedAndFailedReadsLeaveTheCallersValues) {
    ASSERT_EQ(mixer.open(kWaveOutLine, 0), 0u);

    // Out-of-range values are sent as given, one per channel.
    EXPECT_TRUE(mixer.setVolume(70000, -5)) << "no clamping";
    ASSERT_EQ(s.sets.size(), 1u);
    EXPECT_EQ(s.sets[0].values, (std::vector<std::int32_t>{70000, -5}));
    EXPECT_EQ(s.sets[0].object, 0x101u);
    EXPECT_EQ(s.sets[0].record.cbStruct, 24u);
    EXPECT_EQ(s.sets[0].record.dwControlID, 6u);
    EXPECT_EQ(s.sets[0].record.cChannels, 2u);
    EXPECT_EQ(s.sets[0].record.cMultipleItems, 0u);
    EXPECT_EQ(s.sets[0].record.cbDetails, 4u);
    EXPECT_EQ(s.sets[0].flags, 0u);

    std::int32_t left = -1, right = -1;
    EXPECT_TRUE(mixer.getVolume(left, right));
    EXPECT_EQ(left, 1000);
    EXPECT_EQ(right, 2000);
    // Ordinal 1 is the second details read; the first was the getVolume above.
    s.failures["mixerGetControlDetailsA"][1] = MMSYSERR_INVALHANDLE;
    left = right = 42;
    EXPECT_FALSE(mixer.getVolume(left, right));
    EXPECT_EQ(mixer.lastResult(), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(left, 42);
    EXPECT_EQ(right, 42);

    // Mute: one channel on the second handle; only exactly 1 is muted.
    struct MuteCase {
        std::int32_t stored;
        MMRESULT code;
        bool muted;
    };
    // Only a stored 1 reads as muted; 0, 2 and a failed read all read as not muted. Each read asks
    // the mute handle for one channel of control 7.
    for (MuteCase c : {MuteCase{1, 0, true}, MuteCase{0, 0, false}, MuteCase{2, 0, false},
                       MuteCase{1, MMSYSERR_ERROR, false}}) {
        s.storedValues = {c.stored, 0};
        // Keyed at the current count, so the entry applies to the next read; a code of 0 lets it
        // succeed.
        s.failures["mixerGetControlDetailsA"][s.calls["mixerGetControlDetailsA"]] = c.code;
        EXPECT_EQ(mixer.getMute(), c.muted) << "stored " << c.stored << " result " << c.code;
        EXPECT_EQ(s.gets.back().record.cChannels, 1u);
        EXPECT_EQ(s.gets.back().object, 0x102u);
        EXPECT_EQ(s.gets.back().record.dwControlID, 7u);
    }
    EXPECT_TRUE(mixer.setMute(true));
    EXPECT_EQ(s.sets.back().values, std::vector<std::int32_t>{1});
    // Ordinal 2 is the third set: setVolume, setMute(true), then this one.
    s.failures["mixerSetControlDetails"][2] = MMSYSERR_ERROR;
    EXPECT_FALSE(mixer.setMute(false));
    EXPECT_EQ(s.sets.back().values, std::vector<std::int32_t>{0});
    EXPECT_EQ(mixer.lastResult(), MMSYSERR_ERROR);
}

// winmm reads handle 0 in the object position as device 0: a mixer that
// failed to open must not reach the device through it.
TEST_F(ScriptedWinmm, AMixerThatFailedToOpenSendsNothingToTheDevice) {
    s.failures["mixerOpen"][0] = MMSYSERR_BADDEVICEID;
    ASSERT_EQ(mixer.open(kWaveOutLine, 0), 1u);
    std::int32_t left = 7, right = 7;
    EXPECT_FALSE(mixer.setVolume(1000, 1000));
    EXPECT_EQ(mixer.lastResult(), MMSYSERR_INVALHANDLE);
    EXPECT_FALSE(mixer.getVolume(left, right));
    EXPECT_EQ(left, 7);
    EXPECT_FALSE(mixer.setMute(true));
    EXPECT_FALSE(mixer.getMute());
    EXPECT_EQ(mixer.lastResult(), MMSYSERR_INVALHANDLE);
    EXPECT_TRUE(s.sets.empty());
    EXPECT_TRUE(s.gets.empty());
}

// deviceInfo asks mixerGetID about the volume handle, passing 0, then asks caps of the id returned
// (3). When both fail on the second call, caps is asked of device 0 and the fields stay zero.
TEST_F(ScriptedWinmm, DeviceCountAndDescription) {
    ASSERT_EQ(mixer.open(kWaveOutLine, 0), 0u);
    EXPECT_EQ(mixer.deviceCount(), 2u);
    MixerDeviceInfo info = mixer.deviceInfo();
    EXPECT_EQ(s.getIds.back(), std::make_pair(UINT(0), DWORD(0x80000000)));
    EXPECT_EQ(s.capsAsked.back(), 3u);
    EXPECT_EQ(info.manufacturerId, -1) << "widened with its sign";
    EXPECT_EQ(info.productId, 0x0102);
    EXPECT_EQ(info.driverMajor, 1);
    EXPECT_EQ(info.driverMinor, 5);
    // The unterminated name is cut at the field's 32 bytes.
    EXPECT_EQ(info.name, std::string(32, 'x')) << "at most 32 bytes";

    s.failures["mixerGetID"][1] = MMSYSERR_INVALHANDLE;
    s.failures["mixerGetDevCapsA"][1] = MMSYSERR_BADDEVICEID;
    info = mixer.deviceInfo();
    EXPECT_EQ(s.capsAsked.back(), 0u) << "an unknown handle describes device 0";
    EXPECT_EQ(info.driverMajor, 0);
    EXPECT_EQ(info.name, "");
    EXPECT_EQ(mixer.lastResult(), 0u) << "the description leaves lastResult alone";
}

TEST_F(ScriptedWinmm, NotificationsCallTheHandlerThenTheWindowsOwnProcedure) {
    HWND window = makeWindow();
    ASSERT_EQ(mixer.open(kWaveOutLine, reinterpret_cast<std::uintptr_t>(window)), 0u);
    int controlChanges = 0, lineChanges = 0;
    ownProcedureSaw = 0;
    ::SendMessageA(window, MM_MIXM_CONTROL_CHANGE, 0x101, 6);
    // With no handler set, the message is still forwarded to the window's own procedure.
    EXPECT_EQ(ownProcedureSaw, 1) << "without a handler the message only goes on";
    mixer.setControlChangeHandler([&] { ++controlChanges; });
    mixer.setLineChangeHandler([&] { ++lineChanges; });
    ::SendMessageA(window, MM_MIXM_CONTROL_CHANGE, 0x101, 6);
    ::SendMessageA(window, MM_MIXM_CONTROL_CHANGE, 0x102, 7);
    ::SendMessageA(window, MM_MIXM_LINE_CHANGE, 0x101, 0x30000);
    // Control changes from either handle reach the one control handler; the line change goes to
    // its own handler. Each message is also forwarded: one earlier plus three here make 4.
    EXPECT_EQ(controlChanges, 2);
    EXPECT_EQ(lineChanges, 1);
    EXPECT_EQ(ownProcedureSaw, 4);

    // Any kind beyond 0..2 gives the window its own procedure back.
    EXPECT_FALSE(mixer.close(3));
    // After kind 3, the window's procedure is its own again, so the next message skips the
    // handlers.
    EXPECT_EQ(::GetWindowLongA(window, GWL_WNDPROC), LONG(LONG_PTR(&ownProcedure)));
    ::SendMessageA(window, MM_MIXM_CONTROL_CHANGE, 0x101, 6);
    EXPECT_EQ(controlChanges, 2);
    EXPECT_EQ(ownProcedureSaw, 5);
    ::DestroyWindow(window);
}

// Binds the real table by name and requires every entry to be present.
TEST(RealWinmm, EveryFunctionIsFoundByName) { EXPECT_TRUE(BindWinmmByName().complete()); }

// Runs on the null sound device only: the Wine runner says so. On any other
// machine it would change the real volume.
bool onNullDevice() {
    // Only the exact value "1" counts; unset or any other value skips the real-device tests.
    const char* nullDevice = std::getenv("YY_NULL_AUDIO");
    return nullDevice && std::string(nullDevice) == "1";
}

// Against real winmm, the wave-out line opens with bounds 0..65535 and accepts a mid-range set
// before both handles close.
TEST(RealWinmm, OpensTheWaveOutLineWithItsBounds) {
    if (!onNullDevice()) GTEST_SKIP() << "not on the null sound device";
    WinmmMixerApi api;
    MixerVolume mixer(api);
    ASSERT_GE(mixer.deviceCount(), 1u);
    ASSERT_EQ(mixer.open(kWaveOutLine, 0), 0u) << "lastResult " << mixer.lastResult();
    EXPECT_EQ(mixer.minVolume(), 0);
    EXPECT_EQ(mixer.maxVolume(), 65535);
    EXPECT_FALSE(mixer.controlName(false).empty());
    EXPECT_TRUE(mixer.setVolume(32768, 32768)) << "lastResult " << mixer.lastResult();
    EXPECT_TRUE(mixer.close(0));
}

// Wine keeps no value for the wave-out line's volume (it reads 0 whatever
// was set), so the round trip through real winmm is made on the line Wine
// does keep: the speakers (component type 4), whose volume it stores as a
// fraction, one unit of rounding either way. Its null device has one
// channel; the left one is compared.
TEST(RealWinmm, AVolumeSetIsReadBack) {
    // Reads the speakers' volume first so it can be restored at the end; three levels are then set
    // and read back within one unit.
    if (!onNullDevice()) GTEST_SKIP() << "not on the null sound device";
    constexpr std::uint32_t kSpeakers = 4;
    WinmmMixerApi api;
    MixerVolume mixer(api);
    ASSERT_EQ(mixer.open(kSpeakers, 0), 0u) << "lastResult " << mixer.lastResult();
    std::int32_t left = -1, right = -1, beforeLeft = -1, beforeRight = -1;
    ASSERT_TRUE(mixer.getVolume(beforeLeft, beforeRight));
    for (std::int32_t volume : {32768, 1000, 65535}) {
        ASSERT_TRUE(mixer.setVolume(volume, volume));
        ASSERT_TRUE(mixer.getVolume(left, right));
        EXPECT_NEAR(left, volume, 1);
    }
    mixer.setVolume(beforeLeft, beforeRight);
}

}  // namespace
}  // namespace yy
