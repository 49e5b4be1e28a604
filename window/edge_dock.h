#pragma once
// Docking at the left, right and top screen edges, decided afresh at every
// tick of the main window (时钟2) from the window's frame and the pointer:
//   pointer outside the window: a window touching or crossing an edge jumps
//     almost out of sight, leaving a 2-pixel strip (left, then right, then
//     top; the first that applies);
//   pointer inside (both ends of each span included): a docked window comes
//     back flush with its edge.
// At most one coordinate moves per tick. The bottom edge never docks.
//
// The desktop backend brings the window managers of the common desktops to
// place the window at the strip (backends/qt/desktop_edges.h). One that
// still keeps more of the window on screen than asked stops the move where
// its own rule says; the window is then docked where it really went.
// EdgeDockStep learns that place from the position the move reached, so the
// pointer on any visible pixel of the docked window brings it back, and a
// window already docked as far as the desktop allows is not sent off again
// at each tick.
// Where the desktop grants the 2-pixel strip, every figure above holds.
#include <optional>

#include "context/dock_memory.h"
#include "platform/components.h"

namespace yy {

struct App;

struct DockGeometry {
    int left, top, width, height;  // the window's outer frame
    Point pointer;
    int screenWidth;               // the primary screen's whole width
};

struct DockMove {
    enum Axis { Left, Top } axis;
    int to;
    friend bool operator==(const DockMove&, const DockMove&) = default;
};

// The one move this tick makes, if any, on a desktop that keeps `kept`
// pixels of a docked window on screen.
std::optional<DockMove> EdgeDock(const DockGeometry& g, const DockStrips& kept = {});

// The move this tick makes, learning first from where the move asked at
// the last tick really went, and remembering a move towards a strip.
std::optional<DockMove> EdgeDock(const DockGeometry& g, DockMemory& memory);

void EdgeDockStep(App& app);

}  // namespace yy
