#pragma once
// Colours and transparency. The swatches recolour the playlist and the
// status line, 多功能条2 sets the main window's opacity; every change is
// stored at once.
namespace yy {

struct App;
class Label;

// A double-click on one of the nine swatches.
void OnSwatchDoubleClick(App& app, const Label& swatch);
void RandomRecolour(App& app);        // 标签4
void OnTransparencyChanged(App& app); // 多功能条2

// Start-up: the stored look (a normal start) or the built-in one (first run).
void RestoreAppearance(App& app);
void StoreFirstRunAppearance(App& app);

}  // namespace yy
