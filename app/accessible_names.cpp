#include "app/accessible_names.h"

#include "store/settings_schema.h"

namespace yy {

namespace {

using Role = AccessibleRole;

constexpr AccessibleSpec named(TextView control, Role role, TextView name, TextView description = {},
                               TextView action = {}) {
    AccessibleSpec s;
    s.control = control;
    s.role = role;
    s.name = name;
    s.description = description;
    s.action = action;
    return s;
}

constexpr AccessibleSpec button(TextView control, TextView name, TextView description = {}) {
    return named(control, Role::Button, name, description, "按下");
}

// Named by its own text, whatever it shows at the moment.
constexpr AccessibleSpec ownText(TextView control, Role role, TextView description = {}, TextView action = {}) {
    return named(control, role, {}, description, action);
}

constexpr AccessibleSpec link(TextView control) { return ownText(control, Role::Link, {}, "打开"); }

// Named by the mode it shows: the text of the label beside it.
constexpr AccessibleSpec modeSwitch() {
    AccessibleSpec s = button("透明标签14", {}, "点击此处设置播放模式");
    s.nameFrom = "透明标签15";
    return s;
}

// The chevron under the list: its name and state follow the panel.
constexpr AccessibleSpec chevron() {
    AccessibleSpec s = button("透明标签13", "展开面板", "关机时间、播放模式、透明度和颜色");
    s.expandedAbove = schema::kFoldedHeight;
    s.expandedName = "收起面板";
    return s;
}

constexpr TextView kBackground = "设为播放列表的背景颜色";
constexpr TextView kTextColour = "设为播放列表的文字颜色";

// The main window, from the top down and from left to right.
constexpr AccessibleSpec kMainWindow[] = {
    named({}, Role::Window, {}),
    named("滑块条1", Role::Slider, "音量"),
    button("透明标签8", "关于"),
    button("透明标签9", "隐藏到托盘"),
    button("透明标签10", "关闭"),
    ownText("透明标签1", Role::StatusLine),
    button("透明标签5", "暂停", "暂停或继续播放"),
    button("透明标签4", "上一首"),
    button("透明标签3", "播放"),
    button("透明标签6", "下一首"),
    button("透明标签7", "添加歌曲", "单击添加音乐文件，可多选"),
    named("多功能条1", Role::ProgressBar, "播放进度"),
    named("超级列表框1", Role::List, "播放列表", "单击左键播放，单击右键删除", "播放"),
    chevron(),
    // The panel.
    ownText("透明标签11", Role::Label),
    named("编辑框2", Role::TextField, "小时"),
    named("编辑框1", Role::TextField, "分钟"),
    ownText("透明标签2", Role::Button, "到设定的时间关机", "按下"),
    modeSwitch(),
    named("多功能条2", Role::Slider, "皮肤透明度"),
    button("标签1", "绿色", kBackground),
    button("标签10", "橙色", kBackground),
    button("标签9", "紫罗兰色", kBackground),
    button("标签8", "粉色", kBackground),
    button("标签4", "随机颜色", "随机设置播放列表和状态栏的颜色"),
    button("标签7", "紫色", kTextColour),
    button("标签6", "蓝色", kTextColour),
    button("标签5", "深灰色", kTextColour),
    button("标签3", "黄色", kTextColour),
};

// The about window: the credits, then the links as they lie.
constexpr AccessibleSpec kAboutWindow[] = {
    named({}, Role::Window, "关于柚柚音乐"),
    ownText("透明标签1", Role::Label),
    link("透明标签2"),
    link("透明标签5"),
    link("透明标签4"),
    link("透明标签7"),
    link("透明标签3"),
    button("透明标签6", "关闭"),
};

}  // namespace

std::span<const AccessibleSpec> AccessibleNames(TextView window) {
    if (window == "MainWindow") return kMainWindow;
    if (window == "AboutWindow") return kAboutWindow;
    return {};
}

}  // namespace yy
