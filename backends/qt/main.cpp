// The desktop program: the crash log, Qt's application object, the claim on
// the desktop session, the desktop services, the system mixer and the
// power-off, then the program itself with the files it was given:
//   youyou-music [FILE | FOLDER | file://ADDRESS]...
#include <QApplication>

#include "app/program.h"
#include "backends/qt/crash_log.h"
#include "backends/qt/font_faces.h"
#include "backends/qt/logind_power.h"
#include "backends/qt/mpris_controls.h"
#include "backends/qt/qt_audio_module.h"
#include "backends/qt/qt_fonts.h"
#include "backends/qt/qt_instance.h"
#include "backends/qt/qt_services.h"
#include "mixer/alsa_mixer_api.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

int run(int argc, char** argv) {
    // First, so that a crash anywhere after, the toolkit's start included,
    // leaves its reason in the crash log.
    yy::qt::installCrashLog();
    // The window docks at screen edges and is placed by screen coordinates,
    // which only X11 offers: on a Wayland desktop it runs through XWayland
    // unless Qt's platform was chosen explicitly.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    // Only the faces the forms name come into the toolkit's font database;
    // others join when a text needs them. They are chosen when the first
    // text is laid out, after the window has shown: reading fontconfig's
    // configuration and the machine's faces before would delay the window,
    // and a window showing no text needs none of it.
    yy::qt::holdFaces(yy::qt::formFamilies());
    QApplication app(argc, argv);
    yy::qt::useFacesAtFirstText();
    // What this start was given to open, and whether another copy plays
    // already: that is found out on a thread while the window is built.
    const yy::OpenRequest request = yy::qt::CommandLine(argc, argv);
    yy::qt::QtInstances instances(request);
    // The player (and the media framework) loads when first used.
    const std::filesystem::path folder(QCoreApplication::applicationDirPath().toStdString());
    yy::qt::QtServices services(yy::qt::audioModuleFactory(yy::qt::audioModulePlaces(folder)));
    // The mixer opens on this thread once the window has shown. Loading
    // ALSA's configuration on a helper thread beforehand saved nothing
    // measurable (bench/qt/startup_rss.sh, two interleaved runs of 50 and
    // 100 rounds on 2 busy cores, load 6 to 15: starting without it was 2.0
    // and 5.6 ms faster in the median of per-round differences), so there
    // is none.
    yy::AlsaMixerApi mixer(services.events);
    yy::LogindPower power;
    yy::Platform platform{services.windows, services.dialogs, services.shell, services.screen,
                          services.clock,   power,            services.random, services.files,
                          services.events,  services.assets,  mixer,           services.settings};
    // Media keys and the desktop's player widget.
    yy::qt::MprisControls mpris;
    platform.mediaControls = &mpris;
    platform.instances = &instances;
    platform.startRequest = request;
    return yy::RunProgram(platform);
}

// In a build with the address sanitizer, leaks are looked for once the
// program's own objects are gone and while the toolkit's threads still run,
// in place of the check at exit: Qt ends its D-Bus thread from a global
// destructor as the process exits, and that thread lets go of its data in
// its own exit handlers, after it has been joined, which the check at exit
// can come before.
void checkForLeaks() {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_do_leak_check();
#endif
}

}  // namespace

int main(int argc, char** argv) {
    const int code = run(argc, argv);
    checkForLeaks();
    return code;
}
