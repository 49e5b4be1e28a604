// Our icon-file reader against the toolkit's own, pixel for pixel, on the
// program's icons; and damaged files.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageReader>

#include "backends/qt/ico_file.h"
#include "tests/qt/qt_test_support.h"

namespace yy::qt {
namespace {

// Reads every image the toolkit's icon reader finds, in file order, and stops at the first image
// it cannot read or when there is no next one. Each image is converted to premultiplied ARGB32 so
// that both readers are compared in one format.
std::vector<QImage> readWithQt(const std::string& bytes) {
    QByteArray data(bytes.data(), qsizetype(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    std::vector<QImage> images;
    do {
        QImage image = reader.read();
        if (image.isNull()) break;
        images.push_back(image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    } while (reader.jumpToNextImage());
    return images;
}

class IcoFile : public ::testing::TestWithParam<const char*> {};

TEST_P(IcoFile, ReadsEveryImageAsTheToolkitDoes) {
    test::testApp();
    const std::string bytes = test::assetBytes(GetParam());
    ASSERT_FALSE(bytes.empty());
    auto ours = readIcoFile(bytes);
    ASSERT_TRUE(ours);
    const auto theirs = readWithQt(bytes);
    ASSERT_EQ(ours->size(), theirs.size());
    // Sizes must match before any pixels are compared, so a size mismatch aborts the test instead
    // of reading outside one of the images.
    for (std::size_t i = 0; i < theirs.size(); ++i) {
        ASSERT_EQ((*ours)[i].size(), theirs[i].size()) << i;
        int differing = 0;
        for (int y = 0; y < theirs[i].height(); ++y)
            for (int x = 0; x < theirs[i].width(); ++x) {
                const QRgb a = (*ours)[i].pixel(x, y), b = theirs[i].pixel(x, y);
                // Each colour channel may differ by one step, but alpha must be identical.
                if (std::abs(qRed(a) - qRed(b)) > 1 || std::abs(qGreen(a) - qGreen(b)) > 1 ||
                    std::abs(qBlue(a) - qBlue(b)) > 1 || qAlpha(a) != qAlpha(b))
                    ++differing;
            }
        EXPECT_EQ(differing, 0) << GetParam() << " image " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(ProgramIcons, IcoFile, ::testing::Values("app.ico", "default.ico"));

TEST(IcoFileDamaged, GivesNothingOrLeavesTheBadEntryOut) {
    EXPECT_FALSE(readIcoFile(""));
    EXPECT_FALSE(readIcoFile("\x89PNG\r\n\x1a\n not an icon"));
    std::string bytes = test::assetBytes("app.ico");
    // 22 bytes is the 6-byte header plus one 16-byte directory entry, so the first entry is wholly
    // present.
    ASSERT_GT(bytes.size(), 22u);
    // The first entry points past the end of the file.
    std::string broken = bytes;
    // After the 6-byte header, bytes 12 and 13 of the first entry are the low two bytes of its
    // little-endian image offset. Setting both to 0xFF moves that offset far out.
    broken[6 + 12] = '\xFF';
    broken[6 + 13] = '\xFF';
    auto images = readIcoFile(broken);
    ASSERT_TRUE(images);
    // Only the broken entry is dropped, and the other two are still read.
    EXPECT_EQ(images->size(), 2u);
    // Cut short inside the images: no crash, whatever is whole is kept.
    for (std::size_t cut : {std::size_t(6), std::size_t(30), bytes.size() / 2, bytes.size() - 1}) {
        auto some = readIcoFile(std::string_view(bytes).substr(0, cut));
        if (some) {
            EXPECT_LE(some->size(), 3u);
        }
    }
}

}  // namespace
}  // namespace yy::qt
