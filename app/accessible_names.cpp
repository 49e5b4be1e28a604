#include "app/accessible_names.h"

#include "store/settings_schema.h"

namespace yy {

namespace {

using Role = AccessibleRole;

struct Row {
    const char* window;
    AccessibleSpec spec;
};

AccessibleSpec named(const char* control, Role role, const char* name, const char* description = "",
                     const char* action = "") {
    AccessibleSpec s;
    s.control = control;
    s.role = role;
    s.name = name;
    s.description = description;
    s.action = action;
    return s;
}

AccessibleSpec button(const char* control, const char* name, const char* description = "") {
    return named(control, Role::Button, name, description, "按下");
}

// Named by its own text, whatever it shows at the moment.
AccessibleSpec ownText(const char* control, Role role, const char* description = "", const char* action = "") {
    return named(control, role, "", description, action);
}

AccessibleSpec link(const char* control) { return ownText(control, Role::Link, "", "打开"); }

AccessibleSpec swatch(const char* control, const char* colour, const char* what) {
    return button(control, colour, what);
}

const char kBackground[] = "设为播放列表的背景颜色";
const char kTextColour[] = "设为播放列表的文字颜色";

const std::vector<Row>& Table() {
    static const std::vector<Row> table = [] {
        AccessibleSpec chevron = button("透明标签13", "展开面板", "关机时间、播放模式、透明度和颜色");
        chevron.expandedAbove = schema::kFoldedHeight;
        chevron.expandedName = "收起面板";
        AccessibleSpec modeSwitch = button("透明标签14", "", "点击此处设置播放模式");
        modeSwitch.nameFrom = "透明标签15";
        AccessibleSpec list = named("超级列表框1", Role::List, "播放列表", "单击左键播放，单击右键删除", "播放");
        AccessibleSpec window = named("", Role::Window, "");
        AccessibleSpec about = named("", Role::Window, "关于柚柚音乐");

        return std::vector<Row>{
            // The main window, from the top down and from left to right.
            {"MainWindow", window},
            {"MainWindow", named("滑块条1", Role::Slider, "音量")},
            {"MainWindow", button("透明标签8", "关于")},
            {"MainWindow", button("透明标签9", "隐藏到托盘")},
            {"MainWindow", button("透明标签10", "关闭")},
            {"MainWindow", ownText("透明标签1", Role::StatusLine)},
            {"MainWindow", button("透明标签5", "暂停", "暂停或继续播放")},
            {"MainWindow", button("透明标签4", "上一首")},
            {"MainWindow", button("透明标签3", "播放")},
            {"MainWindow", button("透明标签6", "下一首")},
            {"MainWindow", button("透明标签7", "添加歌曲", "单击添加音乐文件，可多选")},
            {"MainWindow", named("多功能条1", Role::ProgressBar, "播放进度")},
            {"MainWindow", list},
            {"MainWindow", chevron},
            // The panel.
            {"MainWindow", ownText("透明标签11", Role::Label)},
            {"MainWindow", named("编辑框2", Role::TextField, "小时")},
            {"MainWindow", named("编辑框1", Role::TextField, "分钟")},
            {"MainWindow", ownText("透明标签2", Role::Button, "到设定的时间关机", "按下")},
            {"MainWindow", modeSwitch},
            {"MainWindow", named("多功能条2", Role::Slider, "皮肤透明度")},
            {"MainWindow", swatch("标签1", "绿色", kBackground)},
            {"MainWindow", swatch("标签10", "橙色", kBackground)},
            {"MainWindow", swatch("标签9", "紫罗兰色", kBackground)},
            {"MainWindow", swatch("标签8", "粉色", kBackground)},
            {"MainWindow", swatch("标签4", "随机颜色", "随机设置播放列表和状态栏的颜色")},
            {"MainWindow", swatch("标签7", "紫色", kTextColour)},
            {"MainWindow", swatch("标签6", "蓝色", kTextColour)},
            {"MainWindow", swatch("标签5", "深灰色", kTextColour)},
            {"MainWindow", swatch("标签3", "黄色", kTextColour)},

            // The about window: the credits, then the links as they lie.
            {"AboutWindow", about},
            {"AboutWindow", ownText("透明标签1", Role::Label)},
            {"AboutWindow", link("透明标签2")},
            {"AboutWindow", link("透明标签5")},
            {"AboutWindow", link("透明标签4")},
            {"AboutWindow", link("透明标签7")},
            {"AboutWindow", link("透明标签3")},
            {"AboutWindow", button("透明标签6", "关闭")},
        };
    }();
    return table;
}

}  // namespace

std::vector<AccessibleSpec> AccessibleNames(const Text& window) {
    std::vector<AccessibleSpec> rows;
    for (const Row& row : Table())
        if (window == row.window) rows.push_back(row.spec);
    return rows;
}

}  // namespace yy
