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
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace yy::qt {

// What one file may cost, however its directory is made: the entries looked
// at, and the pixels decoded in all (four images of the largest size, 1024
// by 1024, which is 16 MB of pixels). A real icon file holds a handful of
// small images; a file whose entries all point at one large image would
// otherwise be decoded once per entry.
inline constexpr std::size_t kIcoMaxEntries = 64;
inline constexpr std::size_t kIcoMaxPixels = 4u * 1024 * 1024;

// Every image of the file, in the file's order; nothing when `bytes` is no
// icon file (a damaged entry is left out, the others are kept). Entries past
// the first kIcoMaxEntries, and images that would take the pixels decoded
// past kIcoMaxPixels, are left out too.
std::optional<std::vector<QImage>> readIcoFile(std::string_view bytes);

}  // namespace yy::qt
