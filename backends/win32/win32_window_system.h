#pragma once
// Builds windows from forms, owns them, frees each once its messages are
// done, and runs the message loop (Esc, Tab and the media keys included)
// until no window is left.
#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

#include "backends/win32/win32_instance.h"
#include "platform/services.h"

namespace yy::win32 {

class Win32Window;
class Win32MediaKeys;

class Win32WindowSystem final : public WindowSystem {
public:
    using MediaFactory = std::function<std::unique_ptr<MediaPlay>(const ControlSpec&)>;

    Win32WindowSystem(const Assets& assets, MediaFactory media);
    ~Win32WindowSystem() override;

    Window* createWindow(const WindowSpec& spec, Window* owner) override;
    int run() override;

    // The keyboard's media keys, where the program offers them: the loop
    // and the windows hand them each message that may carry one.
    void setMediaKeys(Win32MediaKeys* keys) { mediaKeys_ = keys; }
    // Whether the message was a media key, now handled.
    bool mediaKey(UINT message, WPARAM wParam, LPARAM lParam) const;
    // The claim on the desktop session, where the program keeps one: the
    // main window hands it what later starts send.
    void setInstances(Win32Instances* instances) { instances_ = instances; }
    bool requestReceived(HWND window, const COPYDATASTRUCT& data) const {
        return instances_ && instances_->received(window, data);
    }
    void deliverRequests() const {
        if (instances_) instances_->deliver();
    }

    const Assets& assets() const { return assets_; }
    std::unique_ptr<MediaPlay> makeMediaPlay(const ControlSpec& spec) const;
    void windowDestroyed(Win32Window* window);
    std::size_t windowCount() const { return windows_.size(); }

private:
    bool tabbed(HWND from) const;
    void handle(MSG& msg);

    const Assets& assets_;
    MediaFactory media_;
    Win32MediaKeys* mediaKeys_ = nullptr;
    Win32Instances* instances_ = nullptr;
    std::vector<std::unique_ptr<Win32Window>> windows_;
    std::vector<std::unique_ptr<Win32Window>> gone_;  // freed once their messages are done
};

}  // namespace yy::win32
