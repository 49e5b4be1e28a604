// Checks the pictures and icons in assets/: their sizes and formats, that the
// regions the controls draw on stay readable, that the glyphs sit where the
// click areas are, that the about strips are exact cuts of the decoded
// background, and that both icon files hold the images the program expects.

#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QRect>
#include <QString>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

QString assetPath(const char* name) {
    // Names may contain subfolders; they are resolved under the directory named by YY_ASSET_DIR.
    return QString::fromUtf8(YY_ASSET_DIR) + QStringLiteral("/") + QString::fromUtf8(name);
}

QByteArray readBytes(const char* name) {
    QFile f(assetPath(name));
    // An unreadable file yields an empty array, which the callers' size checks then reject.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// Little-endian 16-bit read as BMP and ICO headers store it; the caller must keep at + 1 inside b.
uint32_t le16(const QByteArray& b, int at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8;
}

uint32_t le32(const QByteArray& b, int at) {
    // Two 16-bit halves, low first: bytes 28 00 00 00 give 40.
    return le16(b, at) | le16(b, at + 2) << 16;
}

// format holds the reader's name for the file's format, such as jpeg or bmp, next to the pixels; a
// failed read leaves image null.
struct Decoded {
    QByteArray format;
    QImage image;
};

Decoded decode(const char* name) {
    QImageReader reader(assetPath(name));
    Decoded d;
    d.format = reader.format();
    d.image = reader.read();
    return d;
}

double luma(QRgb c) {
    // Rec. 601 weights scaled to 0..1: white gives 1.0 and pure red 0.299.
    return (0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c)) / 255.0;
}

// Luminances of the pixels of r, sorted.
std::vector<double> lumas(const QImage& img, const QRect& r) {
    std::vector<double> v;
    // QRect's bottom() and right() are inclusive, so a 24 by 24 rect yields 576 values.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) v.push_back(luma(img.pixel(x, y)));
    std::sort(v.begin(), v.end());
    return v;
}

double mean(const std::vector<double>& v) {
    double s = 0;
    for (double x : v) s += x;
    // Empty input gives 0 rather than a division by zero.
    return v.empty() ? 0 : s / double(v.size());
}

double percentile(const std::vector<double>& sorted, double p) {
    // The index is truncated: with 576 values and p 0.05 it is size_t(28.75) = 28, so the darkest
    // 28 pixels are passed over.
    return sorted.empty() ? 0 : sorted[size_t(p * double(sorted.size() - 1))];
}

// ---------------------------------------------------------------- main skin

TEST(MainSkin, IsA240x720Jpeg) {
    Decoded d = decode("main-skin.jpg");
    ASSERT_FALSE(d.image.isNull());
    EXPECT_EQ(d.format, "jpeg");
    EXPECT_EQ(d.image.size(), QSize(240, 720));
}

TEST(MainSkin, TextAreasStayReadable) {
    QImage img = decode("main-skin.jpg").image;
    ASSERT_EQ(img.size(), QSize(240, 720));
    struct Case {
        const char* what;
        QRect area;
        double minMean, minP5;
    };
    // Violet status text and the panel's black texts need a light ground.
    const Case cases[] = {
        {"status line", QRect(16, 24, 208, 24), 0.80, 0.70},
        {"shutdown row", QRect(8, 408, 224, 24), 0.70, 0.60},
        {"play-mode switch", QRect(8, 440, 120, 40), 0.70, 0.60},
        {"whole panel", QRect(0, 400, 240, 104), 0.68, 0.55},
    };
    // The 5th percentile bounds the darker pixels of each area, which a bright mean alone could
    // hide.
    for (const Case& c : cases) {
        auto v = lumas(img, c.area);
        EXPECT_GE(mean(v), c.minMean) << c.what;
        EXPECT_GE(percentile(v, 0.05), c.minP5) << c.what;
    }
}

TEST(MainSkin, GlyphsStandOutInsideTheirClickAreas) {
    QImage img = decode("main-skin.jpg").image;
    ASSERT_EQ(img.size(), QSize(240, 720));
    struct Glyph {
        const char* what;
        QRect extent;  // the glyph's extent on the picture
        QRect click;   // the click area over it
    };
    const Glyph glyphs[] = {
        {"ring (about)", QRect(QPoint(172, 4), QPoint(185, 17)), QRect(168, 0, 24, 24)},
        {"bar over triangle (tray)", QRect(QPoint(196, 6), QPoint(207, 15)), QRect(192, 0, 24, 24)},
        {"cross (close)", QRect(QPoint(220, 4), QPoint(230, 15)), QRect(216, 0, 24, 24)},
        {"pause", QRect(QPoint(24, 56), QPoint(38, 75)), QRect(16, 48, 32, 32)},
        {"previous", QRect(QPoint(62, 58), QPoint(80, 75)), QRect(56, 48, 32, 32)},
        {"play", QRect(QPoint(112, 58), QPoint(121, 75)), QRect(96, 48, 32, 32)},
        {"next", QRect(QPoint(152, 56), QPoint(170, 75)), QRect(144, 48, 32, 32)},
        {"eject (add files)", QRect(QPoint(195, 57), QPoint(215, 73)), QRect(184, 48, 40, 32)},
        {"chevron (panel)", QRect(QPoint(96, 389), QPoint(145, 397)), QRect(72, 384, 96, 16)},
    };
    for (const Glyph& g : glyphs) {
        // Each extent must lie inside its click area, so that the ground sampled around it belongs
        // to the same button.
        ASSERT_TRUE(g.click.contains(g.extent)) << g.what;
        // The glyph's darkest ink against the ground around it, inside the
        // click area but clear of the glyph's extent and its halo.
        double ink = lumas(img, g.extent).front();
        std::vector<double> ground;
        // Ground is taken only from rows the glyph spans, outside the extent grown by 2 px; for
        // the ring, rows 4–17 of x 168–191 with x 170–187 left out.
        for (int y = g.click.top(); y <= g.click.bottom(); ++y)
            for (int x = g.click.left(); x <= g.click.right(); ++x)
                if (!g.extent.adjusted(-2, -2, 2, 2).contains(x, y) && y >= g.extent.top() &&
                    y <= g.extent.bottom())
                    ground.push_back(luma(img.pixel(x, y)));
        ASSERT_FALSE(ground.empty()) << g.what;
        // The ink must be at least 0.2 darker than the mean ground.
        EXPECT_LT(ink, mean(ground) - 0.2) << g.what;
        // Nothing dark strays beyond the extent's edge (antialiasing aside).
        const QRect outside[] = {QRect(g.extent.left() - 3, g.extent.top(), 1, g.extent.height()),
                                 QRect(g.extent.right() + 3, g.extent.top(), 1, g.extent.height())};
        // The probe columns sit 3 px past each side, x 169 and 188 for the ring, clipped to the
        // click area; their darkest pixel must stay more than 0.15 lighter than the ink.
        for (const QRect& o : outside)
            EXPECT_GT(lumas(img, o.intersected(g.click)).front(), ink + 0.15) << g.what;
    }
}

TEST(MainSkin, VolumeWedgeRisesFromLeftToRight) {
    QImage img = decode("main-skin.jpg").image;
    ASSERT_EQ(img.size(), QSize(240, 720));
    // Height of the dark wedge in a column of the volume track (x 16-165, y 8-23).
    auto wedgeHeight = [&](int x) {
        int n = 0;
        // Counts pixels under luma 0.6 in the 16 rows 8–23 of one column.
        for (int y = 8; y <= 23; ++y) n += luma(img.pixel(x, y)) < 0.6 ? 1 : 0;
        return n;
    };
    // Near the left at most 2 px, rising through x 60, 100 and 155, between 6 and 12 px at x 155,
    // and none at x 166.
    EXPECT_LE(wedgeHeight(30), 2);
    EXPECT_LT(wedgeHeight(60), wedgeHeight(100));
    EXPECT_LT(wedgeHeight(100), wedgeHeight(155));
    EXPECT_GE(wedgeHeight(155), 6);
    EXPECT_LE(wedgeHeight(155), 12);  // thin: the thumb's track stays visible
    EXPECT_EQ(wedgeHeight(166), 0);   // nothing past the track's end
}

// --------------------------------------------------------------- about box

TEST(AboutSkin, IsA320x240JpegWithADarkCreditsBand) {
    Decoded d = decode("about-skin.jpg");
    ASSERT_FALSE(d.image.isNull());
    EXPECT_EQ(d.format, "jpeg");
    ASSERT_EQ(d.image.size(), QSize(320, 240));
    // Light grey credits scroll through x 40-271, y 24-175.
    auto band = lumas(d.image, QRect(40, 24, 232, 152));
    EXPECT_LE(mean(band), 0.38);
    // The 90th percentile also stays at or below 0.55, so even the lighter tenth of the band is
    // dim.
    EXPECT_LE(percentile(band, 0.9), 0.55);
    // Silver and yellow links on the water.
    const QRect links[] = {QRect(32, 192, 56, 16), QRect(32, 216, 56, 16), QRect(224, 192, 56, 16),
                           QRect(224, 216, 56, 16), QRect(104, 216, 112, 16)};
    // Each link area, x and y named on failure, must be just as dark at its 90th percentile.
    for (const QRect& r : links) EXPECT_LE(percentile(lumas(d.image, r), 0.9), 0.55) << r.x() << "," << r.y();
}

// firstRow and rows select the band of about-skin.jpg the strip must reproduce.
struct Strip {
    const char* file;
    int firstRow, rows;
};

void PrintTo(const Strip& s, std::ostream* os) { *os << s.file; }

class AboutStrip : public testing::TestWithParam<Strip> {};

TEST_P(AboutStrip, Is24BitBmpEqualToTheDecodedBackgroundRows) {
    const Strip s = GetParam();
    QByteArray bytes = readBytes(s.file);
    // 54 bytes are the 14-byte file header plus the 40-byte info header, the least the reads below
    // need.
    ASSERT_GE(bytes.size(), 54);
    EXPECT_EQ(bytes.left(2), QByteArray("BM"));
    EXPECT_EQ(le32(bytes, 14), 40u);     // BITMAPINFOHEADER
    EXPECT_EQ(le16(bytes, 28), 24u);     // bits per pixel
    EXPECT_EQ(le32(bytes, 30), 0u);      // uncompressed

    Decoded strip = decode(s.file);
    EXPECT_EQ(strip.format, "bmp");
    ASSERT_EQ(strip.image.size(), QSize(320, s.rows));
    QImage skin = decode("about-skin.jpg").image;
    ASSERT_EQ(skin.size(), QSize(320, 240));
    // Pixels are compared for exact equality, so a single differing pixel fails the strip.
    int mismatches = 0;
    for (int y = 0; y < s.rows; ++y)
        for (int x = 0; x < 320; ++x)
            if (strip.image.pixel(x, y) != skin.pixel(x, s.firstRow + y)) ++mismatches;
    EXPECT_EQ(mismatches, 0);
}

// Top covers rows 0–43 and Bottom rows 176–239, the last 64 of the 240.
INSTANTIATE_TEST_SUITE_P(Strips, AboutStrip,
                         testing::Values(Strip{"about-top-strip.bmp", 0, 44},
                                         Strip{"about-bottom-strip.bmp", 176, 64}),
                         [](const testing::TestParamInfo<Strip>& i) {
                             // Names come from firstRow, so each strip's test is named Top or
                             // Bottom.
                             return std::string(i.param.firstRow == 0 ? "Top" : "Bottom");
                         });

// ------------------------------------------------------------------- icons

struct IconEntry {
    // Fields from the 16-byte directory entry.
    int width, height, colourCount, bitCount;
    // from the image's BITMAPINFOHEADER
    int headerSize, headerWidth, headerHeight, headerBits;
};

// Reads the ICO directory: reserved word 0, type 1, then a count of 16-byte entries from byte 6,
// entry 0 at 6 and entry 1 at 22; a truncated entry or an image outside the file discards every
// entry.
std::vector<IconEntry> iconEntries(const QByteArray& b) {
    std::vector<IconEntry> out;
    if (b.size() < 6 || le16(b, 0) != 0 || le16(b, 2) != 1) return out;
    const int count = int(le16(b, 4));
    for (int i = 0; i < count; ++i) {
        const int e = 6 + 16 * i;
        if (b.size() < e + 16) return {};
        IconEntry ie{};
        // A stored width or height byte of 0 means 256.
        ie.width = uint8_t(b[e]) ? uint8_t(b[e]) : 256;
        ie.height = uint8_t(b[e + 1]) ? uint8_t(b[e + 1]) : 256;
        ie.colourCount = uint8_t(b[e + 2]);
        ie.bitCount = int(le16(b, e + 6));
        const uint32_t size = le32(b, e + 8), offset = le32(b, e + 12);
        // The image must lie inside the file and hold at least a 40-byte header, since the header
        // fields are read from it next.
        if (offset + size > uint32_t(b.size()) || size < 40) return {};
        ie.headerSize = int(le32(b, int(offset)));
        ie.headerWidth = int(le32(b, int(offset) + 4));
        ie.headerHeight = int(le32(b, int(offset) + 8));
        ie.headerBits = int(le16(b, int(offset) + 14));
        out.push_back(ie);
    }
    return out;
}

// Stops at the first image the reader cannot jump to; ARGB32 gives each pixel an alpha value for
// the mask checks.
std::vector<QImage> iconImages(const char* name) {
    QImageReader reader(assetPath(name));
    std::vector<QImage> out;
    const int n = reader.imageCount();
    for (int i = 0; i < n; ++i) {
        if (!reader.jumpToImage(i)) break;
        out.push_back(reader.read().convertToFormat(QImage::Format_ARGB32));
    }
    return out;
}

TEST(AppIcon, HoldsThreePalettedBmpImagesInOrder) {
    auto entries = iconEntries(readBytes("app.ico"));
    ASSERT_EQ(entries.size(), 3u);
    struct Want {
        int size, bits, colours;
    };
    // Two 32 px images, 8-bit then 4-bit with 16 colours, then one 16 px 4-bit image; the 8-bit
    // entry stores a colour count of 0.
    const Want want[] = {{32, 8, 0}, {32, 4, 16}, {16, 4, 16}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries[size_t(i)].width, want[i].size);
        EXPECT_EQ(entries[size_t(i)].height, want[i].size);
        EXPECT_EQ(entries[size_t(i)].bitCount, want[i].bits);
        EXPECT_EQ(entries[size_t(i)].colourCount, want[i].colours);
        EXPECT_EQ(entries[size_t(i)].headerSize, 40);
        EXPECT_EQ(entries[size_t(i)].headerWidth, want[i].size);
        EXPECT_EQ(entries[size_t(i)].headerHeight, 2 * want[i].size);  // colour rows + mask rows
        EXPECT_EQ(entries[size_t(i)].headerBits, want[i].bits);
    }
}

TEST(AppIcon, EveryImageShowsAFourColourPinwheelOnATransparentGround) {
    auto images = iconImages("app.ico");
    ASSERT_EQ(images.size(), 3u);
    const int sizes[] = {32, 32, 16};
    for (size_t i = 0; i < images.size(); ++i) {
        SCOPED_TRACE(i);
        const QImage& img = images[i];
        ASSERT_EQ(img.size(), QSize(sizes[i], sizes[i]));
        const int n = sizes[i];
        // Corners and the middle of the edges are clear; the pin is solid.
        for (QPoint p : {QPoint(0, 0), QPoint(n - 1, 0), QPoint(0, n - 1), QPoint(n - 1, n - 1)})
            EXPECT_EQ(qAlpha(img.pixel(p)), 0) << p.x() << "," << p.y();
        EXPECT_EQ(qAlpha(img.pixel(n / 2, n / 2)), 255);
        int opaque = 0, clear = 0;
        bool cyan = false, magenta = false, green = false, yellow = false;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const QRgb c = img.pixel(x, y);
                if (qAlpha(c) == 0) {
                    ++clear;
                    continue;
                }
                EXPECT_EQ(qAlpha(c), 255);  // the AND mask is all or nothing
                ++opaque;
                const QColor q = QColor::fromRgb(c);
                // Only saturated, bright pixels count toward the four hue bands, so dark or
                // greyish pixels cannot meet them.
                if (q.hsvSaturationF() < 0.5 || q.valueF() < 0.45) continue;
                const float hue = q.hsvHueF() * 360.0f;
                cyan |= hue > 170 && hue < 200;
                magenta |= hue > 290 && hue < 330;
                green |= hue > 100 && hue < 140;
                yellow |= hue > 45 && hue < 65;
            }
        EXPECT_TRUE(cyan && magenta && green && yellow);
        // For 32 px this means over 341 opaque and over 256 clear pixels; for 16 px, over 85 and
        // over 64.
        EXPECT_GT(opaque, n * n / 3);
        EXPECT_GT(clear, n * n / 4);
    }
}

TEST(DefaultIcon, Is32x32With32BitColourAndShowsDarkTextOnBlue) {
    auto entries = iconEntries(readBytes("default.ico"));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].width, 32);
    EXPECT_EQ(entries[0].height, 32);
    EXPECT_EQ(entries[0].bitCount, 32);
    EXPECT_EQ(entries[0].headerBits, 32);
    EXPECT_EQ(entries[0].headerHeight, 64);

    auto images = iconImages("default.ico");
    ASSERT_EQ(images.size(), 1u);
    const QImage& img = images[0];
    ASSERT_EQ(img.size(), QSize(32, 32));
    int blue = 0, ink = 0, opaque = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const QRgb c = img.pixel(x, y);
            // Partly transparent pixels are skipped, so only the fully opaque body is classified.
            if (qAlpha(c) < 255) continue;
            ++opaque;
            const QColor q = QColor::fromRgb(c);
            const float hue = q.hsvHueF() * 360.0f;
            if (hue > 195 && hue < 235 && q.valueF() > 0.6f) ++blue;
            // Ink is dark and clearly bluer than red: blue above red by more than 30, value under
            // 0.45.
            if (qBlue(c) > qRed(c) + 30 && q.valueF() < 0.45f) ++ink;
        }
    EXPECT_GT(opaque, 32 * 32 * 9 / 10);  // a square, corners barely rounded
    // More than 512 of the 1024 pixels must be a bright blue.
    EXPECT_GT(blue, 32 * 32 / 2);
    EXPECT_GT(ink, 40);                    // "wait" and "?" in dark blue
    // Fewer than 341 ink pixels keeps the text from filling the icon.
    EXPECT_LT(ink, 32 * 32 / 3);
}

}  // namespace

namespace {

// The desktop's icon set: the same pinwheel at every size, with soft edges.
TEST(IconSet, EverySizeShowsTheFourColourPinwheelOnATransparentGround) {
    for (int n : {16, 22, 24, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(n);
        const QString name = QStringLiteral("icons/hicolor/%1x%1/apps/youyou-music.png").arg(n);
        QImage img(assetPath(name.toUtf8().constData()));
        ASSERT_FALSE(img.isNull());
        ASSERT_EQ(img.size(), QSize(n, n));
        ASSERT_TRUE(img.hasAlphaChannel());
        img = img.convertToFormat(QImage::Format_ARGB32);
        for (QPoint p : {QPoint(0, 0), QPoint(n - 1, 0), QPoint(0, n - 1), QPoint(n - 1, n - 1)})
            EXPECT_EQ(qAlpha(img.pixel(p)), 0) << p.x() << "," << p.y();
        EXPECT_GE(qAlpha(img.pixel(n / 2, n / 2)), 240);  // the pin, its seams smoothed
        bool cyan = false, magenta = false, green = false, yellow = false;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const QColor q = QColor::fromRgba(img.pixel(x, y));
                // Soft edges are allowed here, so pixels below alpha 250 stay out of the hue
                // search.
                if (q.alpha() < 250 || q.hsvSaturationF() < 0.5 || q.valueF() < 0.45) continue;
                const float hue = q.hsvHueF() * 360.0f;
                cyan |= hue > 170 && hue < 200;
                magenta |= hue > 290 && hue < 330;
                green |= hue > 100 && hue < 140;
                yellow |= hue > 45 && hue < 65;
            }
        EXPECT_TRUE(cyan && magenta && green && yellow);
    }
}

TEST(IconSet, TheScalableIconIsASquareSvgOfFourTwoToneBladesAndAPin) {
    QFile f(assetPath("icons/hicolor/scalable/apps/youyou-music.svg"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&f);
    int paths = 0, circles = 0;
    QString viewBox;
    while (!xml.atEnd()) {
        // Only start elements are counted; the viewBox is taken from the svg element.
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == u"svg") viewBox = xml.attributes().value(QStringLiteral("viewBox")).toString();
        paths += xml.name() == u"path";
        circles += xml.name() == u"circle";
    }
    // A parse error ends the loop early, so it is checked before the counts.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(viewBox, QStringLiteral("0 0 256 256"));
    EXPECT_EQ(paths, 8);
    EXPECT_EQ(circles, 1);
}

}  // namespace
