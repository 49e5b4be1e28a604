// The ALSA mixer under the platform mixer's contract, on a fixture control
// device (tests/mixer/alsa_fixture.h); the machine's own mixer is never
// opened.
#include <string>

#include "mixer/alsa_mixer_api.h"
#include "tests/contract/mixer_api_contract.h"
#include "tests/mixer/alsa_fixture.h"

namespace yy::contract {
namespace {

class AlsaTarget final : public MixerApiTarget {
public:
    AlsaTarget() { test::FakeAlsaDevices::instance().reset(); }
    MixerApi& mixer() override { return alsa; }
    MixerApi& noDevice() override { return absent; }
    std::uintptr_t window() override { return 0x4711; }
    void changeVolumeElsewhere(std::int32_t left, std::int32_t right) override {
        auto raw = [](std::int32_t v) { return std::to_string(AlsaMixerApi::toElement(v, 0, 255)); };
        test::FakeAlsaDevices::instance().writeState("pcm", "PCM " + raw(left) + " " + raw(right) + " 1 1\n");
    }
    void deliverNotifications() override {
        loop.runOnce(500);
        loop.drain();
    }

private:
    test::PollLoop loop;
    AlsaMixerApi alsa{loop, "yyfake"};
    AlsaMixerApi absent{loop, "nocard"};
};

}  // namespace

YY_MIXER_API_CONTRACT(Alsa, [] { return std::make_unique<AlsaTarget>(); });

}  // namespace yy::contract
