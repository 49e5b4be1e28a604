#pragma once
// Icons from icon-file bytes (every image of an .ico file, or any picture).
#include <QIcon>
#include <QImage>
#include <string>
#include <vector>

namespace yy::qt {

std::vector<QImage> imagesFromBytes(const std::string& bytes);
// A null icon when the bytes hold no picture.
QIcon iconFromBytes(const std::string& bytes);
// The image of exactly size × size pixels, the deepest one if several; else
// the nearest larger (or largest) image scaled to that size.
QImage imageOfSize(const std::vector<QImage>& images, int size);

}  // namespace yy::qt
