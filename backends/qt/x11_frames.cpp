/*
 * Sends image rows to a window on the X server through a graphics context made once per widget,
 * splitting each band of rows into as many put requests as the server's request size needs.
 */
#include "backends/qt/x11_frames.h"

#include <QImage>
#include <algorithm>
#include <bit>

namespace yy::qt {

namespace {

// Whether the screen's windows keep 24-bit colour in 32-bit pixels in this
// machine's byte order.
bool keepsRgb32(xcb_connection_t* c) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    const auto ours = std::endian::native == std::endian::little ? XCB_IMAGE_ORDER_LSB_FIRST : XCB_IMAGE_ORDER_MSB_FIRST;
    // Also requires a 24-bit root window and this machine's byte order, so Format_RGB32 rows can
    // be sent unchanged.
    if (setup->image_byte_order != ours || xcb_setup_roots_iterator(setup).data->root_depth != 24) return false;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        if (f.data->depth == 24) return f.data->bits_per_pixel == 32;
    return false;
}

}  // namespace

std::unique_ptr<X11Frames> X11Frames::of(QWidget& widget) {
    const X11Window x = X11Window::of(widget);
    if (!x || !x.opaque || !keepsRgb32(x.connection)) return nullptr;
    const xcb_gcontext_t gc = xcb_generate_id(x.connection);
    const std::uint32_t noExposures = 0;
    // The context asks for no graphics exposure events.
    xcb_create_gc(x.connection, gc, x.window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    return std::unique_ptr<X11Frames>(new X11Frames(x, gc));
}

X11Frames::~X11Frames() {
    xcb_free_gc(x_.connection, gc_);
    xcb_flush(x_.connection);
}

void X11Frames::put(const QImage& frame, const QRegion& rows, QPoint at) {
    xcb_connection_t* c = x_.connection;
    // A request's length counts 4-byte units, 6 of them its header.
    const auto maxRows = int((xcb_get_maximum_request_length(c) - 6) * 4 / std::uint32_t(frame.bytesPerLine()));
    for (const QRect& band : rows) {
        // At least one row per step, even when a single row is larger than a request.
        for (int y = band.top(); y <= band.bottom(); y += std::max(1, maxRows)) {
            const int count = std::min(std::max(1, maxRows), band.bottom() + 1 - y);
            xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, x_.window, gc_, std::uint16_t(frame.width()),
                          std::uint16_t(count), std::int16_t(at.x()), std::int16_t(at.y() + y), 0, 24,
                          std::uint32_t(count * frame.bytesPerLine()), frame.constScanLine(y));
        }
    }
    // Pushes the requests out now instead of waiting for the next flush.
    xcb_flush(c);
}

}  // namespace yy::qt
