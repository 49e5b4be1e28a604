#include "window/edge_dock.h"

#include "context/app.h"

namespace yy {

namespace {

enum class Edge { Left, Right, Top };

// The edge a move towards a strip goes to, if it is one.
std::optional<Edge> edgeOf(const DockMove& move, const DockGeometry& g) {
    if (move.axis == DockMove::Top) return move.to == 2 - g.height ? std::optional(Edge::Top) : std::nullopt;
    if (move.to == 2 - g.width) return Edge::Left;
    if (move.to == g.screenWidth - 2) return Edge::Right;
    return std::nullopt;
}

// Pixels of the window on screen past the edge, when its moving
// coordinate is `at`.
int visibleAt(Edge edge, int at, const DockGeometry& g) {
    switch (edge) {
    case Edge::Left:
        return at + g.width;
    case Edge::Right:
        return g.screenWidth - at;
    case Edge::Top:
        return at + g.height;
    }
    return 0;
}

// Where the window went after a move towards a strip tells how much of it
// the desktop keeps on screen at that edge: anything from the whole window
// (it refused the move) down to one pixel. A window that the user has moved
// meanwhile, or that changed size, tells nothing.
void learn(const DockMemory::Ask& ask, const DockGeometry& g, DockStrips& kept) {
    const auto edge = edgeOf(DockMove{ask.horizontal ? DockMove::Left : DockMove::Top, ask.to}, g);
    if (!edge || g.width != ask.width || g.height != ask.height) return;
    if ((ask.horizontal ? g.top : g.left) != ask.other) return;
    const int visible = visibleAt(*edge, ask.horizontal ? g.left : g.top, g);
    if (visible < 1 || visible > visibleAt(*edge, ask.from, g)) return;
    (*edge == Edge::Left ? kept.left : *edge == Edge::Right ? kept.right : kept.top) = visible;
}

}  // namespace

std::optional<DockMove> EdgeDock(const DockGeometry& g, const DockStrips& kept) {
    const int mx = g.pointer.x;
    const int my = g.pointer.y;
    const bool inside = g.left <= mx && mx <= g.left + g.width && g.top <= my && my <= g.top + g.height;
    if (!inside) {
        // A window the desktop already holds at its docked place stays.
        if (g.left <= 0)
            return g.left == kept.left - g.width ? std::nullopt : std::optional(DockMove{DockMove::Left, 2 - g.width});
        if (g.left + g.width >= g.screenWidth)
            return g.left == g.screenWidth - kept.right ? std::nullopt
                                                        : std::optional(DockMove{DockMove::Left, g.screenWidth - 2});
        if (g.top <= 0)
            return g.top == kept.top - g.height ? std::nullopt : std::optional(DockMove{DockMove::Top, 2 - g.height});
        return std::nullopt;
    }
    if (g.left <= 0) return DockMove{DockMove::Left, 0};
    if (g.left == g.screenWidth - 2 || g.left == g.screenWidth - kept.right)
        return DockMove{DockMove::Left, g.screenWidth - g.width};
    if (g.top <= 0) return DockMove{DockMove::Top, 0};
    return std::nullopt;
}

std::optional<DockMove> EdgeDock(const DockGeometry& g, DockMemory& memory) {
    if (memory.asked) learn(*memory.asked, g, memory.kept);
    memory.asked.reset();
    auto move = EdgeDock(g, memory.kept);
    if (move && edgeOf(*move, g)) {
        const bool horizontal = move->axis == DockMove::Left;
        memory.asked = DockMemory::Ask{horizontal, move->to, horizontal ? g.left : g.top,
                                       horizontal ? g.top : g.left, g.width, g.height};
    }
    return move;
}

void EdgeDockStep(App& app) {
    Window& w = app.ui().window;
    const Screen& screen = app.platform.screen;
    auto move = EdgeDock({w.left(), w.top(), w.width(), w.height(), screen.pointer(), screen.primaryWidth()}, app.dock);
    if (!move) return;
    if (move->axis == DockMove::Left)
        w.setLeft(move->to);
    else
        w.setTop(move->to);
}

}  // namespace yy
