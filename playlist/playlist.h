#pragma once
// The playlist exists three times, always in step: the rows of 超级列表框1,
// PlaylistPaths, and section "列表" of the settings file (key k holds row
// k − 1; "cici" holds the next free key). Only these routines change them.
#include "platform/text.h"

namespace yy {

struct App;

// The part of a path after its last separator. The path is walked character
// by character, so the second byte of a double-byte character is never taken
// for a separator.
Text DisplayName(TextView path, char separator);

// The add button: pick files, append them to the list, the array and the file.
void AddFiles(App& app);
// A right click on the list: remove the selected row everywhere.
void DeleteSelectedEntry(App& app);
// At start: the stored rows, in order, and NextListKey.
void LoadPlaylist(App& app);

}  // namespace yy
