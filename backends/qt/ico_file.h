#pragma once
// Reads the images of an icon file (.ico): each entry's bitmap with its
// palette and transparency mask, or its embedded PNG. The toolkit's own ICO
// reader applies the mask through a colour-managed conversion whose first
// use costs several milliseconds at start-up; this one writes the pixels
// straight into premultiplied ARGB.
#include <QImage>
#include <optional>
#include <string_view>
#include <vector>

namespace yy::qt {

// Every image of the file, in the file's order; nothing when `bytes` is no
// icon file (a damaged entry is left out, the others are kept).
std::optional<std::vector<QImage>> readIcoFile(std::string_view bytes);

}  // namespace yy::qt
