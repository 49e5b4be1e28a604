// The simulated mixer under the platform mixer's contract.
#include "tests/contract/mixer_api_contract.h"
#include "tests/sim/sim_mixer.h"

namespace yy::contract {
namespace {

// Serves the contract with two simulated mixers: one with a device, and one marked as having none.
class SimTarget final : public MixerApiTarget {
public:
    // Clearing `present` is what turns `absent` into a mixer without any device.
    SimTarget() { absent.present = false; }
    MixerApi& mixer() override { return sim; }
    MixerApi& noDevice() override { return absent; }
    // Where windows are not real, the contract asks only for a non-zero number.
    std::uintptr_t window() override { return 0x4711; }
    void changeVolumeElsewhere(std::int32_t left, std::int32_t right) override {
        sim.changeVolumeElsewhere(left, right);
    }
    void deliverNotifications() override {}  // posted synchronously

private:
    SimMixer sim;
    SimMixer absent;
};

}  // namespace

// Registers the suite under the name Sim, with a fresh target for each test.
YY_MIXER_API_CONTRACT(Sim, [] { return std::make_unique<SimTarget>(); });

}  // namespace yy::contract
