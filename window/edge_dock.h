#pragma once
// Docking at the left, right and top screen edges, decided afresh at every
// tick of the main window (时钟2) from the window's frame and the pointer:
//   pointer outside the window: a window touching or crossing an edge jumps
//     almost out of sight, leaving a 2-pixel strip (left, then right, then
//     top; the first that applies);
//   pointer inside (both ends of each span included): a docked window comes
//     back flush with its edge.
// At most one coordinate moves per tick. The bottom edge never docks.
#include <optional>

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

// The one move this tick makes, if any.
std::optional<DockMove> EdgeDock(const DockGeometry& g);

void EdgeDockStep(App& app);

}  // namespace yy
