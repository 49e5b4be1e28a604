/*
 * Maps media-key messages to the program's commands. mediaKeyOf turns a hot key id, a key press or
 * an app command into a MediaKey, and handle() runs the matching command once offer() has stored
 * the commands. offer() registers one thread hot key per kHotKeys entry, with ids counting from
 * kFirstId, and records in held_ which registrations succeeded. withdraw() unregisters only those
 * keys and drops the commands. held_ is indexed in step with kHotKeys, so the two must keep the
 * same length and order.
 */
#include "backends/win32/win32_media_keys.h"

#include <algorithm>
#include <iterator>

namespace yy::win32 {

namespace {

#ifndef MOD_NOREPEAT
// The flag's value, for headers that do not define it.
#define MOD_NOREPEAT 0x4000
#endif

// The hot keys, by their ids (from 1; ids are the thread's own).
struct HotKey {
    UINT key;
    MediaKey media;
};
constexpr HotKey kHotKeys[] = {
    {VK_MEDIA_PLAY_PAUSE, MediaKey::PlayPause},
    {VK_MEDIA_NEXT_TRACK, MediaKey::Next},
    {VK_MEDIA_PREV_TRACK, MediaKey::Previous},
    {VK_MEDIA_STOP, MediaKey::Stop},
};
constexpr int kFirstId = 1;

}  // namespace

std::optional<MediaKey> mediaKeyOf(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_HOTKEY: {
        // The id goes back to a table index: id 3 gives index 2, Previous. Ids outside the table
        // give nothing.
        const auto id = int(wParam) - kFirstId;
        if (id >= 0 && id < int(std::size(kHotKeys))) return kHotKeys[id].media;
        return std::nullopt;
    }
    case WM_KEYDOWN:
        // Bit 30 of lParam is set when the key was already down before this message.
        if (lParam & (1L << 30)) return std::nullopt;  // held down: a repeat
        for (const HotKey& k : kHotKeys)
            if (wParam == k.key) return k.media;
        return std::nullopt;
    case WM_APPCOMMAND:
        // Play and Pause arrive only as app commands; hot keys and key presses give PlayPause
        // instead.
        switch (GET_APPCOMMAND_LPARAM(lParam)) {
        case APPCOMMAND_MEDIA_PLAY_PAUSE: return MediaKey::PlayPause;
        case APPCOMMAND_MEDIA_PLAY: return MediaKey::Play;
        case APPCOMMAND_MEDIA_PAUSE: return MediaKey::Pause;
        case APPCOMMAND_MEDIA_STOP: return MediaKey::Stop;
        case APPCOMMAND_MEDIA_NEXTTRACK: return MediaKey::Next;
        case APPCOMMAND_MEDIA_PREVIOUSTRACK: return MediaKey::Previous;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

void Win32MediaKeys::offer(MediaCommands& commands) {
    commands_ = &commands;
    // Each key is registered with no window, so its WM_HOTKEY goes to the thread's queue.
    // MOD_NOREPEAT is tried first, then the plain registration; a key that fails both stays unheld
    // and reaches the program only through its windows.
    for (std::size_t i = 0; i < std::size(kHotKeys); ++i) {
        const int id = kFirstId + int(i);
        // Not repeated while held where the system can say so.
        held_[i] = ::RegisterHotKey(nullptr, id, MOD_NOREPEAT, kHotKeys[i].key) ||
                   ::RegisterHotKey(nullptr, id, 0, kHotKeys[i].key);
    }
}

void Win32MediaKeys::withdraw() {
    for (std::size_t i = 0; i < std::size(kHotKeys); ++i) {
        // Only keys this program registered are unregistered.
        if (held_[i]) ::UnregisterHotKey(nullptr, kFirstId + int(i));
        held_[i] = false;
    }
    commands_ = nullptr;
}

bool Win32MediaKeys::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!commands_) return false;
    const std::optional<MediaKey> key = mediaKeyOf(message, wParam, lParam);
    if (!key) return false;
    switch (*key) {
    case MediaKey::PlayPause: commands_->playPause(); break;
    case MediaKey::Play: commands_->play(); break;
    case MediaKey::Pause: commands_->pause(); break;
    case MediaKey::Stop: commands_->stop(); break;
    case MediaKey::Next: commands_->next(); break;
    case MediaKey::Previous: commands_->previous(); break;
    }
    return true;
}

// Counts the true entries in held_, from 0 to 4.
int Win32MediaKeys::hotKeysHeld() const { return int(std::count(std::begin(held_), std::end(held_), true)); }

}  // namespace yy::win32
