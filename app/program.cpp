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
    if (Instances* instances = app_.platform.instances) {
        // The platform may have begun the claim before; it has had the
        // window's making to finish it.
        if (instances->claim() == Instances::Claim::HandedOver) {
            handedOver_ = true;
            return;
        }
        instances->listen([this](const OpenRequest& request) { OpenHandedOver(app_, request); });
    }
    // This start's files and the desktop's media controls come in once the
    // window has shown, after the start-up steps of that moment (the files
    // may load the media framework: the window does not wait for it).
    window->onShown = [this, startup = std::move(window->onShown)] {
        if (startup) startup();
        OpenStartArguments(app_, app_.platform.startRequest);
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
    if (program.handedOver()) return 0;
    platform.windows.run();
    program.finish();
    return 0;
}

}  // namespace yy
