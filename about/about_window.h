#pragma once
// The about window: a 321 × 241 picture window that opens with a small
// animation (it widens from nothing, then grows downwards), then scrolls
// the credits upwards through the band between its two picture strips.
#include "platform/components.h"
#include "platform/form.h"
#include "platform/window.h"

namespace yy {

struct App;

// The form; the credits name `settingsFolder` (with its closing separator)
// as the place of the settings file.
WindowSpec AboutWindowForm(const Text& settingsFolder);

struct AboutWindow {
    explicit AboutWindow(Window& window);
    Window& window;
    TransLabel &透明标签1, &透明标签2, &透明标签3, &透明标签4, &透明标签5, &透明标签6, &透明标签7;
    Label &标签1, &标签2;
    Timer& 时钟8;
};

// Opens the about window owned by the main window, or brings the open one
// to the front.
void OpenAboutWindow(App& app);
void OnAboutWindowCreated(App& app);
void AboutTick(App& app);

void OpenStudioPage(App& app);    // 透明标签7
void OpenUpdatePage(App& app);    // 透明标签5
void SupportAuthor(App& app);     // 透明标签4
void OpenMoneyPage(App& app);     // 透明标签3
void OpenContactPage(App& app);   // 透明标签2
void CloseAboutWindow(App& app);  // 透明标签6

}  // namespace yy
