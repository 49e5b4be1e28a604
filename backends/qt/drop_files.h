#pragma once
// What a file manager drops (text/uri-list) as the program's paths: local
// files as they are, folders opened up recursively, each folder's entries
// in name order (a subfolder where its name falls). Other addresses, and
// folders met a second time through a link, are passed over.
#include <QList>
#include <QUrl>
#include <vector>

#include "platform/text.h"

class QMimeData;

namespace yy::qt {

std::vector<Text> FilesFromDrop(const QList<QUrl>& urls);
// Whether a drag carries anything FilesFromDrop could use.
bool CarriesFiles(const QMimeData* data);

}  // namespace yy::qt
