// Edge docking: the rule table, then the step inside the running program.
#include <gtest/gtest.h>

#include "tests/sim/sim_harness.h"
#include "window/edge_dock.h"

namespace yy::sim {
namespace {

struct DockCase {
    std::string name;
    DockGeometry geometry;
    std::optional<DockMove> move;
    friend void PrintTo(const DockCase& c, std::ostream* os) { *os << c.name; }
};

class EdgeDockRules : public ::testing::TestWithParam<DockCase> {};

TEST_P(EdgeDockRules, MakeAtMostOneMove) { EXPECT_EQ(EdgeDock(GetParam().geometry), GetParam().move); }

constexpr Point kAway{500, 700};
using M = DockMove;

INSTANTIATE_TEST_SUITE_P(
    Cases, EdgeDockRules,
    ::testing::Values(
        DockCase{"LeftEdgeDocks", {0, 100, 240, 400, kAway, 1024}, M{M::Left, -238}},
        DockCase{"LeftStripBringsItBack", {-238, 100, 240, 400, {2, 300}, 1024}, M{M::Left, 0}},
        DockCase{"LeftStripEndsAtColumn2", {-238, 100, 240, 400, {3, 300}, 1024}, M{M::Left, -238}},
        DockCase{"PartlyBeyondLeftIsPulledIn", {-30, 100, 240, 400, {100, 300}, 1024}, M{M::Left, 0}},
        DockCase{"InsideNoEdge", {900 - 140, 100, 240, 400, {800, 300}, 1024}, std::nullopt},
        DockCase{"RightPartlyBeyondStaysUnderThePointer", {900, 100, 240, 400, {950, 300}, 1024}, std::nullopt},
        DockCase{"RightPartlyBeyondDocksWhenLeft", {900, 100, 240, 400, kAway, 1024}, M{M::Left, 1022}},
        DockCase{"RightFlushDocks", {784, 100, 240, 400, kAway, 1024}, M{M::Left, 1022}},
        DockCase{"RightStripColumn1022", {1022, 100, 240, 400, {1022, 300}, 1024}, M{M::Left, 784}},
        DockCase{"RightStripColumn1023", {1022, 100, 240, 400, {1023, 300}, 1024}, M{M::Left, 784}},
        DockCase{"RightStripBelowTheWindow", {1022, 100, 240, 400, {1023, 501}, 1024}, M{M::Left, 1022}},
        DockCase{"TopDocksFolded", {100, 0, 240, 400, kAway, 1920}, M{M::Top, -398}},
        DockCase{"TopDocksOpen", {100, 0, 240, 504, kAway, 1920}, M{M::Top, -502}},
        DockCase{"TopStripRow2", {100, -398, 240, 400, {200, 2}, 1920}, M{M::Top, 0}},
        DockCase{"TopStripColumnJustRight", {100, -398, 240, 400, {340, 0}, 1920}, M{M::Top, 0}},
        DockCase{"CornerDocksLeftOnly", {-10, -10, 240, 400, kAway, 1024}, M{M::Left, -238}},
        DockCase{"CornerComesBackLeftOnly", {-238, -10, 240, 400, {1, 100}, 1024}, M{M::Left, 0}},
        DockCase{"NoBottomEdge", {100, 700, 240, 400, kAway, 1024}, std::nullopt}),
    [](const auto& info) { return info.param.name; });

TEST(EdgeDockStep, RunsInTheTickAndOnlyWhileItRuns) {
    Harness h;
    h.start();
    h.window().userMoveTo(0, 100);
    h.screen.pointerAt = {600, 600};
    h.seconds(1);
    EXPECT_EQ(h.window().left(), -238);
    EXPECT_EQ(h.window().top(), 100);

    // Hidden in the notification area it still docks and undocks.
    h.press(h.ui().透明标签9);
    h.screen.pointerAt = {1, 150};
    h.seconds(1);
    EXPECT_EQ(h.window().left(), 0);

    // With the tick stopped nothing moves until a drag starts it again.
    h.ui().时钟2.setPeriod(0);
    h.screen.pointerAt = {600, 600};
    h.seconds(5);
    EXPECT_EQ(h.window().left(), 0);
    h.window().userMoveTo(0, 120);
    EXPECT_EQ(h.ui().时钟2.period(), 1000);
    h.seconds(1);
    EXPECT_EQ(h.window().left(), -238);
}

}  // namespace
}  // namespace yy::sim
