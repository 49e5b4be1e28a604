// Edge docking: the rule table, docking under window managers that keep
// more of the window on screen, then the step inside the running program.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "tests/sim/sim_harness.h"
#include "window/edge_dock.h"

namespace yy::sim {
namespace {

struct DockCase {
    std::string name;
    DockGeometry geometry;
    std::optional<DockMove> move;
    DockStrips kept = {};
    friend void PrintTo(const DockCase& c, std::ostream* os) { *os << c.name; }
};

class EdgeDockRules : public ::testing::TestWithParam<DockCase> {};

TEST_P(EdgeDockRules, MakeAtMostOneMove) {
    EXPECT_EQ(EdgeDock(GetParam().geometry, GetParam().kept), GetParam().move);
}

constexpr Point kAway{500, 700};
using M = DockMove;

INSTANTIATE_TEST_SUITE_P(
    Cases, EdgeDockRules,
    ::testing::Values(
        DockCase{"LeftEdgeDocks", {0, 100, 240, 400, kAway, 1024}, M{M::Left, -238}},
        DockCase{"LeftStripBringsItBack", {-238, 100, 240, 400, {2, 300}, 1024}, M{M::Left, 0}},
        DockCase{"LeftStripEndsAtColumn2", {-238, 100, 240, 400, {3, 300}, 1024}, std::nullopt},
        DockCase{"PartlyBeyondLeftIsPulledIn", {-30, 100, 240, 400, {100, 300}, 1024}, M{M::Left, 0}},
        DockCase{"InsideNoEdge", {900 - 140, 100, 240, 400, {800, 300}, 1024}, std::nullopt},
        DockCase{"RightPartlyBeyondStaysUnderThePointer", {900, 100, 240, 400, {950, 300}, 1024}, std::nullopt},
        DockCase{"RightPartlyBeyondDocksWhenLeft", {900, 100, 240, 400, kAway, 1024}, M{M::Left, 1022}},
        DockCase{"RightFlushDocks", {784, 100, 240, 400, kAway, 1024}, M{M::Left, 1022}},
        DockCase{"RightStripColumn1022", {1022, 100, 240, 400, {1022, 300}, 1024}, M{M::Left, 784}},
        DockCase{"RightStripColumn1023", {1022, 100, 240, 400, {1023, 300}, 1024}, M{M::Left, 784}},
        DockCase{"RightStripBelowTheWindow", {1022, 100, 240, 400, {1023, 501}, 1024}, std::nullopt},
        DockCase{"TopDocksFolded", {100, 0, 240, 400, kAway, 1920}, M{M::Top, -398}},
        DockCase{"TopDocksOpen", {100, 0, 240, 504, kAway, 1920}, M{M::Top, -502}},
        DockCase{"TopStripRow2", {100, -398, 240, 400, {200, 2}, 1920}, M{M::Top, 0}},
        DockCase{"TopStripColumnJustRight", {100, -398, 240, 400, {340, 0}, 1920}, M{M::Top, 0}},
        DockCase{"CornerDocksLeftOnly", {-10, -10, 240, 400, kAway, 1024}, M{M::Left, -238}},
        DockCase{"CornerComesBackLeftOnly", {-238, -10, 240, 400, {1, 100}, 1024}, M{M::Left, 0}},
        DockCase{"NoBottomEdge", {100, 700, 240, 400, kAway, 1024}, std::nullopt},
        // A window manager that keeps 24 pixels at the sides and 40 at the top.
        DockCase{"KeptRightStripBringsItBack", {1000, 100, 240, 400, {1000, 300}, 1024}, M{M::Left, 784}, {24, 24, 40}},
        DockCase{"KeptRightStripStaysDocked", {1000, 100, 240, 400, kAway, 1024}, std::nullopt, {24, 24, 40}},
        DockCase{"KeptRightOtherPlaceStillDocks", {990, 100, 240, 400, kAway, 1024}, M{M::Left, 1022}, {24, 24, 40}},
        DockCase{"KeptRightUserWindowStays", {900, 100, 240, 400, {950, 300}, 1024}, std::nullopt, {24, 24, 40}},
        DockCase{"KeptRightExactStripStillReturns", {1022, 100, 240, 400, {1023, 300}, 1024}, M{M::Left, 784}, {24, 24, 40}},
        DockCase{"KeptLeftStripStaysDocked", {-216, 100, 240, 400, kAway, 1024}, std::nullopt, {24, 24, 40}},
        DockCase{"KeptLeftStripBringsItBack", {-216, 100, 240, 400, {23, 300}, 1024}, M{M::Left, 0}, {24, 24, 40}},
        DockCase{"KeptTopStripStaysDocked", {100, -360, 240, 400, kAway, 1920}, std::nullopt, {24, 24, 40}},
        DockCase{"KeptTopStripBringsItBack", {100, -360, 240, 400, {200, 39}, 1920}, M{M::Top, 0}, {24, 24, 40}},
        DockCase{"KeptTopOpenPanelDocks", {100, -360, 240, 504, kAway, 1920}, M{M::Top, -502}, {24, 24, 40}}),
    [](const auto& info) { return info.param.name; });

// Docking on a desktop whose window manager decides where the program's
// moves land. Each case docks the window at one edge (pointer away), checks
// where it stays, that it is not sent off again while it stays there, and
// that the pointer on its first and its last visible pixel brings it back.
using WindowManager = std::function<Point(const SimWindow&, Point)>;

// Keeps `side` pixels on screen at the sides and `top` at the top (openbox
// keeps 24 and 40); 1024 pixels wide.
WindowManager keeping(int side, int top) {
    return [=](const SimWindow& w, Point p) {
        return Point{std::clamp(p.x, side - w.width(), 1024 - side), std::max(p.y, top - w.height())};
    };
}
// Keeps the whole window on screen.
WindowManager keepingAll() {
    return [](const SimWindow& w, Point p) { return Point{std::clamp(p.x, 0, 1024 - w.width()), std::max(p.y, 0)}; };
}

struct DesktopCase {
    std::string name;
    WindowManager wm;
    char edge;          // 'L', 'R' or 'T'
    int docked;         // where the moving coordinate stays
    Point firstPixel;   // the docked window's visible pixels nearest to
    Point lastPixel;    // and farthest from the edge
    friend void PrintTo(const DesktopCase& c, std::ostream* os) { *os << c.name; }
};

class DockingOnADesktop : public ::testing::TestWithParam<DesktopCase> {};

TEST_P(DockingOnADesktop, DocksWhereTheWindowStaysAndComesBackFromAnyVisiblePixel) {
    const DesktopCase& c = GetParam();
    Harness h;
    h.windows.windowManager = c.wm;
    h.start();
    const Point flush = c.edge == 'L' ? Point{0, 100} : c.edge == 'R' ? Point{784, 100} : Point{100, 0};
    h.window().userMoveTo(flush.x, flush.y);
    auto coordinate = [&] { return c.edge == 'T' ? h.window().top() : h.window().left(); };
    auto position = [&] { return Point{h.window().left(), h.window().top()}; };

    for (Point pixel : {c.firstPixel, c.lastPixel}) {
        h.screen.pointerAt = kAway;
        h.seconds(1);
        ASSERT_EQ(coordinate(), c.docked);
        EXPECT_EQ(c.edge == 'T' ? h.window().left() : h.window().top(), c.edge == 'T' ? flush.x : flush.y);
        const int moves = h.window().moves;
        h.seconds(3);
        EXPECT_EQ(h.window().moves, moves) << "sent off again while it stays docked";

        h.screen.pointerAt = pixel;
        h.seconds(1);
        EXPECT_EQ(position(), flush) << "pointer at " << pixel.x << "," << pixel.y;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DockingOnADesktop,
    ::testing::Values(
        DesktopCase{"BareLeft", nullptr, 'L', -238, {0, 100}, {2, 500}},
        DesktopCase{"BareRight", nullptr, 'R', 1022, {1022, 100}, {1023, 500}},
        DesktopCase{"BareTop", nullptr, 'T', -398, {100, 0}, {340, 2}},
        DesktopCase{"KeepsSomeLeft", keeping(24, 40), 'L', -216, {0, 100}, {23, 500}},
        DesktopCase{"KeepsSomeRight", keeping(24, 40), 'R', 1000, {1000, 100}, {1023, 500}},
        DesktopCase{"KeepsSomeTop", keeping(24, 40), 'T', -360, {100, 0}, {340, 39}},
        DesktopCase{"KeepsAllLeft", keepingAll(), 'L', 0, {0, 100}, {239, 500}},
        DesktopCase{"KeepsAllRight", keepingAll(), 'R', 784, {784, 100}, {1023, 500}},
        DesktopCase{"KeepsAllTop", keepingAll(), 'T', 0, {100, 0}, {340, 399}}),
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
