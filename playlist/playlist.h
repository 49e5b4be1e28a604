#pragma once
// The playlist exists three times, always in step: the rows of 超级列表框1,
// PlaylistPaths, and section "列表" of the settings file (key k holds row
// k − 1; "cici" holds the next free key). Only these routines change them.
#include <vector>

#include "platform/text.h"

namespace yy {

struct App;

// The part of a path after its last separator. The path is walked character
// by character, so the second byte of a double-byte character is never taken
// for a separator.
Text DisplayName(TextView path, char separator);

// The add button: pick files, append them to the list, the array and the
// file. A path that holds a line break cannot be stored and is skipped.
void AddFiles(App& app);
// Files dropped on the list: those of the add dialog's types (its patterns,
// matched without regard to case) are appended exactly as the dialog's are;
// anything else is passed over quietly.
void AddDroppedFiles(App& app, const std::vector<Text>& paths);
// Whether a path matches one of the patterns "*.ext;*.ext" of a file filter,
// ASCII letters compared without regard to case.
bool MatchesFileTypes(TextView path, TextView patterns);
// A right click on the list: remove the selected row everywhere. The row is
// found by its path, so a list that another running copy changed meanwhile
// loses that row and nothing else.
void DeleteSelectedEntry(App& app);
// At start: the stored rows, in order, and NextListKey.
void LoadPlaylist(App& app);
// When another running copy has changed the settings file, the rows follow
// what it stored (the selection stays on its path). Runs before every change
// of the list and at every playback tick.
void FollowStoredPlaylist(App& app);

}  // namespace yy
