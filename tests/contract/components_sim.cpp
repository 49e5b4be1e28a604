// The simulated platform's controls under the component kinds' rules.
#include "tests/contract/components_contract.h"
#include "tests/sim/sim_platform.h"

namespace yy::contract {
namespace {

class SimTarget final : public ComponentsTarget {
public:
    WindowSystem& windows() override { return system; }

private:
    sim::VirtualClock clock;
    sim::SimScreen screen;
    sim::MediaLibrary media;
    sim::SimWindowSystem system{clock, screen, media};
};

}  // namespace

YY_COMPONENTS_CONTRACT(Sim, [] { return std::make_unique<SimTarget>(); });

}  // namespace yy::contract
