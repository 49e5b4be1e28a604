#pragma once
// Files from outside the program: dropped on the list, named on a start's
// command line (this start's or a later one's, handed over), or opened by
// the desktop's media widget. Whatever the way in, the same rules say what
// a path may be, and the files join the list through AppendPaths, exactly
// as the eject button's dialog adds them.
#include <vector>

#include "platform/instance.h"
#include "platform/services.h"
#include "platform/text.h"

namespace yy {

struct App;

// The paths a start's arguments name, in order:
// - a file:// address is the path it names: percent escapes are UTF-8, the
//   host is empty or "localhost" (on Windows also a server, for a network
//   path); an address that breaks these rules names nothing;
// - a relative path is taken from the request's folder (none: it names
//   nothing); "." and ".." are resolved and doubled separators dropped;
// - text that cannot be a stored path (empty, a line break in it) is
//   passed over.
// On Windows ('\\') a slash separates too, and a drive or a network share
// starts an absolute path.
std::vector<Text> PathsFromArguments(const OpenRequest& request, char separator);

// The files of the eject button's types at these paths: a folder is opened
// up recursively, its entries in name order (ASCII letters without regard
// to case), a subfolder where its name falls, and a folder met a second
// time (through a link) is passed over; a missing or unreadable file, one
// of another type, and anything else is passed over quietly. A file named
// twice is there twice, as the dialog would add it twice.
std::vector<Text> AudioFilesAt(const Files& files, const std::vector<Text>& paths, char separator);

// The files of a drop or of a start's arguments appended as the dialog's
// are; the row of the first of them, or -1 (and nothing changed) when none
// was usable.
int AddDroppedFiles(App& app, const std::vector<Text>& paths);
int AddArguments(App& app, const OpenRequest& request);

}  // namespace yy
