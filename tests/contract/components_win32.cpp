// The Windows backend's controls under the component kinds' rules, in real
// windows under Wine.
#include "backends/win32/win32_window_system.h"
#include "tests/contract/components_contract.h"

namespace yy::contract {
namespace {

class NoAssets final : public Assets {
public:
    std::string bytes(const std::string&) const override { return {}; }
};

class Win32Target final : public ComponentsTarget {
public:
    WindowSystem& windows() override { return system; }

private:
    NoAssets assets;  // the windows go without their skin
    win32::Win32WindowSystem system{assets, nullptr};
};

}  // namespace

YY_COMPONENTS_CONTRACT(Win32, [] { return std::make_unique<Win32Target>(); });

}  // namespace yy::contract
