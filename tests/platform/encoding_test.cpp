// Text (GB18030) and UTF-8 at the backends' edge. This file's literals are
// UTF-8.
#include <gtest/gtest.h>

#include "platform/encoding.h"

namespace yy {
namespace {

TEST(Encoding, RoundTripsEveryCharacterWithoutLoss) {
    const std::string names[] = {
        "plain.mp3", "/音乐/周杰伦 - 晴天.mp3", "노래.wav", "🎵 mix.aac", "Ünïcödé — ½.wma", "",
    };
    for (const std::string& utf8 : names) {
        const Text text = textFromUtf8(utf8);
        EXPECT_EQ(utf8FromText(text), utf8) << utf8;
        EXPECT_EQ(text.find('?'), Text::npos) << utf8;
    }
    EXPECT_EQ(textFromUtf8("柚柚音乐"), "\xE8\xD6\xE8\xD6\xD2\xF4\xC0\xD6");
    // Outside GBK: GB18030's four-byte forms.
    EXPECT_EQ(textFromUtf8("🎵").size(), 4u);
}

TEST(Encoding, DamagedBytesAreKeptNotDropped) {
    const std::string damaged = "a\xFF" "b";
    EXPECT_EQ(textFromUtf8(damaged), damaged);
    const Text cut = "x\xD3";  // a lead byte with nothing after it
    EXPECT_EQ(utf8FromText(cut).substr(0, 1), "x");
    EXPECT_EQ(utf8FromText(cut).size(), 2u);
}

}  // namespace
}  // namespace yy
