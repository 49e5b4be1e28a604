// Colour swatches, the transparency bar and the volume slider.
#include <gtest/gtest.h>

#include "tests/sim/sim_harness.h"

namespace yy::sim {
namespace {

// Every test gets a started harness; swatch looks up a label on the main window by its control
// name.
class Appearance : public ::testing::Test {
protected:
    void SetUp() override { h.start(); }
    Label& swatch(const char* name) { return h.window().control<Label>(name); }
    Harness h;
};

// One fixed swatch: background says whether it recolours the list background or its text, and
// stored is the exact text expected in the settings file.
struct SwatchCase {
    const char* name;
    bool background;  // else the text colour
    Colour colour;
    const char* stored;
};

TEST_F(Appearance, EachSwatchWritesItsLiteralAndChangesOnlyItsColour) {
    // The eight fixed swatches; 标签4 draws random colours and is tested on its own.
    const SwatchCase cases[] = {
        {"标签1", true, 65280, "65280"},        {"标签10", true, 33023, "33023"},
        {"标签9", true, 16711824, "16711824"},  {"标签8", true, 16754943, "16754943"},
        {"标签7", false, 8388736, "8388736"},   {"标签6", false, 16711680, "16711680"},
        {"标签5", false, 6316128, "6316128"},   {"标签3", false, 65535, "65535"},
    };
    ListView& list = h.ui().超级列表框1;
    for (const auto& c : cases) {
        // Cases run in order on one window, so the before values hold the previous swatch's
        // colours and each case proves it changed only its own colour.
        const Colour textBefore = list.textColour();
        const Colour backBefore = list.background();
        const Colour labelBefore = h.ui().透明标签1.colour();
        h.doubleClick(swatch(c.name));
        EXPECT_EQ(swatch(c.name).colour(), c.colour) << c.name << " is painted in its colour";
        if (c.background) {
            EXPECT_EQ(list.background(), c.colour) << c.name;
            EXPECT_EQ(list.textBackground(), c.colour) << c.name;
            EXPECT_EQ(list.textColour(), textBefore) << c.name;
            EXPECT_EQ(h.stored("配置", "背景颜色"), c.stored) << c.name;
        } else {
            EXPECT_EQ(list.textColour(), c.colour) << c.name;
            EXPECT_EQ(list.background(), backBefore) << c.name;
            EXPECT_EQ(h.stored("配置", "文本颜色"), c.stored) << c.name;
        }
        // No fixed swatch touches the status label colour.
        EXPECT_EQ(h.ui().透明标签1.colour(), labelBefore) << c.name;
    }
}

TEST_F(Appearance, TheRandomSwatchStoresWhatTheControlsShow) {
    // Each value is returned by the next draw; the 0 shows that black is still stored, as "0".
    h.random.script = {1677215, 0, 123456};  // r1 background, r2 text, r3 label
    h.doubleClick(swatch("标签4"));
    EXPECT_EQ(h.ui().超级列表框1.background(), 1677215u);
    EXPECT_EQ(h.ui().超级列表框1.textBackground(), 1677215u);
    EXPECT_EQ(h.ui().超级列表框1.textColour(), 0u);
    EXPECT_EQ(h.ui().透明标签1.colour(), 123456u);
    EXPECT_EQ(h.stored("配置", "背景颜色"), "1677215");
    EXPECT_EQ(h.stored("配置", "文本颜色"), "0");
    EXPECT_EQ(h.stored("配置", "标签颜色"), "123456");
    // Every draw is asked for the same maximum, 1677215.
    EXPECT_EQ(h.random.maxima, (std::vector<std::int32_t>{1677215, 1677215, 1677215}));
}

TEST_F(Appearance, TheTransparencyBarStoresAndAppliesItsPosition) {
    h.ui().多功能条2.setPosition(128);
    EXPECT_EQ(h.window().opacity(), 128);
    EXPECT_EQ(h.stored("配置", "透明度"), "128");
    // Position 10 is applied and stored as 30, so the bar already reports 30 when the handler
    // reads it.
    h.ui().多功能条2.setPosition(10);
    EXPECT_EQ(h.window().opacity(), 30);
    EXPECT_EQ(h.stored("配置", "透明度"), "30");
}

TEST_F(Appearance, TheVolumeSliderDrivesTheMixerInHundreds) {
    // Each position p reaches the mixer as p × 100 on both channels, e.g. 350 gives 35000; only
    // the last position, 700, stays stored.
    for (int position : {0, 350, 700}) h.ui().滑块条1.setPosition(position);
    EXPECT_EQ(h.mixer.volumeWrites(),
              (std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 0}, {35000, 35000}, {70000, 70000}}));
    EXPECT_EQ(h.stored("配置", "音量"), "700");
}

TEST_F(Appearance, ASettingsFileWithoutTheKeysGivesBlackAndKeepsGoing) {
    // A separate harness, so the settings can be written before it starts.
    Harness again;
    again.storeSettings({"[配置]", "背景颜色=粉色"});
    again.start();
    // An unreadable or missing colour reads as 0, black.
    EXPECT_EQ(again.ui().超级列表框1.background(), 0u);
    EXPECT_EQ(again.ui().透明标签1.colour(), 0u);
    // The opacity key is missing, yet the window still ends at 30.
    EXPECT_EQ(again.window().opacity(), 30);
}

TEST(Opacity, OutsideTheByteRangeIsOpaque) {
    Harness h;
    h.start();
    // Values below 0 or above 255 give a fully opaque 255; values from 0 to 255 pass through
    // unchanged.
    for (auto [alpha, expected] : {std::pair{-1, 255}, {0, 0}, {255, 255}, {256, 255}}) {
        h.window().setOpacity(alpha);
        EXPECT_EQ(h.window().opacity(), expected) << alpha;
    }
}

}  // namespace
}  // namespace yy::sim
