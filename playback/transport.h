#pragma once
// Playing the playlist: the transport click areas, the mode switch, and the
// once-a-second playback tick (时钟2) that moves the progress bar, docks the
// window, applies the play mode when a file ends and rotates the status line.
namespace yy {

struct App;

// Opens and plays the selected row (a left click on the list, previous,
// next, and the play modes all come here).
void PlaySelectedRow(App& app);
void PlayPreviousRow(App& app);  // 透明标签4
void PlayNextRow(App& app);      // 透明标签6
void PlayOrPause(App& app);      // 透明标签5
void Play(App& app);             // 透明标签3
void SwitchPlayMode(App& app);   // 透明标签14
void OnMainWindowMoved(App& app);
void PlaybackTick(App& app);

}  // namespace yy
