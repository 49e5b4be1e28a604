#pragma once
// The media player made on first use: building the real one (starting the
// media framework, choosing the audio output) waits until the program first
// opens a file or drives the player, so the window shows without that
// delay. Until then the player reads as "nothing open".
#include <functional>
#include <memory>

#include "platform/components.h"

namespace yy::qt {

class LazyMediaPlay final : public MediaPlay {
public:
    using Factory = std::function<std::unique_ptr<MediaPlay>(const ControlSpec&)>;
    LazyMediaPlay(const ControlSpec& spec, Factory factory);

    bool openFile(const Text& path) override { return real().openFile(path); }
    bool closeFile() override { return real().closeFile(); }
    PlayState playState() override { return real_ ? real_->playState() : PlayState::NotOpen; }
    std::int32_t lengthMs() override { return real_ ? real_->lengthMs() : 0; }
    std::int32_t positionMs() override { return real_ ? real_->positionMs() : -1; }
    bool playFrom(std::int32_t positionMs) override { return real().playFrom(positionMs); }
    bool pause() override { return real().pause(); }
    bool stopAndRewind() override { return real().stopAndRewind(); }

    bool made() const { return real_ != nullptr; }

private:
    MediaPlay& real();

    Factory factory_;
    std::unique_ptr<MediaPlay> real_;
};

}  // namespace yy::qt
