// The length of raw ADTS streams, counted from their frame headers.
#include "backends/gst/adts_duration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace {

using Bytes = std::vector<unsigned char>;
// Index into the ADTS sampling-frequency table. It goes into bits 2 to 5 of header byte 2.
constexpr int k44100 = 4;  // sampling frequency index
constexpr int k22050 = 7;

// One ADTS frame of `length` bytes, header included.
Bytes frame(int rateIndex, std::size_t length, int blocks = 1, bool crc = false) {
    // The body is filler bytes of 0x21. Only the seven header bytes are overwritten, so `length`
    // must be at least 7.
    Bytes f(length, 0x21);
    const int channels = 2;
    f[0] = 0xFF;
    // The last bit is protection_absent: 0xF1 says no CRC follows the header, and 0xF0 says one
    // does.
    f[1] = crc ? 0xF0 : 0xF1;  // MPEG-4, layer 0, CRC present or absent
    f[2] = static_cast<unsigned char>((1 << 6) | (rateIndex << 2) | (channels >> 2));
    // The 13-bit frame length is split over bytes 3 to 5. For 300 bytes, byte 3 gets 0, byte 4
    // gets 37, and byte 5 gets 4<<5|0x1F, which is 0x9F.
    f[3] = static_cast<unsigned char>(((channels & 3) << 6) | ((length >> 11) & 3));
    f[4] = static_cast<unsigned char>((length >> 3) & 0xFF);
    f[5] = static_cast<unsigned char>(((length & 7) << 5) | 0x1F);
    // The low two bits hold the raw block count minus one, so 2 blocks give 0xFD and 2048 samples.
    f[6] = static_cast<unsigned char>(0xFC | (blocks - 1));
    return f;
}

void append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

Bytes frames(int count, int rateIndex = k44100, std::size_t length = 300) {
    Bytes out;
    // Lengths cycle from `length` to `length`+6, so the scanner has to follow each header's own
    // length field.
    for (int i = 0; i < count; ++i) append(out, frame(rateIndex, length + std::size_t(i % 7)));
    return out;
}

std::optional<yy::gst::AdtsLength> scan(const Bytes& b) { return yy::gst::scanAdts(b.data(), b.size()); }

TEST(AdtsLength, CountsEveryFrameAt1024SamplesPerBlock) {
    const auto length = scan(frames(66));
    ASSERT_TRUE(length);
    EXPECT_EQ(length->frames, 66);
    EXPECT_EQ(length->samples, 66 * 1024);
    EXPECT_EQ(length->sampleRate, 44100);
    EXPECT_EQ(length->milliseconds(), 66 * 1024 * 1000 / 44100);  // 1532 ms

    Bytes doubleBlocks;
    for (int i = 0; i < 10; ++i) append(doubleBlocks, frame(k22050, 400, 2, /*crc=*/true));
    const auto two = scan(doubleBlocks);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->samples, 10 * 2048);
    EXPECT_EQ(two->milliseconds(), 928);  // 20480 samples at 22050 Hz
}

TEST(AdtsLength, SkipsALeadingId3TagAndStopsAtWhatIsNotAFrame) {
    // The ID3 size is four 7-bit bytes: 1*128+4 = 132. The first frame therefore starts at byte
    // 142.
    Bytes tagged = {'I', 'D', '3', 4, 0, 0, 0, 0, 1, 4};  // a 132-byte tag body
    tagged.resize(10 + 132, 0);
    append(tagged, frames(20));
    // These bytes have no 0xFFF sync word, so the frame count ends before them.
    const Bytes trailer = {'T', 'A', 'G', 'x', 'y', 'z', 0, 0, 0, 0};
    append(tagged, trailer);
    const auto length = scan(tagged);
    ASSERT_TRUE(length);
    EXPECT_EQ(length->frames, 20);
}

TEST(AdtsLength, LeavesOutAFrameCutShortAndStopsWhereTheRateChanges) {
    Bytes cut = frames(12);
    // Every frame but the last is whole. Frame 12 is 300+11%7 = 304 bytes and loses 100 of them,
    // so 11 frames are counted.
    cut.resize(cut.size() - 100);
    ASSERT_TRUE(scan(cut));
    EXPECT_EQ(scan(cut)->frames, 11);

    Bytes mixed = frames(5);
    append(mixed, frames(5, k22050));
    ASSERT_TRUE(scan(mixed));
    EXPECT_EQ(scan(mixed)->frames, 5);
}

TEST(AdtsLength, OtherDataIsNotAnAdtsStream) {
    EXPECT_FALSE(scan({}));
    EXPECT_FALSE(scan({0xFF, 0xF1, 0x50}));                       // shorter than a header
    EXPECT_FALSE(scan({0xFF, 0xFB, 0x90, 0x64, 0, 0, 0, 0, 0}));  // an MPEG audio (mp3) frame
    EXPECT_FALSE(scan({'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}));
    Bytes badRate = frame(k44100, 300);
    // The mask 0x3C clears the four rate bits before index 13 is put in.
    badRate[2] = static_cast<unsigned char>((badRate[2] & ~0x3C) | (13 << 2));  // no such rate
    EXPECT_FALSE(scan(badRate));
}

TEST(AdtsLength, ReadsAFileLargerThanOneReadChunk) {
    const yy::test::TempFolder folder("yy-adts");
    ASSERT_FALSE(folder.path().empty());
    const std::string dir = folder.path().string();
    const std::string path = dir + "/long.aac";
    // 3000 frames of 333 to 339 bytes each come to about a megabyte, so the file spans more than
    // one read chunk.
    const Bytes data = frames(3000, k44100, 333);  // about 1 MB
    yy::test::WriteBytes(path, std::string(data.begin(), data.end()));
    const auto length = yy::gst::scanAdtsFile(path);
    ASSERT_TRUE(length);
    EXPECT_EQ(length->frames, 3000);
    // A missing path and a directory both yield no length rather than a zero one.
    EXPECT_FALSE(yy::gst::scanAdtsFile(dir + "/missing.aac"));
    EXPECT_FALSE(yy::gst::scanAdtsFile(dir));
}

}  // namespace
