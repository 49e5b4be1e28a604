#pragma once
// The window platform over plain Win32: borderless skinned top-level windows
// built from forms, their components, and the message loop. Texts are GBK
// and go to the A-functions as they are.
//
// A window paints its skin tiled from the top-left and the texts of its
// TransLabels over it; Labels, EditBoxes, SuperBars and the ListView are
// child windows. A press on bare background (or a Label) drags the window.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/services.h"

namespace yy::win32 {

class Win32Window;

// Pictures and icons come from the executable's resources.
class ResourceAssets final : public Assets {
public:
    std::string bytes(const std::string& name) const override;
};

class Win32WindowSystem final : public WindowSystem {
public:
    using MediaFactory = std::function<std::unique_ptr<MediaPlay>(const ControlSpec&)>;

    Win32WindowSystem(const Assets& assets, MediaFactory media);
    ~Win32WindowSystem() override;

    Window* createWindow(const WindowSpec& spec, Window* owner) override;
    int run() override;

    const Assets& assets() const { return assets_; }
    std::unique_ptr<MediaPlay> makeMediaPlay(const ControlSpec& spec) const;
    void windowDestroyed(Win32Window* window);
    std::size_t windowCount() const { return windows_.size(); }

private:
    bool tabbed(HWND from) const;

    const Assets& assets_;
    MediaFactory media_;
    std::vector<std::unique_ptr<Win32Window>> windows_;
    std::vector<std::unique_ptr<Win32Window>> gone_;  // freed once their messages are done
};

// The font of a form's text: 宋体 at its pixel height (the default GUI
// font too), or a Song face with its metrics where 宋体 is missing.
HFONT fontFor(const Font& font);

// An icon from the bytes of an .ico file, the entry nearest `size` pixels.
HICON iconFromBytes(const std::string& bytes, int size);
// A bitmap from the bytes of a .bmp file.
HBITMAP bitmapFromBytes(const std::string& bytes);

}  // namespace yy::win32
