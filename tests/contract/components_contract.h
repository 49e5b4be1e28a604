#pragma once
// The component kinds' rules as every window platform must keep them
// (clamping, when change events fire, the selection rules, the integer
// input, the bars under the pointer and the keys, where a window first
// stands, the window's size and opacity rules): one suite, run on the
// controls each platform builds from a form, with the user's input going
// through each platform's own events.
//
// A platform joins with a ComponentsTarget of its own and one line in its
// test file, inside namespace yy::contract:
//
//     YY_COMPONENTS_CONTRACT(Win32, [] { return std::make_unique<Win32Target>(); });
//
// linked with components_contract.cpp (see tests/contract/CMakeLists.txt).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

#include "platform/services.h"

namespace yy::contract {

class ComponentsTarget {
public:
    virtual ~ComponentsTarget() = default;
    virtual WindowSystem& windows() = 0;
    // The primary screen as the platform reports it.
    virtual Rect screen() = 0;
    // The user's hand on a bar of a shown window, through the platform's
    // own events: the left button pressed, the pointer moved with the
    // button held, the button released, each at `x` of the bar's own pixels
    // (at its middle height); and a key pressed while the bar has the focus.
    virtual void press(SuperBar& bar, int x) = 0;
    virtual void drag(SuperBar& bar, int x) = 0;
    virtual void release(SuperBar& bar, int x) = 0;
    virtual void key(SuperBar& bar, Key key) = 0;
};

struct ComponentsCase {
    const char* platform;
    std::function<std::unique_ptr<ComponentsTarget>()> factory;
};

inline void PrintTo(const ComponentsCase& c, std::ostream* out) { *out << c.platform; }

class ComponentsContract : public ::testing::TestWithParam<ComponentsCase> {
protected:
    void SetUp() override { target = GetParam().factory(); }
    // A window holding one control made from `spec`, not shown.
    Window& windowWith(const ControlSpec& spec);
    // The same, shown, with the bar it holds.
    SuperBar& shownBar(const ControlSpec& spec);
    std::unique_ptr<ComponentsTarget> target;
};

#define YY_COMPONENTS_CONTRACT(name, factory)                                                   \
    INSTANTIATE_TEST_SUITE_P(name, ComponentsContract,                                          \
                             ::testing::Values(::yy::contract::ComponentsCase{#name, factory}), \
                             [](const auto&) { return std::string(#name); })

}  // namespace yy::contract
