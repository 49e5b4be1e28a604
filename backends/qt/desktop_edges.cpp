#include "backends/qt/desktop_edges.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "backends/qt/x11_window.h"

namespace yy::qt {

BeyondEdgesMeans beyondEdgesMeansOf(std::string_view windowManager) {
    if (windowManager.empty() || windowManager.starts_with("Fluxbox")) return BeyondEdgesMeans::OwnRequest;
    if (windowManager.starts_with("KWin")) return BeyondEdgesMeans::ManagerMove;
    return BeyondEdgesMeans::Dock;
}

namespace {

// The older GNOME hints' layers.
constexpr std::uint32_t kNormalLayer = 4;
constexpr std::uint32_t kDockLayer = 8;

// Writes the Motif hints again as they are: openbox reads the window's type
// again only with them.
void touchMotifHints(const X11Window& x) {
    const xcb_atom_t motif = x.atom("_MOTIF_WM_HINTS");
    const std::vector<std::uint32_t> hints = x.list(motif, motif);
    if (!hints.empty()) x.setList(motif, motif, hints);
}

bool liesWithinDesktop(const QWidget& window, QPoint to) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return !screen || screen->virtualGeometry().contains(QRect(to, window.size()));
}

}  // namespace

std::string DesktopEdges::windowManager() const {
    const X11Window x = X11Window::of(window_);
    if (!x) return {};
    const xcb_atom_t check = x.atom("_NET_SUPPORTING_WM_CHECK");
    auto reply = x.property(x.root(), check, XCB_ATOM_WINDOW);
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) return {};
    const xcb_window_t named = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
    // A window manager that has gone leaves the root's property behind,
    // naming a window that no longer exists: it has no name.
    auto name = x.property(named, x.atom("_NET_WM_NAME"), x.atom("UTF8_STRING"));
    if (!name || name->format != 8) return {};
    return {static_cast<const char*>(xcb_get_property_value(name.get())),
            std::size_t(xcb_get_property_value_length(name.get()))};
}

void DesktopEdges::move(QPoint to) {
    const bool wasBeyond = beyond_;
    beyond_ = !liesWithinDesktop(window_, to);
    const X11Window x = beyond_ || wasBeyond ? X11Window::of(window_) : X11Window{};
    if (!x) {
        window_.move(to);
        return;
    }
    switch (beyondEdgesMeansOf(windowManager())) {
    case BeyondEdgesMeans::OwnRequest:
        window_.move(to);
        break;
    case BeyondEdgesMeans::ManagerMove:
        if (!window_.isVisible()) {
            // Only a managed window is moved by the manager; a hidden one
            // takes its own request.
            window_.move(to);
            break;
        }
        // Static gravity: the place is the window's own, whatever its
        // frame. Source 1: asked by the program. Qt learns the place from
        // the manager's answer.
        x.ask(x.atom("_NET_MOVERESIZE_WINDOW"), XCB_GRAVITY_STATIC | 1u << 8 | 1u << 9 | 1u << 12,
              std::uint32_t(to.x()), std::uint32_t(to.y()));
        xcb_flush(x.connection);
        break;
    case BeyondEdgesMeans::Dock:
        // A dock on its way out, a normal window once back in.
        if (beyond_ && types_.empty()) becomeDock();
        window_.move(to);
        if (!beyond_) becomeWhatItWas();
        break;
    }
}

void DesktopEdges::becomeDock() {
    const X11Window x = X11Window::of(window_);
    const xcb_atom_t type = x.atom("_NET_WM_WINDOW_TYPE");
    types_ = x.list(type, XCB_ATOM_ATOM);
    if (types_.empty()) types_ = {x.atom("_NET_WM_WINDOW_TYPE_NORMAL")};
    states_ = x.list(x.atom("_NET_WM_STATE"), XCB_ATOM_ATOM);
    x.setList(type, XCB_ATOM_ATOM, {x.atom("_NET_WM_WINDOW_TYPE_DOCK")});
    touchMotifHints(x);
    x.ask(x.atom("_WIN_LAYER"), kDockLayer);
    xcb_flush(x.connection);
}

void DesktopEdges::becomeWhatItWas() {
    if (types_.empty()) return;
    const X11Window x = X11Window::of(window_);
    x.setList(x.atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, types_);
    touchMotifHints(x);
    x.ask(x.atom("_WIN_LAYER"), kNormalLayer);
    // xfwm4 gives a dock the states of one (on every desktop, off the
    // taskbar and the pager) and keeps them when it is a normal window
    // again: those the window did not have go.
    constexpr std::uint32_t kRemove = 0;
    for (const char* name : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER", "_NET_WM_STATE_STICKY"}) {
        const xcb_atom_t state = x.atom(name);
        if (std::find(states_.begin(), states_.end(), state) == states_.end())
            x.ask(x.atom("_NET_WM_STATE"), kRemove, state, 0, 1);
    }
    xcb_flush(x.connection);
    types_.clear();
    states_.clear();
}

}  // namespace yy::qt
