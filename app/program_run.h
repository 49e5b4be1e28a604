#pragma once
// The program's life in two halves, so a test can drive what lies between
// them on the simulated platform.
#include <memory>

#include "context/app.h"
#include "platform/media_controls.h"

namespace yy {

class Program {
public:
    explicit Program(Platform& platform);
    ~Program();
    // The program-wide state, then the main window from its form; then,
    // where the platform keeps one player per desktop session, the claim:
    // when another copy holds it, this start's request went to that copy
    // and nothing more happens (handedOver()). Otherwise the window's
    // created handler runs the start-up steps and it is shown. Its shown
    // event, from the event loop, opens the mixer, opens the files this
    // start was given and offers the desktop's media controls.
    void start();
    bool handedOver() const { return handedOver_; }
    // The exit routine: releases the program-wide state (once).
    void finish();
    App& app() { return app_; }

private:
    void offerMediaControls();

    App app_;
    std::unique_ptr<MediaCommands> media_;
    bool finished_ = false;
    bool handedOver_ = false;
};

}  // namespace yy
