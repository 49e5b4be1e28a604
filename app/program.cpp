#include "app/program.h"

#include "app/event_map.h"
#include "app/main_form.h"
#include "app/media_commands.h"
#include "app/program_run.h"

namespace yy {

namespace {
// How long the closing program waits for another running copy to let go of
// the settings file, when changes it could not write yet are still kept.
constexpr std::chrono::seconds kPendingWaitAtClose{10};
}  // namespace

Program::Program(Platform& platform) : app_(platform) {}

Program::~Program() { finish(); }

void Program::start() {
    InitGlobals(app_, app_.platform.mixer);
    Window* window = app_.platform.windows.createWindow(MainWindowForm(), nullptr);
    app_.main = std::make_unique<MainWindow>(*window);
    WireMainWindow(app_);
    // The desktop's media controls come in once the window has shown, after
    // the start-up steps of that moment.
    window->onShown = [this, startup = std::move(window->onShown)] {
        if (startup) startup();
        offerMediaControls();
    };
    window->open();
}

void Program::offerMediaControls() {
    MediaControls* controls = app_.platform.mediaControls;
    if (!controls || !app_.main) return;
    media_ = std::make_unique<AppMediaCommands>(app_);
    controls->offer(*media_);
}

void Program::finish() {
    if (finished_) return;
    finished_ = true;
    if (media_) app_.platform.mediaControls->withdraw();
    app_.settings.LandPending(kPendingWaitAtClose);
    ReleaseGlobals(app_);
}

int RunProgram(Platform& platform) {
    Program program(platform);
    program.start();
    platform.windows.run();
    program.finish();
    return 0;
}

}  // namespace yy
