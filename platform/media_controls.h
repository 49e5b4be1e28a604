#pragma once
// The desktop's own media controls (media keys, the desktop's player
// widget): another way in to the same handlers as the buttons. The program
// offers its commands once the main window shows and tells the controls
// after every handled event that what they show may have changed.
#include <cstdint>

#include "platform/components.h"
#include "platform/text.h"

namespace yy {

// What the controls show.
struct MediaStatus {
    PlayState state = PlayState::NotOpen;
    Text title;                // the row's display name; empty when nothing was played
    Text path;                 // the file being played
    std::int32_t lengthMs = 0;
    std::int32_t positionMs = -1;
    double volume = 0;         // the volume slider, 0..1
    bool hasRows = false;      // the list has rows to move through
    bool windowVisible = false;
};

// What the program does when the controls ask.
class MediaCommands {
public:
    virtual ~MediaCommands() = default;
    virtual MediaStatus status() = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void playPause() = 0;
    virtual void stop() = 0;
    virtual void next() = 0;
    virtual void previous() = 0;
    // 0..1 of the volume slider; values outside are clamped.
    virtual void setVolume(double volume) = 0;
    virtual void raise() = 0;
    virtual void quit() = 0;
    // A file:// address opened as a start's argument is: its files join
    // the list and the first plays. False when it named no usable file.
    virtual bool openUri(const Text& uri) = 0;
};

class MediaControls {
public:
    virtual ~MediaControls() = default;
    // The commands stay valid until withdraw().
    virtual void offer(MediaCommands& commands) = 0;
    virtual void changed() = 0;
    virtual void withdraw() = 0;
};

}  // namespace yy
