#pragma once
// Reads the images of an icon file (.ico): each entry's bitmap with its
// palette and transparency mask, or its embedded PNG. The toolkit's own ICO
// reader applies the mask through a colour-managed conversion whose first
// use costs several milliseconds at start-up; this one writes the pixels
// straight into premultiplied ARGB. Measured with bench/qt/startup_rss.sh
// (two interleaved runs of 50 and 100 rounds on 2 busy cores, load 6 to
// 15): with the toolkit's reader the program started 2.5 and 9.5 ms later
// (median of per-round differences; 2.5 and 4.6 ms in the fastest quarter
// of the runs) and held 0.4 MB more at idle.
#include <QImage>
#include <optional>
#include <string_view>
#include <vector>

namespace yy::qt {

// Every image of the file, in the file's order; nothing when `bytes` is no
// icon file (a damaged entry is left out, the others are kept).
std::optional<std::vector<QImage>> readIcoFile(std::string_view bytes);

}  // namespace yy::qt
