// The desktop backend's Qt controls under the component kinds' rules,
// headless.
#include "tests/contract/components_contract.h"
#include "tests/qt/qt_test_support.h"

namespace yy::contract {
namespace {

class QtTarget final : public ComponentsTarget {
public:
    QtTarget() { qt::test::testApp(); }
    WindowSystem& windows() override { return system; }

private:
    QTemporaryDir pictures;  // no pictures: the windows go without their skin
    qt::QtAssets assets{std::vector<std::filesystem::path>{pictures.path().toStdString()}};
    qt::QtWindowSystem system{assets};
};

}  // namespace

YY_COMPONENTS_CONTRACT(Qt, [] { return std::make_unique<QtTarget>(); });

}  // namespace yy::contract
