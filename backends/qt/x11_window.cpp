/*
 * Finds the X connection and top-level X window behind a Qt widget, then reads and writes that
 * window's properties and sends requests to the window manager through the root window.
 */
#include "backends/qt/x11_window.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <cstring>

namespace yy::qt {

X11Window X11Window::of(QWidget& widget) {
    // Outside X11 there is no such interface and the result is empty.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return {};
    // Properties and pixels belong to the top-level window, not the widget itself.
    QWidget* top = widget.window();
    const QWindow* handle = top->windowHandle();
    // A window with an alpha channel has 32-bit colour.
    return {x11->connection(), xcb_window_t(top->winId()), handle && !handle->format().hasAlpha()};
}

xcb_atom_t X11Window::atom(const char* name) const {
    // The atom is created if the server does not know it yet; a failed reply gives XCB_ATOM_NONE.
    XReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

xcb_window_t X11Window::root() const {
    XReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
    return tree ? tree->root : 0;
}

XReply<xcb_get_property_reply_t> X11Window::property(xcb_window_t of, xcb_atom_t name, xcb_atom_t type) const {
    // Reads at most 1024 four-byte units from the start of the property.
    return XReply<xcb_get_property_reply_t>(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, of, name, type, 0, 1024), nullptr));
}

std::vector<std::uint32_t> X11Window::list(xcb_atom_t name, xcb_atom_t type) const {
    auto reply = property(window, name, type);
    // Only 32-bit properties; anything else reads as empty.
    if (!reply || reply->format != 32) return {};
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    // The value length counts bytes, so 4 bytes make one entry.
    return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

void X11Window::setList(xcb_atom_t name, xcb_atom_t type, const std::vector<std::uint32_t>& values) const {
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, name, type, 32, std::uint32_t(values.size()),
                        values.data());
}

void X11Window::ask(xcb_atom_t type, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                    std::uint32_t e) const {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    event.data.data32[0] = a;
    event.data.data32[1] = b;
    event.data.data32[2] = c;
    event.data.data32[3] = d;
    event.data.data32[4] = e;
    // The message goes to the root window with the substructure masks, which is where a window
    // manager listens for requests about client windows.
    xcb_send_event(connection, 0, root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
}

}  // namespace yy::qt
