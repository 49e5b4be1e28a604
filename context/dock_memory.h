#pragma once
// What edge docking has learnt of the desktop. A window manager may keep
// more of a docked window on screen than the 2-pixel strip (left alone,
// openbox keeps a tenth of it); docking learns how much from where its
// moves really land (window/edge_dock.h).
#include <optional>

namespace yy {

// How many pixels of a docked window the desktop keeps on screen at each
// edge: 2 until a window manager is seen to keep more.
struct DockStrips {
    int left = 2, right = 2, top = 2;
    friend bool operator==(const DockStrips&, const DockStrips&) = default;
};

struct DockMemory {
    DockStrips kept;
    // A move towards an edge's strip, as asked at the last tick.
    struct Ask {
        bool horizontal;          // the left coordinate moves, else the top
        int to;
        int from;                 // the moving coordinate before
        int other, width, height;
    };
    std::optional<Ask> asked;
};

}  // namespace yy
