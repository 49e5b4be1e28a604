#pragma once
// The desktop's media controls run the same handlers as the buttons, each
// as one user action: ▶ (透明标签3), ‖ (透明标签5), ◀◀ (透明标签4), ▶▶ (透明标签6),
// the volume slider, the tray icon's double-click and the close button; an
// address to open comes in as a start's argument does.
#include "platform/media_controls.h"

namespace yy {

struct App;

class AppMediaCommands final : public MediaCommands {
public:
    explicit AppMediaCommands(App& app) : app_(app) {}

    MediaStatus status() override;
    void play() override;
    void pause() override;
    void playPause() override;
    void stop() override;
    void next() override;
    void previous() override;
    void setVolume(double volume) override;
    void raise() override;
    void quit() override;
    bool openUri(const Text& uri) override;

private:
    template <class Action>
    void act(Action action);

    App& app_;
};

}  // namespace yy
