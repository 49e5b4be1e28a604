#pragma once
// The main window's controls, found by their form names once, so handlers
// read like the form: ui.超级列表框1.selection(), ui.时钟2.setPeriod(1000).
#include "platform/components.h"
#include "platform/window.h"

namespace yy {

// The period of 时钟2, the main window's tick, while it runs.
inline constexpr int kMainTickMs = 1000;

struct MainWindow {
    explicit MainWindow(Window& window);

    Window& window;
    Label &标签1, &标签3, &标签4, &标签5, &标签6, &标签7, &标签8, &标签9, &标签10;
    SuperBar &多功能条1, &多功能条2, &滑块条1;
    TransLabel &透明标签1, &透明标签2, &透明标签3, &透明标签4, &透明标签5, &透明标签6, &透明标签7,
        &透明标签8, &透明标签9, &透明标签10, &透明标签11, &透明标签12, &透明标签13, &透明标签14,
        &透明标签15;
    EditBox &编辑框1, &编辑框2;
    ListView& 超级列表框1;
    MediaPlay& 媒体播放1;
    Timer &时钟2, &时钟3;
};

}  // namespace yy
