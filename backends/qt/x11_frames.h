#pragma once
// Rows of a widget's picture sent straight into its window on the X server,
// past Qt's repaint and flush (qt_trans_label.h says why).
#include <QPoint>
#include <QRegion>
#include <memory>

#include "backends/qt/x11_window.h"

class QImage;
class QWidget;

namespace yy::qt {

class X11Frames {
public:
    // Null outside X11, and where the window's pixels are not kept as
    // QImage::Format_RGB32 keeps them (32 bits for 24-bit colour, in this
    // machine's byte order).
    static std::unique_ptr<X11Frames> of(QWidget& widget);
    ~X11Frames();
    X11Frames(const X11Frames&) = delete;
    X11Frames& operator=(const X11Frames&) = delete;

    // Sends `rows` of `frame` (QImage::Format_RGB32; device pixels, rows
    // as wide as the frame), its top-left corner at `at` in the window.
    void put(const QImage& frame, const QRegion& rows, QPoint at);

private:
    X11Frames(const X11Window& window, xcb_gcontext_t gc) : x_(window), gc_(gc) {}

    X11Window x_;
    xcb_gcontext_t gc_;
};

}  // namespace yy::qt
