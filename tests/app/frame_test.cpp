// The window's own buttons: tray, close, panel; and the about window.
#include <gtest/gtest.h>

#include "about/credits.h"
#include "about/links.h"
#include "tests/sim/sim_harness.h"

namespace yy::sim {
namespace {

// Each test starts from a stored one-row list whose file the simulated media knows as 600000 ms
// long, so playback started by clickRow(0) is still running after the few seconds these tests let
// pass.
class Frame : public ::testing::Test {
protected:
    void SetUp() override {
        h.media.add("a\\1.mp3", 600000);
        h.storeSettings({"[配置]", "透明度=240", "cici=2", "[列表]", "1=a\\1.mp3"});
        h.start();
    }
    // gtest builds a new fixture for each test, so every test gets its own harness and no window
    // or player state carries over.
    Harness h;
};

// The window's panel is opened, the window moved and row 0 played before it goes to the tray, so
// the restore can be checked against each of those.
TEST_F(Frame, OnlyADoubleClickBringsTheWindowBackFromTheTray) {
    h.press(h.ui().透明标签13);  // panel open
    h.window().userMoveTo(500, 50);
    h.clickRow(0);
    h.press(h.ui().透明标签9);
    EXPECT_FALSE(h.window().visible());
    ASSERT_TRUE(h.window().trayIcon());
    // trayIcon() yields a pointer to a pair, here the icon asset and its text, so the ASSERT above
    // keeps the dereferences from reaching null.
    EXPECT_EQ(h.window().trayIcon()->first, "asset:app.ico");
    EXPECT_EQ(h.window().trayIcon()->second, "在听吗？");

    h.tray(TrayLeftClick);
    h.tray(TrayRightClick);
    EXPECT_FALSE(h.window().visible());
    EXPECT_TRUE(h.window().hasTrayIcon());

    h.seconds(3);  // playback goes on while hidden
    h.tray(TrayLeftDoubleClick);
    EXPECT_TRUE(h.window().visible());
    EXPECT_FALSE(h.window().hasTrayIcon());
    // 504 is the height with the panel open, from the first press, and 500 the left edge the user
    // moved to; both must survive the trip through the tray.
    EXPECT_EQ(h.window().height(), 504);
    EXPECT_EQ(h.window().left(), 500);
    EXPECT_EQ(h.ui().超级列表框1.selection(), 0);
    EXPECT_EQ(h.player().playState(), PlayState::Playing);
    // Three simulated seconds while hidden take the position from 0 to 3000 ms.
    EXPECT_EQ(h.player().positionMs(), 3000);
}

// Three presses alternate 504, 400, 504; a height set by other means, here 450, is brought to 400
// by the next press rather than opened.
TEST_F(Frame, TheChevronTogglesThePanel) {
    std::vector<int> heights;
    for (int i = 0; i < 3; ++i) {
        h.press(h.ui().透明标签13);
        heights.push_back(h.window().height());
    }
    EXPECT_EQ(heights, (std::vector<int>{504, 400, 504}));
    h.window().setHeight(450);
    h.press(h.ui().透明标签13);
    EXPECT_EQ(h.window().height(), 400);
}

// fileBytes is sampled after opening the about window and hiding to the tray, so only the close
// itself is measured.
TEST_F(Frame, ClosingWithTheAboutWindowOpenClosesBothAndWritesNothing) {
    h.press(h.ui().透明标签8);
    ASSERT_NE(h.aboutWindow(), nullptr);
    h.press(h.ui().透明标签9);  // hidden, icon present
    const std::string before = h.fileBytes();

    h.ui().透明标签10.fireLeftDown();
    // Right after the click the main window must still be found, since the close only queues its
    // destruction.
    EXPECT_NE(h.windows.find("MainWindow"), nullptr) << "the destruction is queued";
    // run() drains the queue and returns 0; the owned about window is destroyed before its owner,
    // and both of the app's pointers end up null.
    EXPECT_EQ(h.windows.run(), 0);
    EXPECT_EQ(h.windows.destroyed, (std::vector<std::string>{"AboutWindow", "MainWindow"}));
    EXPECT_EQ(h.app().main, nullptr);
    EXPECT_EQ(h.app().about, nullptr);
    h.finish();
    EXPECT_EQ(h.fileBytes(), before);
}

TEST_F(Frame, TheWillBeDestroyedHandlerResetsTheIconAndRemovesTheTrayIcon) {
    h.press(h.ui().透明标签9);
    SimWindow& w = h.window();
    std::string iconAtEnd = "unset";
    bool trayAtEnd = true;
    // The program's handler is kept and called first from the wrapper, so the icon and tray state
    // are read after it has run but while the window still exists.
    auto inner = w.onWillBeDestroyed;
    w.onWillBeDestroyed = [&] {
        inner();
        iconAtEnd = w.icon;
        trayAtEnd = w.hasTrayIcon();
    };
    w.destroyLater();
    // destroyLater only queues; settle() runs the queue so the wrapped handler fires.
    h.windows.settle();
    EXPECT_EQ(iconAtEnd, "");
    EXPECT_FALSE(trayAtEnd);
}

class About : public Frame {
protected:
    // aboutWindow() is dereferenced without a check, so every test must open the about window
    // before calling this.
    SimWindow& about() { return *h.aboutWindow(); }
    TransLabel& credits() { return about().control<TransLabel>("透明标签1"); }
};

TEST_F(About, OpensOnceAndAnimatesToItsSizeThenScrolls) {
    h.press(h.ui().透明标签8);
    // A second press while the window is open creates nothing new: two windows in all and one
    // activation.
    h.press(h.ui().透明标签8);
    ASSERT_EQ(h.windows.windows().size(), 2u);
    EXPECT_EQ(about().owner(), &h.window());
    EXPECT_EQ(about().activations, 1) << "the second click only brings it to the front";
    EXPECT_EQ(about().left(), 353);
    EXPECT_EQ(about().top(), 57);
    EXPECT_EQ(about().width(), 0);
    EXPECT_EQ(about().height(), 2);
    EXPECT_EQ(credits().top(), 220);

    std::vector<int> widths, heights;
    // Width grows 3 px per 10 ms tick from 0, reaching 318 at tick 105 and 321 at tick 106 while
    // the height holds at 2; from tick 107 the height grows 1 px per tick, so the last of the 239
    // height ticks gives 2 + 239 = 241.
    for (int i = 0; i < 107 + 239; ++i) {
        h.advanceMs(10);
        widths.push_back(about().width());
        heights.push_back(about().height());
    }
    EXPECT_EQ(widths[0], 3);
    EXPECT_EQ(widths[105], 318);
    EXPECT_EQ(widths[106], 321);
    EXPECT_EQ(heights[106], 2);
    EXPECT_EQ(heights[107], 3);
    EXPECT_EQ(heights.back(), 241);
    EXPECT_EQ(credits().top(), 220);

    std::vector<int> tops;
    // The credits move up 1 px per tick, tick i giving 219 − i, so tick 839 gives −620; tick 840
    // wraps back to 220 and the scroll starts over while the window size stays put.
    for (int i = 0; i < 842; ++i) {
        h.advanceMs(10);
        tops.push_back(credits().top());
    }
    EXPECT_EQ(tops[0], 219);
    EXPECT_EQ(tops[838], -619);
    EXPECT_EQ(tops[839], -620);
    EXPECT_EQ(tops[840], 220);
    EXPECT_EQ(tops[841], 219);
    EXPECT_EQ(about().width(), 321);
    EXPECT_EQ(about().height(), 241);
}

TEST_F(About, LinksOpenTheirAddressesAndXCloses) {
    h.press(h.ui().透明标签8);
    auto press = [&](const char* name) { h.press(about().control<TransLabel>(name)); };
    press("透明标签7");
    press("透明标签5");
    press("透明标签3");
    press("透明标签2");
    // The first four links open silently; 透明标签4 also shows a message box, and the five presses
    // open six addresses in this order.
    EXPECT_TRUE(h.dialogs.boxes.empty()) << "the links open without a word";
    press("透明标签4");
    EXPECT_EQ(h.dialogs.boxes.back().text, "非常感谢，弹出网址后，可将其关掉");
    EXPECT_EQ(h.dialogs.boxes.back().caption, "信息：");
    EXPECT_EQ(h.shell.opened,
              (std::vector<Text>{links::StudioPageAddress, links::UpdatePageAddress, links::MoneyPageAddress,
                                 links::ContactPageAddress, links::ReferralPageAddress1,
                                 links::ReferralPageAddress2}));
    for (const char* referral : {links::ReferralPageAddress1, links::ReferralPageAddress2})
        EXPECT_NE(std::string(referral).find("/pages/ptp.php?refid="), std::string::npos);

    // 透明标签6 closes the about window and clears the app's pointer to it; a new press opens a fresh
    // one at width 0.
    press("透明标签6");
    EXPECT_EQ(h.aboutWindow(), nullptr);
    EXPECT_EQ(h.app().about, nullptr);
    // It opens again, from the start of its animation.
    h.press(h.ui().透明标签8);
    EXPECT_EQ(about().width(), 0);
}

// Splits on CRLF only, always keeping the piece after the last CRLF, so text ending in CRLF yields
// a final empty element and empty text yields one empty element.
std::vector<Text> linesOf(const Text& text) {
    std::vector<Text> lines;
    std::size_t from = 0;
    for (;;) {
        std::size_t at = text.find("\r\n", from);
        lines.push_back(text.substr(from, at == Text::npos ? Text::npos : at - from));
        if (at == Text::npos) break;
        from = at + 2;
    }
    return lines;
}

// CreditsText takes the settings folder with its trailing separator and places it, after six
// spaces, into element 41; the other lines carry fixed runs of leading spaces.
TEST(Credits, HaveSixtyOneLinesWithTheirLeadingSpaces) {
    const std::vector<Text> lines = linesOf(CreditsText("D:\\Program Files\\柚柚音乐\\"));
    ASSERT_EQ(lines.size(), 61u);
    EXPECT_EQ(lines[0], std::string(16, ' ') + "欢迎使用！");
    EXPECT_EQ(lines[21], std::string(8, ' ') + "+ +柚柚音乐使用说明++");
    EXPECT_EQ(lines[41], std::string(6, ' ') + "删除D:\\Program Files\\柚柚音乐\\");
    EXPECT_EQ(lines[43], std::string(14, ' ') + "下的 配置文件即可");
    EXPECT_EQ(lines[51], std::string(10, ' ') + "即将推出滑动版，请关注");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[60], "");
}

// The line that tells how to start afresh names the folder the settings
// file really lives in.
TEST_F(About, CreditsNameTheSettingsFolderInUse) {
    h.press(h.ui().透明标签8);
    // The folder is built as the platform holds it plus the native separator, giving the trailing
    // separator CreditsText puts into the text.
    const std::string folder =
        h.platform->settings.folder.string() + char(std::filesystem::path::preferred_separator);
    const std::vector<Text> lines = linesOf(credits().text());
    ASSERT_EQ(lines.size(), 61u);
    EXPECT_EQ(lines[41], std::string(6, ' ') + "删除" + folder);
    EXPECT_EQ(lines[43], std::string(14, ' ') + "下的 配置文件即可");
    // A second, POSIX-style path shows the folder is inserted verbatim after six spaces and the
    // fixed prefix.
    EXPECT_EQ(linesOf(CreditsText("/home/u/.config/柚柚音乐/"))[41], "      删除/home/u/.config/柚柚音乐/");
}

}  // namespace
}  // namespace yy::sim
