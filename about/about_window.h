#pragma once
// The about window: a 321 × 241 picture window that opens with a small
// animation (it widens from nothing, then grows downwards), then scrolls
// the credits upwards through the band between its two picture strips.
#include "platform/form.h"

namespace yy {

struct App;

// The form; the credits name `settingsFolder` (with its closing separator)
// as the place of the settings file.
WindowSpec AboutWindowForm(const Text& settingsFolder);

void OnAboutWindowCreated(App& app);
void AboutTick(App& app);

void OpenStudioPage(App& app);    // 透明标签7
void OpenUpdatePage(App& app);    // 透明标签5
void SupportAuthor(App& app);     // 透明标签4
void OpenMoneyPage(App& app);     // 透明标签3
void OpenContactPage(App& app);   // 透明标签2
void CloseAboutWindow(App& app);  // 透明标签6

}  // namespace yy
