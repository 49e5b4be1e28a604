// Build tool: writes the size × size image of an icon file as a PNG, for
// the desktop's icon theme. Usage: yy_ico_to_png in.ico out.png size
#include <QImage>
#include <QImageReader>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s in.ico out.png size\n", argv[0]);
        return 2;
    }
    QImageReader reader(QString::fromLocal8Bit(argv[1]));
    const int size = QString::fromLocal8Bit(argv[3]).toInt();
    QImage best;
    do {
        QImage image = reader.read();
        if (image.isNull()) break;
        bool exact = image.width() == size && image.height() == size;
        bool bestExact = best.width() == size && best.height() == size;
        // An exact size wins, the deeper one among exact sizes; with none exact, the widest so far
        // is kept. For size 48 with 32 and 256 on offer, 256 is chosen and later scaled down.
        if (best.isNull() || (exact && (!bestExact || image.depth() > best.depth())) ||
            (!bestExact && !exact && image.width() > best.width()))
            best = image;
    } while (reader.jumpToNextImage());
    if (best.isNull()) {
        std::fprintf(stderr, "%s: no picture in %s\n", argv[0], argv[1]);
        return 1;
    }
    // Scaling keeps the aspect ratio, so a non-square source comes out smaller than size on one
    // side.
    if (best.width() != size || best.height() != size)
        best = best.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Converted to straight ARGB32 before saving.
    if (!best.convertToFormat(QImage::Format_ARGB32).save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}
