#pragma once
// The about window's controls, found by their form names once (the form
// and the handlers are in about/).
#include "platform/components.h"
#include "platform/window.h"

namespace yy {

struct AboutWindow {
    explicit AboutWindow(Window& window);
    Window& window;
    TransLabel &透明标签1, &透明标签2, &透明标签3, &透明标签4, &透明标签5, &透明标签6, &透明标签7;
    Label &标签1, &标签2;
    Timer& 时钟8;
};

}  // namespace yy
