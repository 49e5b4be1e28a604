#pragma once
// A widget's window on the X server, for the few things Qt has no call for:
// its type and the window manager's requests (desktop_edges.cpp), and
// frames composed on the server (x11_label_frames.h). Outside X11 (Wayland,
// the headless platform of the tests) there is none.
#include <QPoint>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>
#include <xcb/xcb.h>

class QWidget;

namespace yy::qt {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <class T>
using XReply = std::unique_ptr<T, FreeDeleter>;

struct X11Window {
    xcb_connection_t* connection = nullptr;
    xcb_window_t window = 0;  // the top-level window the widget lies in
    bool opaque = false;      // without an alpha channel

    // Null (a null connection) outside X11.
    static X11Window of(QWidget& widget);
    explicit operator bool() const { return connection != nullptr; }

    xcb_atom_t atom(const char* name) const;
    xcb_window_t root() const;
    XReply<xcb_get_property_reply_t> property(xcb_window_t of, xcb_atom_t name, xcb_atom_t type) const;
    // A 32-bit list property of the window, as it is.
    std::vector<std::uint32_t> list(xcb_atom_t name, xcb_atom_t type) const;
    void setList(xcb_atom_t name, xcb_atom_t type, const std::vector<std::uint32_t>& values) const;
    // A request to the window manager about this window (EWMH's client
    // messages, sent to the root window).
    void ask(xcb_atom_t type, std::uint32_t a, std::uint32_t b = 0, std::uint32_t c = 0, std::uint32_t d = 0,
             std::uint32_t e = 0) const;
};

}  // namespace yy::qt
