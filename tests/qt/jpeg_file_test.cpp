// Our JPEG reader against the toolkit's own, pixel for pixel, on the skin and
// on a grey picture; and damaged files.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageReader>

#include "backends/qt/jpeg_file.h"
#include "tests/qt/qt_test_support.h"

namespace yy::qt {
namespace {

// Uses the toolkit's reader and converts its result to RGB32, the format our reader must return.
QImage readWithQt(const std::string& bytes) {
    QByteArray data(bytes.data(), qsizetype(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer, "jpeg").read().convertToFormat(QImage::Format_RGB32);
}

// Encodes the image in memory at quality 90, which gives JPEG bytes for a picture built inside the
// test.
std::string encoded(const QImage& image) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "jpeg", 90);
    return data.toStdString();
}

// Requires every pixel to match exactly, with no tolerance, and requires our reader to produce
// RGB32 on its own.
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

    // Neither 37 nor 23 is a multiple of 8, so the blocks at the edges are partial. Each value x*7
    // + y*3 wraps in uchar: at the bottom-right corner, 36*7 + 22*3 = 318 becomes 62.
    QImage grey(37, 23, QImage::Format_Grayscale8);
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x) grey.scanLine(y)[x] = uchar(x * 7 + y * 3);
    expectSamePixels(encoded(grey));
}

TEST(JpegFile, TheTopRowsAloneAreTheWholePicturesTopRows) {
    test::testApp();
    const std::string skin = test::assetBytes("main-skin.jpg");
    const QImage whole = readJpegFile(skin);
    ASSERT_EQ(whole.size(), QSize(240, 720));
    // Asking for n rows gives min(n, 720) rows, so 5000 is cut to the picture's 720. Each result
    // must equal that many top rows of the full read.
    for (const auto& [asked, got] : {std::pair{1, 1}, {400, 400}, {504, 504}, {720, 720}, {5000, 720}}) {
        SCOPED_TRACE(asked);
        const QImage top = readJpegFile(skin, asked);
        ASSERT_EQ(top.size(), QSize(240, got));
        EXPECT_EQ(top, whole.copy(0, 0, 240, got));
    }
}

TEST(JpegFile, DamagedFilesGiveNothingOrWhatWasThere) {
    test::testApp();
    const std::string skin = test::assetBytes("main-skin.jpg");
    ASSERT_GT(skin.size(), 1000u);
    // Each of these must give a null image: empty input, text that is not a JPEG, the first 3
    // bytes, the first 200 bytes, and a start marker followed by 500 filler bytes.
    for (const std::string& bad : {std::string(), std::string("GIF89a not a jpeg"), skin.substr(0, 3),
                                   skin.substr(0, 200), std::string("\xFF\xD8\xFF") + std::string(500, '\x55')})
        EXPECT_TRUE(readJpegFile(bad).isNull()) << bad.size() << " bytes";

    // Cut in the middle of the pixels: the top is there, the rest is filled.
    const QImage whole = readJpegFile(skin);
    const QImage half = readJpegFile(std::string_view(skin).substr(0, skin.size() / 2));
    // The truncated read keeps the full declared size, and a pixel in row 5 matches the whole
    // read.
    ASSERT_EQ(half.size(), whole.size());
    EXPECT_EQ(half.pixel(120, 5), whole.pixel(120, 5));
}

// The file with the size its frame header declares replaced.
std::string withDeclaredSize(std::string bytes, int width, int height) {
    // Starts past the 2-byte start-of-image marker and looks for the first 0xFF 0xC0 or 0xFF 0xC2
    // frame header. The condition i + 9 < size keeps all four written bytes inside the string.
    for (std::size_t i = 2; i + 9 < bytes.size(); ++i) {
        const auto marker = static_cast<unsigned char>(bytes[i + 1]);
        if (static_cast<unsigned char>(bytes[i]) != 0xFF || (marker != 0xC0 && marker != 0xC2)) continue;
        // After the marker come a 2-byte length and a 1-byte precision, then the height and the
        // width, each big-endian. For example, a width of 4097 is written as 0x10, 0x01.
        bytes[i + 5] = char(height >> 8);
        bytes[i + 6] = char(height & 0xFF);
        bytes[i + 7] = char(width >> 8);
        bytes[i + 8] = char(width & 0xFF);
        return bytes;
    }
    // This is a non-fatal failure, and the bytes come back unchanged.
    ADD_FAILURE() << "no frame header";
    return bytes;
}

TEST(JpegFile, APictureDeclaringMoreThan4096PixelsASideIsRefused) {
    test::testApp();
    const std::string wide = encoded(QImage(4096, 2, QImage::Format_RGB32));
    // 4096 is the largest side that is accepted; one more on either side is refused.
    EXPECT_EQ(readJpegFile(wide).size(), QSize(4096, 2));
    EXPECT_TRUE(readJpegFile(withDeclaredSize(wide, 4097, 2)).isNull());
    EXPECT_TRUE(readJpegFile(withDeclaredSize(wide, 2, 4097)).isNull());
    // A few hundred bytes that would otherwise take 3.5 GB.
    const std::string giant = withDeclaredSize(encoded(QImage(8, 8, QImage::Format_RGB32)), 16624, 53250);
    ASSERT_LT(giant.size(), 1000u);
    EXPECT_TRUE(readJpegFile(giant).isNull());
}

}  // namespace
}  // namespace yy::qt
