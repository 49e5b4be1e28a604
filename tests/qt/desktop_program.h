#pragma once
// The whole program on the desktop backend's services, headless, over fresh
// home and configuration folders, for the tests that run it in-process. By
// default the player plays into a null sink and the mixer is ALSA's on a
// card that is not there, so nothing is heard and no volume moves; a test
// may give its own player and mixer.
#include <QElapsedTimer>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>

#include "backends/gst/gst_media_play.h"
#include "backends/qt/qt_services.h"
#include "mixer/alsa_mixer_api.h"

namespace yy::qt::test {

class NoPower final : public Power {
public:
    bool switchOff() override { return false; }
};

struct DesktopChoices {
    MixerApi* mixer = nullptr;                  // in place of ALSA's
    std::string alsaDevice = "yy_no_such_card";  // ALSA's control device otherwise
    QtWindowSystem::MediaFactory players = [](const ControlSpec& spec) {
        return makeGstMediaPlay(spec, "fakesink sync=true");
    };
};

class Desktop {
public:
    explicit Desktop(const std::filesystem::path& home, DesktopChoices choices = {}) {
        qputenv("HOME", QByteArray::fromStdString(home.string()));
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((home / "config").string()));
        services = std::make_unique<QtServices>(choices.players);
        mixer = std::make_unique<AlsaMixerApi>(services->events, choices.alsaDevice);
        platform = std::make_unique<Platform>(Platform{services->windows, services->dialogs, services->shell,
                                                       services->screen, services->clock, power, services->random,
                                                       services->files, services->events, services->assets,
                                                       choices.mixer ? *choices.mixer : *mixer,
                                                       services->settings});
    }
    std::unique_ptr<QtServices> services;
    NoPower power;
    std::unique_ptr<AlsaMixerApi> mixer;
    std::unique_ptr<Platform> platform;
};

// Runs the event loop until `done` holds or `limitMs` have passed.
template <class Done>
bool pumpUntil(Done done, int limitMs) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < limitMs) QTest::qWait(20);
    return done();
}

}  // namespace yy::qt::test
