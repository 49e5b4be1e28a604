// Start-up on the simulated platform: the first run and the restore.
#include <gtest/gtest.h>

#include "mixer/mixer_volume.h"
#include "tests/sim/sim_harness.h"

namespace yy::sim {
namespace {

// The exact bytes a first run must write: one section, CRLF line ends, a trailing CRLF and no list
// section.
const std::string kFirstRunFile =
    "[配置]\r\n"
    "透明度=240\r\n"
    "背景颜色=16764671\r\n"
    "文本颜色=12632256\r\n"
    "标签颜色=16711824\r\n";

// The parameter is the answer the simulated dialog gives to the first-run question.
class FirstRun : public ::testing::TestWithParam<bool> {};

TEST_P(FirstRun, AsksAboutTheShortcutAndStoresTheBuiltInLook) {
    const bool yes = GetParam();
    Harness h;
    h.dialogs.answerYes = yes;
    h.start();

    ASSERT_EQ(h.dialogs.boxes.size(), 1u);
    EXPECT_EQ(h.dialogs.boxes[0].kind, "yesno");
    EXPECT_EQ(h.dialogs.boxes[0].text, "欢迎使用，您是第一次运行柚柚音乐，是否创建一个桌面快捷方式？");
    EXPECT_EQ(h.dialogs.boxes[0].caption, "信息：");
    // A shortcut is made only on yes; no leaves the list empty.
    EXPECT_EQ(h.shell.shortcuts, yes ? std::vector<Text>{"柚柚音乐"} : std::vector<Text>{});

    EXPECT_EQ(h.fileBytes(), kFirstRunFile);
    EXPECT_EQ(h.window().height(), 400);
    EXPECT_EQ(h.window().opacity(), 240);
    EXPECT_EQ(h.window().left(), 392);
    EXPECT_EQ(h.window().top(), 132);
    EXPECT_TRUE(h.window().shown());
    EXPECT_EQ(h.window().icon, "asset:app.ico");
    EXPECT_EQ(h.ui().超级列表框1.rowCount(), 0);
    EXPECT_EQ(h.ui().透明标签15.text(), "循环一次");
    EXPECT_EQ(h.app().PlayMode, 4);
    // The position-changed event after creation starts the tick.
    EXPECT_EQ(h.ui().时钟2.period(), 1000);
    // 时钟3 stays stopped, with period 0.
    EXPECT_EQ(h.ui().时钟3.period(), 0);
    // The mixer line opened once the window showed, its volume left alone.
    EXPECT_TRUE(h.app().MixerVolume->isOpen(0));
    EXPECT_TRUE(h.mixer.volumeWrites().empty());
}

INSTANTIATE_TEST_SUITE_P(AnswerYesOrNo, FirstRun, ::testing::Bool());

// Each pass is a separate start whose folder creation is refused; since no file is ever written,
// the next start again finds none and asks again.
TEST(FirstRun, UnwritableFolderAsksAgainAtEveryStart) {
    for (int start = 0; start < 2; ++start) {
        Harness h;
        h.files.refuseDirectories = true;
        h.start();
        EXPECT_EQ(h.dialogs.boxes.size(), 1u);
        EXPECT_FALSE(h.fileExists());
        // The program runs on with the built-in look.
        EXPECT_EQ(h.window().opacity(), 240);
    }
}

TEST(Restore, AppliesEveryStoredValue) {
    Harness h;
    h.storeSettings({"[配置]", "透明度=200", "背景颜色=65280", "文本颜色=8388736", "标签颜色=255", "cici=3",
                     "播放模式=2", "音量=350", "[列表]", "1=E:\\音乐\\一.mp3", "2=E:\\音乐\\二.wma"});
    const std::string before = h.fileBytes();
    h.start();

    EXPECT_TRUE(h.dialogs.boxes.empty());
    ListView& list = h.ui().超级列表框1;
    ASSERT_EQ(list.rowCount(), 2);
    EXPECT_EQ(list.rowTitle(0), "一.mp3");
    EXPECT_EQ(list.rowTitle(1), "二.wma");
    EXPECT_EQ(list.selection(), -1);
    EXPECT_EQ(h.app().PlaylistPaths, (std::vector<Text>{"E:\\音乐\\一.mp3", "E:\\音乐\\二.wma"}));
    EXPECT_EQ(h.app().PlayMode, 2);
    EXPECT_EQ(h.ui().透明标签15.text(), "列表循环");
    EXPECT_EQ(h.window().opacity(), 200);
    EXPECT_EQ(h.ui().多功能条2.position(), 200);
    EXPECT_EQ(list.background(), 65280u);
    EXPECT_EQ(list.textBackground(), 65280u);
    EXPECT_EQ(list.textColour(), 8388736u);
    EXPECT_EQ(h.ui().透明标签1.colour(), 255u);
    EXPECT_EQ(h.ui().滑块条1.position(), 350);
    // Stored volume 350 sets the slider to 350, and the mixer gets one write with both values at
    // 35000, the position times 100.
    EXPECT_EQ(h.mixer.volumeWrites(), (std::vector<std::pair<std::int32_t, std::int32_t>>{{35000, 35000}}));
    // Nothing is played, and the values written back are the ones stored.
    EXPECT_EQ(h.player().playState(), PlayState::NotOpen);
    EXPECT_EQ(h.fileBytes(), before);

    h.finish();
    // Neither restoring nor exiting changes the stored bytes.
    EXPECT_EQ(h.fileBytes(), before) << "nothing is written at exit";
}

// One stored 透明度 value, the window opacity writes it must cause in order, the bar position that
// follows and the value stored back.
struct OpacityCase {
    std::string stored;
    std::vector<int> opacityWrites;
    int bar;
    std::string storedAfter;
    friend void PrintTo(const OpacityCase& c, std::ostream* os) { *os << "stored " << c.stored; }
};

class StoredOpacity : public ::testing::TestWithParam<OpacityCase> {};

TEST_P(StoredOpacity, IsClampedByTheBarAndWrittenBack) {
    const OpacityCase& c = GetParam();
    Harness h;
    h.storeSettings({"[配置]", "透明度=" + c.stored});
    h.start();
    EXPECT_EQ(h.window().opacityWrites, c.opacityWrites);
    EXPECT_EQ(h.ui().多功能条2.position(), c.bar);
    EXPECT_EQ(h.stored("配置", "透明度"), c.storedAfter);
}

// 10 is written as read, then raised by the bar to 30, which is stored back; 300 becomes 255;
// garbage reads as 0 and also ends at 30. So the bar holds values from 30 to 255.
INSTANTIATE_TEST_SUITE_P(Values, StoredOpacity,
                         ::testing::Values(OpacityCase{"10", {10, 30}, 30, "30"},
                                           OpacityCase{"300", {255, 255}, 255, "255"},
                                           OpacityCase{"50", {50}, 50, "50"},
                                           OpacityCase{"240", {240, 240}, 240, "240"},
                                           OpacityCase{"garbage", {0, 30}, 30, "30"}));

struct VolumeCase {
    std::vector<std::string> lines;
    int slider;
    std::vector<std::pair<std::int32_t, std::int32_t>> mixerWrites;
    std::string storedAfter;
    friend void PrintTo(const VolumeCase& c, std::ostream* os) { *os << "slider " << c.slider; }
};

class StoredVolume : public ::testing::TestWithParam<VolumeCase> {};

TEST_P(StoredVolume, MovesTheSliderAndTheMixerOnlyWhenItDiffers) {
    const VolumeCase& c = GetParam();
    Harness h;
    h.storeSettings(c.lines);
    h.start();
    EXPECT_EQ(h.ui().滑块条1.position(), c.slider);
    EXPECT_EQ(h.mixer.volumeWrites(), c.mixerWrites);
    EXPECT_EQ(h.stored("配置", "音量"), c.storedAfter);
}

// 900 is above the slider's top of 700 and is cut to it, so the mixer gets 70000 in both values
// and 700 is stored; 100 matches the slider's starting position, so the mixer is not written.
INSTANTIATE_TEST_SUITE_P(
    Values, StoredVolume,
    ::testing::Values(VolumeCase{{"[配置]", "音量=100"}, 100, {}, "100"},
                      VolumeCase{{"[配置]", "音量=900"}, 700, {{70000, 70000}}, "700"},
                      VolumeCase{{"[配置]", "音量=0"}, 0, {{0, 0}}, "0"},
                      // Never moved: the slider stays, the system volume too.
                      VolumeCase{{"[配置]", "透明度=240"}, 100, {}, ""}));

TEST(Restore, StoredPlayModes) {
    // A mode outside 1 to 4 keeps the label; a missing one is the label's.
    const struct {
        std::vector<std::string> lines;
        int mode;
        Text label;
    } cases[] = {
        {{"[配置]", "播放模式=7"}, 7, "循环一次"},
        {{"[配置]", "透明度=240"}, 4, "循环一次"},
        {{"[配置]", "播放模式=3"}, 3, "单曲播放"},
    };
    // Each case starts its own harness; lines[1] names the case in failure output.
    for (const auto& c : cases) {
        Harness h;
        h.storeSettings(c.lines);
        h.start();
        EXPECT_EQ(h.app().PlayMode, c.mode) << c.lines[1];
        EXPECT_EQ(h.ui().透明标签15.text(), c.label) << c.lines[1];
    }
}

TEST(Restore, CreatesTheMissingSettingsFolderOneLevel) {
    Harness h;
    h.start();
    // Exactly one directory is created, the settings folder itself, and no parents.
    ASSERT_EQ(h.files.created.size(), 1u);
    EXPECT_EQ(h.files.created[0], h.platform->settings.folder);
}

}  // namespace
}  // namespace yy::sim
