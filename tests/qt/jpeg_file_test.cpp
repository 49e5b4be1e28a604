// Our JPEG reader against the toolkit's own, pixel for pixel, on the skin and
// on a grey picture; and damaged files.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageReader>

#include "backends/qt/jpeg_file.h"
#include "tests/qt/qt_test_support.h"

namespace yy::qt {
namespace {

QImage readWithQt(const std::string& bytes) {
    QByteArray data(bytes.data(), qsizetype(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer, "jpeg").read().convertToFormat(QImage::Format_RGB32);
}

std::string encoded(const QImage& image) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "jpeg", 90);
    return data.toStdString();
}

void expectSamePixels(const std::string& bytes) {
    const QImage ours = readJpegFile(bytes);
    const QImage theirs = readWithQt(bytes);
    ASSERT_FALSE(theirs.isNull());
    ASSERT_EQ(ours.format(), QImage::Format_RGB32);
    ASSERT_EQ(ours.size(), theirs.size());
    int differing = 0;
    for (int y = 0; y < theirs.height(); ++y)
        for (int x = 0; x < theirs.width(); ++x) differing += ours.pixel(x, y) != theirs.pixel(x, y);
    EXPECT_EQ(differing, 0);
}

TEST(JpegFile, ReadsTheSkinAndGreyPicturesAsTheToolkitDoes) {
    test::testApp();
    const std::string skin = test::assetBytes("main-skin.jpg");
    ASSERT_TRUE(looksLikeJpeg(skin));
    EXPECT_EQ(readJpegFile(skin).size(), QSize(240, 720));
    expectSamePixels(skin);

    QImage grey(37, 23, QImage::Format_Grayscale8);
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x) grey.scanLine(y)[x] = uchar(x * 7 + y * 3);
    expectSamePixels(encoded(grey));
}

TEST(JpegFile, DamagedFilesGiveNothingOrWhatWasThere) {
    test::testApp();
    const std::string skin = test::assetBytes("main-skin.jpg");
    ASSERT_GT(skin.size(), 1000u);
    for (const std::string& bad : {std::string(), std::string("GIF89a not a jpeg"), skin.substr(0, 3),
                                   skin.substr(0, 200), std::string("\xFF\xD8\xFF") + std::string(500, '\x55')})
        EXPECT_TRUE(readJpegFile(bad).isNull()) << bad.size() << " bytes";

    // Cut in the middle of the pixels: the top is there, the rest is filled.
    const QImage whole = readJpegFile(skin);
    const QImage half = readJpegFile(std::string_view(skin).substr(0, skin.size() / 2));
    ASSERT_EQ(half.size(), whole.size());
    EXPECT_EQ(half.pixel(120, 5), whole.pixel(120, 5));
}

}  // namespace
}  // namespace yy::qt
