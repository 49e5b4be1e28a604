#pragma once
// Playing the playlist: the transport click areas, the mode switch, and the
// playback's step of the main window's tick (时钟2): the progress bar
// follows the player and the play mode decides what follows a finished file.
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
void PlaybackStep(App& app);

}  // namespace yy
