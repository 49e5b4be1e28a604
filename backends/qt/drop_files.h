#pragma once
// What a file manager drops (text/uri-list) as the program's paths: the
// local files and folders, as absolute paths; other addresses are passed
// over. The playlist opens the folders up and keeps the files of its types,
// as it does for a start's arguments (playlist/ways_in.h).
#include <QList>
#include <QUrl>
#include <vector>

#include "platform/text.h"

class QMimeData;

namespace yy::qt {

std::vector<Text> PathsFromDrop(const QList<QUrl>& urls);
// Whether a drag carries anything PathsFromDrop could use.
bool CarriesFiles(const QMimeData* data);

}  // namespace yy::qt
