#pragma once
// The keyboard's media keys (play/pause, next, previous, stop) as the
// desktop's media controls on Windows: each runs the program's command, the
// same handler as its button. Each key is registered as a hot key of the
// program's thread (RegisterHotKey) where no other program holds it, so it
// works while the window is hidden in the notification area; a key another
// program holds still reaches the program while one of its windows has the
// focus, as the key itself (VK_MEDIA_*) or as the command the system makes
// of it (WM_APPCOMMAND). The message loop and the windows hand every such
// message to handle().
#include <windows.h>

#include <optional>

#include "platform/media_controls.h"

namespace yy::win32 {

enum class MediaKey { PlayPause, Play, Pause, Stop, Next, Previous };

// The media key a message carries: one of our hot keys, a media key pressed
// (not its repeats), or a media application command.
std::optional<MediaKey> mediaKeyOf(UINT message, WPARAM wParam, LPARAM lParam);

class Win32MediaKeys final : public MediaControls {
public:
    ~Win32MediaKeys() override { withdraw(); }

    void offer(MediaCommands& commands) override;
    // Nothing on Windows shows what plays.
    void changed() override {}
    void withdraw() override;

    // Runs the command of a media key message; false for any other message,
    // and before the commands are offered.
    bool handle(UINT message, WPARAM wParam, LPARAM lParam);
    // How many of the four keys are our hot keys.
    int hotKeysHeld() const;

private:
    MediaCommands* commands_ = nullptr;
    bool held_[4] = {};
};

}  // namespace yy::win32
