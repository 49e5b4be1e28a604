// The simulated platform's controls under the component kinds' rules. Its
// input is the kinds' own: what a backend turns its events into.
#include "tests/contract/components_contract.h"
#include "tests/sim/sim_platform.h"

namespace yy::contract {
namespace {

class SimTarget final : public ComponentsTarget {
public:
    WindowSystem& windows() override { return system; }
    Rect screen() override { return {0, 0, screen_.width, screen_.height}; }
    void press(SuperBar& bar, int x) override { bar.userPress(x); }
    void drag(SuperBar& bar, int x) override { bar.userDrag(x); }
    void release(SuperBar& bar, int) override { bar.userRelease(); }
    void key(SuperBar& bar, Key key) override { bar.userKey(key); }

private:
    sim::VirtualClock clock;
    sim::SimScreen screen_;
    sim::MediaLibrary media;
    sim::SimWindowSystem system{clock, screen_, media};
};

}  // namespace

YY_COMPONENTS_CONTRACT(Sim, [] { return std::make_unique<SimTarget>(); });

}  // namespace yy::contract
