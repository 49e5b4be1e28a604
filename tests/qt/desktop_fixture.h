#pragma once
// The whole program's desktop services for a test: fresh home and
// configuration folders, the real player on a silent sink, no mixer card
// and no power-off.
#include <QElapsedTimer>
#include <QTest>
#include <filesystem>
#include <memory>

#include "backends/gst/gst_media_play.h"
#include "backends/qt/qt_services.h"
#include "mixer/alsa_mixer_api.h"
#include "platform/services.h"

namespace yy::qt::test {

class NoPower final : public Power {
public:
    bool switchOff() override { return false; }
};

// The desktop services over fresh home and configuration folders.
class Desktop {
public:
    // A mixer given is used in place of ALSA (on a card that is not there).
    explicit Desktop(const std::filesystem::path& home, MixerApi* givenMixer = nullptr) {
        qputenv("HOME", QByteArray::fromStdString(home.string()));
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((home / "config").string()));
        services = std::make_unique<QtServices>(
            [](const ControlSpec& spec) { return makeGstMediaPlay(spec, "fakesink sync=true"); });
        mixer = std::make_unique<AlsaMixerApi>(services->events, "yy_no_such_card");
        platform = std::make_unique<Platform>(Platform{services->windows, services->dialogs, services->shell,
                                                       services->screen, services->clock, power, services->random,
                                                       services->files, services->events, services->assets,
                                                       givenMixer ? *givenMixer : *mixer,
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
