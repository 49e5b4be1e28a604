/*
 * Binds every main-window control member, once, to the window's control of the same form name.
 */
#include "context/main_window.h"

namespace yy {

// Reads the member `window`, not the parameter, and stringizes the member name as the form name.
#define YY_CONTROL(type, name) name(window.control<type>(#name))

// Members initialize in declaration order; `window` is declared first, so it is bound before any
// lookup reads it, whatever this list's order.
MainWindow::MainWindow(Window& w)
    : window(w),
      YY_CONTROL(Label, 标签1), YY_CONTROL(Label, 标签3), YY_CONTROL(Label, 标签4),
      YY_CONTROL(Label, 标签5), YY_CONTROL(Label, 标签6), YY_CONTROL(Label, 标签7),
      YY_CONTROL(Label, 标签8), YY_CONTROL(Label, 标签9), YY_CONTROL(Label, 标签10),
      YY_CONTROL(SuperBar, 多功能条1), YY_CONTROL(SuperBar, 多功能条2), YY_CONTROL(SuperBar, 滑块条1),
      YY_CONTROL(TransLabel, 透明标签1), YY_CONTROL(TransLabel, 透明标签2), YY_CONTROL(TransLabel, 透明标签3),
      YY_CONTROL(TransLabel, 透明标签4), YY_CONTROL(TransLabel, 透明标签5), YY_CONTROL(TransLabel, 透明标签6),
      YY_CONTROL(TransLabel, 透明标签7), YY_CONTROL(TransLabel, 透明标签8), YY_CONTROL(TransLabel, 透明标签9),
      YY_CONTROL(TransLabel, 透明标签10), YY_CONTROL(TransLabel, 透明标签11), YY_CONTROL(TransLabel, 透明标签12),
      YY_CONTROL(TransLabel, 透明标签13), YY_CONTROL(TransLabel, 透明标签14), YY_CONTROL(TransLabel, 透明标签15),
      YY_CONTROL(EditBox, 编辑框1), YY_CONTROL(EditBox, 编辑框2),
      YY_CONTROL(ListView, 超级列表框1),
      YY_CONTROL(MediaPlay, 媒体播放1),
      YY_CONTROL(Timer, 时钟2), YY_CONTROL(Timer, 时钟3) {}

#undef YY_CONTROL

}  // namespace yy
