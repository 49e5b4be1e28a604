/*
 * Builds the real player on the first call that needs one and forwards to it. A factory that is
 * empty or returns nothing leaves a NoMediaPlay that refuses everything, so the factory runs at
 * most once.
 */
#include "backends/qt/lazy_media_play.h"

namespace yy::qt {

namespace {
// What stands in when the factory gives nothing: a player that opens nothing.
class NoMediaPlay final : public MediaPlay {
public:
    using MediaPlay::MediaPlay;
    bool openFile(const Text&) override { return false; }
    bool closeFile() override { return false; }
    PlayState playState() override { return PlayState::NotOpen; }
    std::int32_t lengthMs() override { return 0; }
    std::int32_t positionMs() override { return -1; }
    bool playFrom(std::int32_t) override { return false; }
    bool pause() override { return false; }
    bool stopAndRewind() override { return false; }
};
}  // namespace

LazyMediaPlay::LazyMediaPlay(const ControlSpec& spec, Factory factory)
    : MediaPlay(spec), factory_(std::move(factory)) {}

MediaPlay& LazyMediaPlay::real() {
    if (!real_) {
        if (factory_) real_ = factory_(spec());
        // The factory is not tried again after this, because real_ is set from here on.
        if (!real_) real_ = std::make_unique<NoMediaPlay>(spec());
    }
    return *real_;
}

}  // namespace yy::qt
