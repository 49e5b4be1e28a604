#pragma once
// The playlist exists three times, always in step: the rows of 超级列表框1,
// PlaylistPaths, and section "列表" of the settings file (key k holds row
// k − 1; "cici" holds the next free key, the number of rows + 1). Only these
// routines change them.
//
// Another running copy may change the file too. So a change of the list
// goes to the file as what it means (these paths after the last stored row;
// the row holding this path goes and the rest move up), carried out on the
// file as it is when the change lands, and the rows then follow what the
// file holds (FollowStoredPlaylist).
#include <vector>

#include "platform/text.h"

namespace yy {

struct App;

// The part of a path after its last separator. The path is walked character
// by character, so the second byte of a double-byte character is never taken
// for a separator.
Text DisplayName(TextView path, char separator);

// Where every way of adding files ends: the paths are appended, in order,
// to the rows, PlaylistPaths and the file, after the last row the file holds
// when the change lands; "cici" is written also when there are none. A path
// that holds a line break cannot be stored and is skipped.
void AppendPaths(App& app, std::vector<Text> paths);
// The add button: pick files and append them (a cancelled dialog appends
// none).
void AddFiles(App& app);
// The add dialog's types, as its filter's patterns. Files from outside
// (drops, a start's arguments: playlist/ways_in.h) are held to them too,
// matched without regard to case.
inline constexpr const char* kAudioFileTypes = "*.mp3;*.wav;*.wma;*.aac";
// Whether a path matches one of the patterns "*.ext;*.ext" of a file filter,
// ASCII letters compared without regard to case.
bool MatchesFileTypes(TextView path, TextView patterns);
// A right click on the list: remove the selected row everywhere. In the file
// the row is found by its path, so a list that another running copy changed
// meanwhile loses that row and nothing else.
void DeleteSelectedEntry(App& app);
// At start: the stored rows, in order.
void LoadPlaylist(App& app);
// When the settings file holds a version written by someone else (another
// running copy, or a landing of ours merged with one), the rows follow what
// it holds, with this copy's changes not yet landed on top (the selection
// stays on its path). Runs after every change of the list and before and
// after every playback tick.
void FollowStoredPlaylist(App& app);

}  // namespace yy
