// The program's transport and play modes driving the real media player:
// the virtual clock is moved along with real time, so the playback tick
// sees what the real player reports.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "backends/gst/gst_media_play.h"
#include "platform/encoding.h"
#include "tests/media/sample_files.h"
#include "tests/sim/sim_harness.h"

namespace yy::sim {
namespace {

class RealPlayer : public ::testing::Test {
protected:
    void SetUp() override {
        h.windows.mediaFactory = [](const ControlSpec& spec) { return makeGstMediaPlay(spec, "fakesink sync=true"); };
        first = textFromUtf8(test::samplePath("sine.wav"));
        // This file's literals are GBK; the sample's name is asked for in UTF-8.
        second = textFromUtf8(test::samplePath(reinterpret_cast<const char*>(u8"测试 歌曲.mp3")));
    }
    void startWithMode(int mode) {
        h.storeSettings({"[配置]", "透明度=240", "cici=3", "播放模式=" + std::to_string(mode), "[列表]",
                         "1=" + first, "2=" + second});
        h.start();
    }
    // Lets real time pass in 100 ms steps, the virtual clock along with it,
    // until `done` holds or `limitMs` has passed. The limits are generous:
    // on a busy machine the real pipeline can take seconds to start, and a
    // limit only decides when to give up, never what passes.
    template <class Done>
    bool runUntil(Done done, int limitMs) {
        for (int waited = 0; waited < limitMs; waited += 100) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            h.advanceMs(100);
        }
        return done();
    }
    MediaPlay& player() { return h.ui().媒体播放1; }
    static constexpr int kGiveUpMs = 20000;

    Harness h;
    Text first, second;
};

TEST_F(RealPlayer, ModeTwoMovesFromOneRealFileToTheNextAndBackToTheFirst) {
    startWithMode(2);
    h.clickRow(0);
    ASSERT_EQ(player().playState(), PlayState::Playing);
    EXPECT_EQ(h.ui().多功能条1.maximum(), 1500);
    // Read right after the start: the real pipeline may already have moved a
    // few milliseconds on a busy machine, never far.
    EXPECT_GE(h.app().StartPosition, 0);
    EXPECT_LT(h.app().StartPosition, 500);

    ASSERT_TRUE(runUntil([&] { return h.ui().超级列表框1.selection() == 1; }, kGiveUpMs));
    EXPECT_EQ(h.app().CurrentFile, second);
    EXPECT_EQ(player().playState(), PlayState::Playing);
    ASSERT_TRUE(runUntil([&] { return player().positionMs() > 300; }, kGiveUpMs)) << "the second file plays";

    ASSERT_TRUE(runUntil([&] { return h.ui().超级列表框1.selection() == 0; }, kGiveUpMs)) << "after the last, the first";
    EXPECT_EQ(h.app().CurrentFile, first);
}

TEST_F(RealPlayer, ModeThreeStopsAtTheEndAndRewinds) {
    startWithMode(3);
    h.clickRow(1);
    ASSERT_TRUE(runUntil([&] { return h.ui().时钟2.period() == 0; }, kGiveUpMs));
    EXPECT_EQ(player().playState(), PlayState::Stopped);
    EXPECT_EQ(player().positionMs(), 0);
    EXPECT_EQ(h.ui().超级列表框1.selection(), 1);
}

}  // namespace
}  // namespace yy::sim
