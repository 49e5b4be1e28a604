// The keyboard's media keys on Windows, under Wine: which message carries
// which key, the hot keys taken and given back, and the keys reaching the
// program's commands through the real message loop and window, once each.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/win32/win32_media_keys.h"
#include "backends/win32/win32_window_system.h"

namespace yy {
namespace {

// Records each command's name in the order of the calls; the status is always the default one.
class RecordedCommands final : public MediaCommands {
public:
    MediaStatus status() override { return {}; }
    void play() override { calls.push_back("play"); }
    void pause() override { calls.push_back("pause"); }
    void playPause() override { calls.push_back("playPause"); }
    void stop() override { calls.push_back("stop"); }
    void next() override { calls.push_back("next"); }
    void previous() override { calls.push_back("previous"); }
    void setVolume(double) override { calls.push_back("volume"); }
    void raise() override { calls.push_back("raise"); }
    void quit() override { calls.push_back("quit"); }
    bool openUri(const Text&) override {
        calls.push_back("open");
        return true;
    }
    std::vector<std::string> calls;
};

// The command goes in the lParam's high word, flagged as coming from a key; the low word is left
// at 0.
LPARAM appCommand(int command) { return MAKELPARAM(0, command | FAPPCOMMAND_KEY); }

TEST(Win32MediaKeys, EachMessageRunsItsCommandAndNothingElseDoes) {
    struct Case {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        const char* call;  // null: not a media key
    };
    // Hot key ids 1 to 4 are the four media keys and 5 is none. A WM_KEYDOWN with bit 30 of lParam
    // set is an auto-repeat and is ignored, and so are key-ups, other keys and the volume command.
    const Case cases[] = {
        {WM_HOTKEY, 1, 0, "playPause"},
        {WM_HOTKEY, 2, 0, "next"},
        {WM_HOTKEY, 3, 0, "previous"},
        {WM_HOTKEY, 4, 0, "stop"},
        {WM_HOTKEY, 5, 0, nullptr},
        {WM_KEYDOWN, VK_MEDIA_PLAY_PAUSE, 1, "playPause"},
        {WM_KEYDOWN, VK_MEDIA_NEXT_TRACK, 1, "next"},
        {WM_KEYDOWN, VK_MEDIA_PREV_TRACK, 1, "previous"},
        {WM_KEYDOWN, VK_MEDIA_STOP, 1, "stop"},
        {WM_KEYDOWN, VK_MEDIA_PLAY_PAUSE, 1 | (1L << 30), nullptr},  // held down: a repeat
        {WM_KEYDOWN, 'A', 1, nullptr},
        {WM_KEYUP, VK_MEDIA_PLAY_PAUSE, 1, nullptr},
        {WM_APPCOMMAND, 0, appCommand(APPCOMMAND_MEDIA_PLAY_PAUSE), "playPause"},
        {WM_APPCOMMAND, 0, appCommand(APPCOMMAND_MEDIA_PLAY), "play"},
        {WM_APPCOMMAND, 0, appCommand(APPCOMMAND_MEDIA_PAUSE), "pause"},
        {WM_APPCOMMAND, 0, appCommand(APPCOMMAND_MEDIA_STOP), "stop"},
        {WM_APPCOMMAND, 0, appCommand(APPCOMMAND_MEDIA_NEXTTRACK), "next"},
        {WM_APPCOMMAND, 0, appCommand(APPCOMMAND_MEDIA_PREVIOUSTRACK), "previous"},
        {WM_APPCOMMAND, 0, appCommand(APPCOMMAND_VOLUME_UP), nullptr},
    };
    RecordedCommands commands;
    win32::Win32MediaKeys keys;
    // Before commands are offered, no message is handled.
    EXPECT_FALSE(keys.handle(WM_HOTKEY, 1, 0)) << "nothing before the commands are offered";
    keys.offer(commands);
    for (const Case& c : cases) {
        commands.calls.clear();
        // handle returns true exactly when a command ran.
        EXPECT_EQ(keys.handle(c.message, c.wParam, c.lParam), c.call != nullptr)
            << std::hex << c.message << " " << c.wParam << " " << c.lParam;
        // A handled message runs its one command once, and nothing else.
        EXPECT_EQ(commands.calls, c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{});
    }
    keys.withdraw();
    commands.calls.clear();
    // After withdraw, a media key is no longer handled.
    EXPECT_FALSE(keys.handle(WM_KEYDOWN, VK_MEDIA_NEXT_TRACK, 1));
    EXPECT_TRUE(commands.calls.empty());
}

TEST(Win32MediaKeys, TakeTheFourKeysWhereFreeAndGiveThemBack) {
    RecordedCommands commands;
    {
        win32::Win32MediaKeys keys;
        keys.offer(commands);
        // Offering the commands registers all four media keys as hot keys with no window, for this
        // thread.
        EXPECT_EQ(keys.hotKeysHeld(), 4);
        // Held: nobody else on this thread gets the key.
        EXPECT_FALSE(::RegisterHotKey(nullptr, 100, 0, VK_MEDIA_NEXT_TRACK));
        keys.withdraw();
        EXPECT_EQ(keys.hotKeysHeld(), 0);
    }
    // The test takes the next-track key for itself, so the next offer finds it held.
    EXPECT_TRUE(::RegisterHotKey(nullptr, 100, 0, VK_MEDIA_NEXT_TRACK)) << "given back";
    // Held by another: the keys still come as keys and commands.
    win32::Win32MediaKeys keys;
    keys.offer(commands);
    // Only the three free keys are taken, yet next-track still reaches its command as a key press.
    EXPECT_EQ(keys.hotKeysHeld(), 3);
    EXPECT_TRUE(keys.handle(WM_KEYDOWN, VK_MEDIA_NEXT_TRACK, 1));
    keys.withdraw();
    ::UnregisterHotKey(nullptr, 100);
}

// Every asset reads as empty bytes, since this window needs no pictures.
class NoAssets final : public Assets {
public:
    std::string bytes(const std::string&) const override { return {}; }
};

TEST(Win32MediaKeys, ReachTheCommandsThroughTheLoopAndTheWindowOnceEach) {
    NoAssets assets;
    win32::Win32WindowSystem windows(assets, nullptr);
    win32::Win32MediaKeys keys;
    // Routes the loop's messages through the media keys.
    windows.setMediaKeys(&keys);
    RecordedCommands commands;
    keys.offer(commands);
    WindowSpec spec;
    spec.name = "测试窗口";
    spec.width = 120;
    spec.height = 80;
    Window* window = windows.createWindow(spec, nullptr);
    window->open();
    HWND hwnd = reinterpret_cast<HWND>(window->nativeHandle());
    ::PostMessageA(hwnd, WM_KEYDOWN, VK_MEDIA_PLAY_PAUSE, 1);
    ::PostThreadMessageA(::GetCurrentThreadId(), WM_HOTKEY, 2, MAKELPARAM(0, VK_MEDIA_NEXT_TRACK));
    ::PostMessageA(hwnd, WM_KEYDOWN, 'A', 1);
    // Posted behind the three messages above, so run() handles them first and then returns.
    window->destroyLater();
    // Sent, as the system sends it to the window in front.
    EXPECT_EQ(::SendMessageA(hwnd, WM_APPCOMMAND, WPARAM(hwnd), appCommand(APPCOMMAND_MEDIA_PREVIOUSTRACK)), TRUE);
    EXPECT_EQ(windows.run(), 0);
    // The sent command comes first, then the posted ones in posting order; the hot key came to the
    // thread and not to the window, and the A key adds nothing.
    EXPECT_EQ(commands.calls, (std::vector<std::string>{"previous", "playPause", "next"}));
    keys.withdraw();
}

}  // namespace
}  // namespace yy
