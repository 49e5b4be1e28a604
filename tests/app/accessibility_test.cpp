// What a screen reader is told about both windows, and the keyboard's way
// through them, on the simulated platform: the table as a reader hears it,
// names that follow the program's state, the Tab order with the panel
// folded and open, and actions that run what the mouse runs.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/accessibility.h"
#include "tests/sim/sim_harness.h"

namespace yy::sim {
namespace {

using Role = AccessibleRole;
using Heard = std::vector<std::pair<Role, Text>>;

// The window and its controls as a reader meets them, in order.
Heard heard(const Window& w) {
    Heard out;
    if (const AccessibleSpec* spec = access::windowSpec(w)) out.emplace_back(spec->role, access::nameOf(w, *spec));
    for (Control* c : access::shown(w)) {
        const AccessibleSpec* spec = access::specOf(w, *c);
        out.emplace_back(spec->role, access::nameOf(w, *spec));
    }
    return out;
}

Text nameOf(const Window& w, const Control& c) { return access::nameOf(w, *access::specOf(w, c)); }

std::vector<std::string> names(const std::vector<Control*>& controls) {
    std::vector<std::string> out;
    for (const Control* c : controls) out.push_back(c->name());
    return out;
}

class Accessibility : public ::testing::Test {
protected:
    void SetUp() override {
        h.media.add("a\\1.mp3", 600000);
        h.media.add("a\\2.mp3", 300000);
        h.media.add("a\\3.mp3", 300000);
        h.storeSettings({"[配置]", "透明度=240", "音量=100", "播放模式=4", "cici=4", "[列表]", "1=a\\1.mp3",
                         "2=a\\2.mp3", "3=a\\3.mp3"});
        h.start();
    }
    Harness h;
};

TEST_F(Accessibility, TheMainWindowAsAReaderHearsIt) {
    const Heard expected{
        {Role::Window, "柚柚音乐"},       {Role::Slider, "音量"},
        {Role::Button, "关于"},           {Role::Button, "隐藏到托盘"},
        {Role::Button, "关闭"},           {Role::StatusLine, ""},
        {Role::Button, "暂停"},           {Role::Button, "上一首"},
        {Role::Button, "播放"},           {Role::Button, "下一首"},
        {Role::Button, "添加歌曲"},       {Role::ProgressBar, "播放进度"},
        {Role::List, "播放列表"},         {Role::Button, "展开面板"},
        {Role::Label, "设定关机时间"},    {Role::TextField, "小时"},
        {Role::TextField, "分钟"},        {Role::Button, "点击此处确定"},
        {Role::Button, "循环一次"},       {Role::Slider, "皮肤透明度"},
        {Role::Button, "绿色"},           {Role::Button, "橙色"},
        {Role::Button, "紫罗兰色"},       {Role::Button, "粉色"},
        {Role::Button, "随机颜色"},       {Role::Button, "紫色"},
        {Role::Button, "蓝色"},           {Role::Button, "深灰色"},
        {Role::Button, "黄色"},
    };
    EXPECT_EQ(heard(h.window()), expected);
    const AccessibleSpec& add = *access::specOf(h.window(), h.ui().透明标签7);
    EXPECT_EQ(add.description, "单击添加音乐文件，可多选");
    EXPECT_EQ(access::specOf(h.window(), h.ui().超级列表框1)->description, "单击左键播放，单击右键删除");
}

TEST_F(Accessibility, TheAboutWindowAsAReaderHearsIt) {
    h.press(h.ui().透明标签8);
    ASSERT_NE(h.aboutWindow(), nullptr);
    Heard about = heard(*h.aboutWindow());
    ASSERT_GE(about.size(), 2u);
    EXPECT_EQ(about[1].first, Role::Label);
    EXPECT_NE(about[1].second.find("欢迎使用！"), Text::npos) << "the credits are read as they scroll";
    about.erase(about.begin() + 1);
    const Heard expected{
        {Role::Window, "关于柚柚音乐"}, {Role::Link, "联系作者"}, {Role::Link, "软件更新"}, {Role::Link, "支持作者"},
        {Role::Link, "桐枝工作室"},     {Role::Link, "网络赚钱"}, {Role::Button, "关闭"},
    };
    EXPECT_EQ(about, expected);
}

// Every control the user can act on is in the table, and every row of the
// table is a control of its form.
TEST_F(Accessibility, EveryControlTheUserActsOnIsNamed) {
    h.press(h.ui().透明标签8);
    for (SimWindow* w : {&h.window(), h.aboutWindow()}) {
        ASSERT_NE(w, nullptr);
        std::set<std::string> inTable;
        for (const AccessibleSpec& spec : w->spec().accessible) {
            if (spec.control.empty()) continue;
            EXPECT_NE(w->find(spec.control), nullptr) << w->spec().name << " has no " << spec.control;
            EXPECT_TRUE(inTable.insert(std::string(spec.control)).second) << spec.control << " twice";
        }
        for (const auto& c : w->controls()) {
            const auto* label = dynamic_cast<const TransLabel*>(c.get());
            const auto* swatch = dynamic_cast<const Label*>(c.get());
            const bool acts = (label && label->onLeftDown) || (swatch && swatch->onDoubleClick) ||
                              c->kind() == ControlKind::SuperBar || c->kind() == ControlKind::ListView ||
                              c->kind() == ControlKind::EditBox;
            if (acts) {
                EXPECT_TRUE(inTable.count(c->name())) << w->spec().name << ": " << c->name() << " unnamed";
            }
        }
    }
}

TEST_F(Accessibility, NamesFollowWhatTheControlsShow) {
    MainWindow& ui = h.ui();
    SimWindow& w = h.window();
    const AccessibleSpec& chevron = *access::specOf(w, ui.透明标签13);
    EXPECT_FALSE(access::isExpanded(w, chevron));
    h.press(ui.透明标签13);
    EXPECT_EQ(nameOf(w, ui.透明标签13), "收起面板");
    EXPECT_TRUE(access::isExpanded(w, chevron));
    EXPECT_EQ(names(access::expanders(w)), (std::vector<std::string>{"透明标签13"}));

    // The mode switch is named by the mode it shows; its label's change
    // renames the switch, not the label (which readers are not shown).
    EXPECT_EQ(names(access::namedBy(w, ui.透明标签15)), (std::vector<std::string>{"透明标签14"}));
    h.press(ui.透明标签14);
    EXPECT_EQ(nameOf(w, ui.透明标签14), "单曲循环");

    // The shutdown button reads as it shows.
    h.ui().编辑框2.userEdited("23");
    h.press(ui.透明标签2);
    EXPECT_EQ(nameOf(w, ui.透明标签2), "点击可取消");
    EXPECT_EQ(nameOf(w, ui.透明标签11), "关机的时间为:");
    EXPECT_EQ(names(access::namedBy(w, ui.透明标签2)), (std::vector<std::string>{"透明标签2"}));
    EXPECT_TRUE(access::namedBy(w, ui.透明标签3).empty()) << "a fixed name follows no text";

    // The status line is its text.
    h.clickRow(0);
    h.seconds(1);
    EXPECT_EQ(nameOf(w, ui.透明标签1), ui.透明标签1.text());
    EXPECT_EQ(ui.透明标签1.text(), "1.mp3正在播放");
}

TEST_F(Accessibility, TabGoesThroughWhatIsInView) {
    SimWindow& w = h.window();
    const std::vector<std::string> folded{"滑块条1", "透明标签8", "透明标签9", "透明标签10", "透明标签5",
                                          "透明标签4", "透明标签3", "透明标签6", "透明标签7", "多功能条1",
                                          "超级列表框1", "透明标签13"};
    EXPECT_EQ(names(access::focusOrder(w)), folded);

    h.press(h.ui().透明标签13);
    std::vector<std::string> open = folded;
    for (const char* c : {"编辑框2", "编辑框1", "透明标签2", "透明标签14", "多功能条2", "标签1", "标签10", "标签9",
                          "标签8", "标签4", "标签7", "标签6", "标签5", "标签3"})
        open.push_back(c);
    EXPECT_EQ(names(access::focusOrder(w)), open);

    // Round the ends, both ways; from nowhere to the first (or the last).
    EXPECT_EQ(access::nextFocus(w, nullptr, false)->name(), "滑块条1");
    EXPECT_EQ(access::nextFocus(w, nullptr, true)->name(), "标签3");
    EXPECT_EQ(access::nextFocus(w, &h.ui().标签3, false)->name(), "滑块条1");
    EXPECT_EQ(access::nextFocus(w, &h.ui().滑块条1, true)->name(), "标签3");
    EXPECT_EQ(access::nextFocus(w, &h.ui().透明标签13, false)->name(), "编辑框2");
    EXPECT_EQ(access::nextFocus(w, &h.ui().编辑框2, true)->name(), "透明标签13");
    // A control outside the order (the status line) starts from the first.
    EXPECT_EQ(access::nextFocus(w, &h.ui().透明标签1, false)->name(), "滑块条1");
}

TEST_F(Accessibility, ActionsRunWhatTheMouseRuns) {
    MainWindow& ui = h.ui();
    // A row's action plays it.
    access::activateRow(ui.超级列表框1, 1);
    EXPECT_EQ(ui.超级列表框1.selection(), 1);
    EXPECT_EQ(h.player().playState(), PlayState::Playing);
    EXPECT_EQ(h.app().CurrentFile, "a\\2.mp3");
    // ‖ pauses, ▶ plays on.
    EXPECT_TRUE(access::activate(ui.透明标签5));
    EXPECT_EQ(h.player().playState(), PlayState::Paused);
    EXPECT_TRUE(access::activate(ui.透明标签3));
    EXPECT_EQ(h.player().playState(), PlayState::Playing);
    // ▶▶ and the list's own action (Enter on the list) play the selected row.
    EXPECT_TRUE(access::activate(ui.透明标签6));
    EXPECT_EQ(h.app().CurrentFile, "a\\3.mp3");
    ui.超级列表框1.setSelection(0);
    EXPECT_TRUE(access::activate(ui.超级列表框1));
    EXPECT_EQ(h.app().CurrentFile, "a\\1.mp3");
    // A swatch's action is its double-click: the colour lands in the file.
    EXPECT_TRUE(access::activate(ui.标签1));
    EXPECT_EQ(ui.超级列表框1.background(), 65280u);
    EXPECT_EQ(h.stored("配置", "背景颜色"), "65280");
    // The chevron's action is its press.
    EXPECT_TRUE(access::activate(ui.透明标签13));
    EXPECT_EQ(h.window().height(), 504);
    // Nothing to run for a slider, and none for a list without a selection.
    EXPECT_FALSE(access::activate(ui.滑块条1));
    ui.超级列表框1.setSelection(-1);
    EXPECT_FALSE(access::activate(ui.超级列表框1));
    access::activateRow(ui.超级列表框1, 7);  // past the end: nothing
    EXPECT_EQ(h.app().CurrentFile, "a\\1.mp3");
}

// The list marks the row the player holds with the player's state.
TEST_F(Accessibility, TheRowInThePlayerIsMarkedWithItsState) {
    ListView& list = h.ui().超级列表框1;
    EXPECT_EQ(list.playerRow(), -1);
    h.clickRow(1);
    EXPECT_EQ(list.playerRow(), 1);
    EXPECT_EQ(list.playerRowMark(), "正在播放");
    h.press(h.ui().透明标签5);
    EXPECT_EQ(list.playerRowMark(), "已暂停");
    h.press(h.ui().透明标签5);
    EXPECT_EQ(list.playerRowMark(), "正在播放");

    // The selection moves away; the mark stays with the row that plays, and
    // follows it when a row above it goes.
    list.setSelection(0);
    h.rightClickRow(0);
    EXPECT_EQ(list.playerRow(), 0);
    EXPECT_EQ(list.rowTitle(list.playerRow()), "2.mp3");

    // Mode 4 after the last row: the file closes, nothing is marked.
    h.clickRow(1);
    h.seconds(300.5);
    EXPECT_EQ(h.player().playState(), PlayState::NotOpen);
    EXPECT_EQ(list.playerRow(), -1);
    EXPECT_EQ(list.playerRowMark(), "");

    // Deleting the row that plays takes the mark with it.
    h.clickRow(0);
    ASSERT_EQ(list.playerRow(), 0);
    h.rightClickRow(0);
    EXPECT_EQ(list.playerRow(), -1);
}

}  // namespace
}  // namespace yy::sim
