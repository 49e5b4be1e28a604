#pragma once
// Moving a top-level window partly beyond the screen's edges, as a docked
// window is tucked away, and bringing it back.
//
// Most window managers keep a normal window on the screen whatever the
// program asks: openbox keeps a tenth of it in sight, xfwm4 the height of
// its theme's title bar, metacity, mutter and icewm all of it, and so does
// KWin when the window asks itself. Each was tried with every way an X11
// program can ask for a place; what each honours:
//
//   no window manager, fluxbox    the window's own move request;
//   KWin                          a move asked with _NET_MOVERESIZE_WINDOW
//                                 (it keeps inside the work area only the
//                                 window's own configure requests);
//   openbox, xfwm4, metacity,     a dock goes anywhere, so while beyond the
//   mutter, and any other         edges the window is a dock
//                                 (_NET_WM_WINDOW_TYPE_DOCK; openbox reads a
//                                 new type only together with new Motif
//                                 hints, so those are written again);
//   icewm                         the same, with the dock layer of the older
//                                 GNOME hints (_WIN_LAYER): icewm reads a
//                                 window's type only when it first maps.
//
// A dock has no taskbar entry and takes no focus; the window is what it was
// again as soon as it comes back. Where none of this works (or outside X11)
// the move is asked as it is, and docking learns where the window manager
// stops it (window/edge_dock.h).
#include <QPoint>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace yy::qt {

// What a window manager, known by the name it gives itself (empty when none
// runs), honours for a place partly beyond the screen.
enum class BeyondEdgesMeans {
    OwnRequest,   // the window's own configure request
    ManagerMove,  // _NET_MOVERESIZE_WINDOW
    Dock,         // a dock while beyond the edges
};
BeyondEdgesMeans beyondEdgesMeansOf(std::string_view windowManager);

// One top-level window's moves.
class DesktopEdges {
public:
    explicit DesktopEdges(QWidget& window) : window_(window) {}

    // Moves the window's top-left corner to `to`.
    void move(QPoint to);
    // Whether the last move put the window partly beyond the desktop.
    bool beyond() const { return beyond_; }

    // The name the running window manager gives itself (_NET_WM_NAME of the
    // _NET_SUPPORTING_WM_CHECK window); empty when none runs or the
    // desktop is not X11.
    std::string windowManager() const;

private:
    void becomeDock();
    void becomeWhatItWas();

    QWidget& window_;
    bool beyond_ = false;
    // The window's own types and states while it is a dock (empty
    // otherwise).
    std::vector<std::uint32_t> types_;
    std::vector<std::uint32_t> states_;
};

}  // namespace yy::qt
