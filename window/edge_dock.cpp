#include "window/edge_dock.h"

#include "context/app.h"

namespace yy {

std::optional<DockMove> EdgeDock(const DockGeometry& g) {
    const int mx = g.pointer.x;
    const int my = g.pointer.y;
    const bool inside = g.left <= mx && mx <= g.left + g.width && g.top <= my && my <= g.top + g.height;
    if (!inside) {
        if (g.left <= 0) return DockMove{DockMove::Left, 2 - g.width};
        if (g.left + g.width >= g.screenWidth) return DockMove{DockMove::Left, g.screenWidth - 2};
        if (g.top <= 0) return DockMove{DockMove::Top, 2 - g.height};
        return std::nullopt;
    }
    if (g.left <= 0) return DockMove{DockMove::Left, 0};
    if (g.left == g.screenWidth - 2) return DockMove{DockMove::Left, g.screenWidth - g.width};
    if (g.top <= 0) return DockMove{DockMove::Top, 0};
    return std::nullopt;
}

void EdgeDockStep(App& app) {
    Window& w = app.ui().window;
    const Screen& screen = app.platform.screen;
    auto move = EdgeDock({w.left(), w.top(), w.width(), w.height(), screen.pointer(), screen.primaryWidth()});
    if (!move) return;
    if (move->axis == DockMove::Left)
        w.setLeft(move->to);
    else
        w.setTop(move->to);
}

}  // namespace yy
