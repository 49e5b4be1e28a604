/*
 * Binds each about-window control member, once at construction, to the window's control of the
 * same form name.
 */
#include "context/about_window.h"

namespace yy {

// Stringizes the member name, so each member must be named exactly like its form control.
#define YY_CONTROL(type, name) name(w.control<type>(#name))

AboutWindow::AboutWindow(Window& w)
    : window(w),
      YY_CONTROL(TransLabel, 透明标签1), YY_CONTROL(TransLabel, 透明标签2), YY_CONTROL(TransLabel, 透明标签3),
      YY_CONTROL(TransLabel, 透明标签4), YY_CONTROL(TransLabel, 透明标签5), YY_CONTROL(TransLabel, 透明标签6),
      YY_CONTROL(TransLabel, 透明标签7), YY_CONTROL(Label, 标签1), YY_CONTROL(Label, 标签2),
      YY_CONTROL(Timer, 时钟8) {}

#undef YY_CONTROL

}  // namespace yy
