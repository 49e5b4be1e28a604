// File names of every kind through the playlist, on the simulated platform
// with this system's own conversions: GBK names keep their GBK bytes, names
// outside GBK (Korean, emoji, rare CJK) take GB18030's four-byte forms, so
// no two names become one, and each row is added, stored, restored, played
// and deleted as itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/encoding.h"
#include "tests/sim/sim_harness.h"

namespace yy::sim {
namespace {

struct Name {
    std::u8string utf8;
    std::string gb18030Hex;  // the bytes the settings file holds
};

// GBK, then names GBK lacks: two Korean names (which code page 936 would
// turn into the same "??.mp3"), an emoji, a CJK character of the first
// extension and one beyond the first plane, and a mix of all.
const std::vector<Name> kNames = {
    {u8"晴天.mp3", "c7e7ccec2e6d7033"},
    {u8"한글.mp3", "8336843382388437" "2e6d7033"},
    {u8"한국.mp3", "833684338237f430" "2e6d7033"},
    {u8"🎵.mp3", "9439c139" "2e6d7033"},
    {u8"㐀.wma", "8139ee39" "2e776d61"},
    {u8"𪚥.wav", "9835ee37" "2e776176"},
    {u8"노래-歌曲🎵.aac", "8238dd358239fc33" "2d" "b8e8c7fa" "9439c139" "2e616163"},
};

Text fromHex(const std::string& hex) {
    Text bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes += char(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

std::string utf8(const std::u8string& s) { return std::string(s.begin(), s.end()); }

TEST(Names, TakeTheirGb18030BytesAndComeBackWhole) {
    for (const Name& n : kNames) {
        SCOPED_TRACE(utf8(n.utf8));
        EXPECT_EQ(textFromUtf8(utf8(n.utf8)), fromHex(n.gb18030Hex));
        EXPECT_EQ(utf8FromText(fromHex(n.gb18030Hex)), utf8(n.utf8));
    }
}

TEST(Names, AreAddedStoredRestoredPlayedAndDeletedAsThemselves) {
    const Text folder = "E:\\音乐\\";
    std::vector<Text> paths;
    for (const Name& n : kNames) paths.push_back(folder + textFromUtf8(utf8(n.utf8)));

    Harness h;
    h.storeSettings({"[配置]", "透明度=240"});
    h.start();
    h.dialogs.picks.push_back(paths);
    h.press(h.ui().透明标签7);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        EXPECT_EQ(h.stored("列表", std::to_string(i + 1)), paths[i]);
        EXPECT_EQ(h.ui().超级列表框1.rowTitle(int(i)), fromHex(kNames[i].gb18030Hex));
    }
    EXPECT_NE(h.ui().超级列表框1.rowTitle(1), h.ui().超级列表框1.rowTitle(2)) << "the two Korean names";

    Harness again;
    again.storeSettings({});
    std::filesystem::remove(again.platform->settings.file);
    std::filesystem::copy_file(h.platform->settings.file, again.platform->settings.file);
    for (const Text& path : paths) again.media.add(path, 60000);
    again.start();
    ASSERT_EQ(again.app().PlaylistPaths, paths);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        EXPECT_EQ(again.ui().超级列表框1.rowTitle(int(i)), fromHex(kNames[i].gb18030Hex));
        again.clickRow(int(i));
        EXPECT_EQ(again.player().openPath(), paths[i]);
        EXPECT_EQ(again.ui().媒体播放1.playState(), PlayState::Playing) << utf8(kNames[i].utf8);
    }

    // The second Korean name goes; the first, so alike in code page 936,
    // stays.
    again.rightClickRow(2);
    std::vector<Text> left = paths;
    left.erase(left.begin() + 2);
    EXPECT_EQ(again.app().PlaylistPaths, left);
    for (std::size_t i = 0; i < left.size(); ++i) EXPECT_EQ(again.stored("列表", std::to_string(i + 1)), left[i]);
    EXPECT_EQ(again.stored("列表", std::to_string(left.size() + 1)), "");
}

}  // namespace
}  // namespace yy::sim
