/*
 * Turns icon or picture bytes into images and icons. .ico data goes through readIcoFile and any
 * other picture through Qt's image reader, one frame at a time. imageOfSize then picks one image
 * for a square size or scales one to it.
 */
#include "backends/qt/qt_icons.h"

#include "backends/qt/ico_file.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QPixmap>

namespace yy::qt {

std::vector<QImage> imagesFromBytes(const std::string& bytes) {
    std::vector<QImage> images;
    if (bytes.empty()) return images;
    // When readIcoFile accepts the bytes, all of its images are returned and the generic reader is
    // skipped.
    if (auto icons = readIcoFile(bytes)) return std::move(*icons);
    QByteArray data(bytes.data(), qsizetype(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Reads each frame of a multi-image file. A null read ends the loop, so bytes that cannot be
    // read give an empty list.
    do {
        QImage image = reader.read();
        if (image.isNull()) break;
        images.push_back(std::move(image));
    } while (reader.jumpToNextImage());
    return images;
}

QIcon iconFromBytes(const std::string& bytes) {
    QIcon icon;
    for (const QImage& image : imagesFromBytes(bytes)) icon.addPixmap(QPixmap::fromImage(image));
    return icon;
}

QImage imageOfSize(const std::vector<QImage>& images, int size) {
    const QImage* exact = nullptr;
    const QImage* larger = nullptr;
    const QImage* largest = nullptr;
    for (const QImage& image : images) {
        if (image.width() == size && image.height() == size) {
            // Among exact matches the deeper image wins, so a 32-bit 16×16 image beats an 8-bit
            // one.
            if (!exact || image.depth() > exact->depth()) exact = &image;
        } else if (image.width() >= size && (!larger || image.width() < larger->width())) {
            // Keeps the narrowest image that is at least as wide as size. For size 24 with widths
            // 16, 32 and 48, the 32 is chosen.
            larger = &image;
        }
        if (!largest || image.width() > largest->width()) largest = &image;
    }
    if (exact) return *exact;
    const QImage* source = larger ? larger : largest;
    if (!source) return {};
    // KeepAspectRatio leaves a non-square source smaller than size along one side.
    return source->scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

}  // namespace yy::qt
