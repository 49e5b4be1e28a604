#pragma once
// Reads a JPEG picture straight into the pixel layout the screen takes,
// with libjpeg bound by name while it is read.
// Going through the toolkit's image plugins first looks through every
// installed plugin and loads one, on each start; the skin needs none of it.
// Measured with bench/qt/startup_rss.sh (two interleaved runs of 50 and 100
// rounds on 2 busy cores, load 6 to 15): through the plugins the program
// started 2.1 and 1.1 ms later (median of per-round differences; 5.1 ms in
// the fastest quarter of the longer run) and held 0.13 MB more at idle.
#include <QImage>
#include <string_view>

namespace yy::qt {

inline constexpr int kAllRows = 1 << 30;

// True when `bytes` begin as a JPEG file does.
bool looksLikeJpeg(std::string_view bytes);

// The picture as opaque RGB32; a null image when it cannot be read or is
// more than 4,096 pixels wide or high. A file cut short gives the part that
// was there, the rest filled in grey. With `rows`, only the picture's top
// `rows` rows are decoded (all of them when it has fewer): the same pixels
// as the whole picture's there.
QImage readJpegFile(std::string_view bytes, int rows = kAllRows);

}  // namespace yy::qt
