#pragma once
// What every platform mixer promises MixerVolume (MixerApi): one suite of
// expectations, run against each implementation.
//
// An implementation joins with a MixerApiTarget of its own and one line in
// its test file, inside namespace yy::contract:
//
//     YY_MIXER_API_CONTRACT(Winmm, [] { return std::make_unique<WinmmTarget>(); });
//
// linked with mixer_api_contract.cpp (see tests/contract/CMakeLists.txt).
// The target's device must be a stand-in (a simulated or fixture device):
// the suite writes its volume and mute.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>

#include "mixer/mixer_api.h"

namespace yy::contract {

class MixerApiTarget {
public:
    virtual ~MixerApiTarget() = default;
    // Device 0 has a two-channel wave-out line with a volume and a mute
    // control, unmuted, its volume somewhere between the bounds.
    virtual MixerApi& mixer() = 0;
    // A mixer of the same kind on a machine without any mixer device.
    virtual MixerApi& noDevice() = 0;
    // A window that can receive the device's notifications (where windows
    // are real, a real one; elsewhere any non-zero number).
    virtual std::uintptr_t window() = 0;
    // Another program sets the volume (in 0..65535) on device 0.
    virtual void changeVolumeElsewhere(std::int32_t left, std::int32_t right) = 0;
    // Runs the user-interface loop until the notifications that are on
    // their way have been delivered.
    virtual void deliverNotifications() = 0;
};

struct MixerApiCase {
    const char* implementation;
    std::function<std::unique_ptr<MixerApiTarget>()> factory;
};

inline void PrintTo(const MixerApiCase& c, std::ostream* out) { *out << c.implementation; }

class MixerApiContract : public ::testing::TestWithParam<MixerApiCase> {
protected:
    void SetUp() override { target = GetParam().factory(); }
    std::unique_ptr<MixerApiTarget> target;
};

#define YY_MIXER_API_CONTRACT(name, factory)                                                   \
    INSTANTIATE_TEST_SUITE_P(name, MixerApiContract,                                           \
                             ::testing::Values(::yy::contract::MixerApiCase{#name, factory}), \
                             [](const auto&) { return std::string(#name); })

}  // namespace yy::contract
