#pragma once
// Docking at the left, right and top screen edges, decided afresh at every
// playback tick from the window's frame and the pointer:
//   pointer outside the window: a window touching or crossing an edge jumps
//     almost out of sight, leaving a 2-pixel strip (left, then right, then
//     top; the first that applies);
//   pointer inside (both ends of each span included): a docked window comes
//     back flush with its edge.
// At most one coordinate moves per tick. The bottom edge never docks.
//
// A window manager may keep more of the window on screen than asked: it
// stops the move where its own rule says (openbox keeps 24 pixels at the
// sides). The window is then docked where it really went. EdgeDocker learns
// that place from the position the move reached, so the pointer on any
// visible pixel of the docked window brings it back, and a window already
// docked as far as the desktop allows is not sent off again at each tick.
// Where the desktop grants the 2-pixel strip, every figure above holds.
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

// How many pixels of a docked window the desktop keeps on screen at each
// edge: 2 until a window manager is seen to keep more.
struct DockStrips {
    int left = 2, right = 2, top = 2;
    friend bool operator==(const DockStrips&, const DockStrips&) = default;
};

// The one move this tick makes, if any.
std::optional<DockMove> EdgeDock(const DockGeometry& g, const DockStrips& kept = {});

// The step with its memory of what the desktop did with its moves.
class EdgeDocker {
public:
    std::optional<DockMove> step(const DockGeometry& g);
    const DockStrips& kept() const { return kept_; }

private:
    // A move towards an edge's strip, as asked at the last tick.
    struct Ask {
        DockMove move;
        int from;                // the moving coordinate before
        int other, width, height;
    };
    void learn(const Ask& ask, const DockGeometry& g);

    DockStrips kept_;
    std::optional<Ask> asked_;
};

void EdgeDockStep(App& app);

}  // namespace yy
