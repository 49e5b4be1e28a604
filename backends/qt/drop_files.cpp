/*
 * Turns a drop's URLs into absolute local paths, and tells whether a drag offers any local file at
 * all.
 */
#include "backends/qt/drop_files.h"

#include <QFileInfo>
#include <QMimeData>

#include "backends/qt/qt_text.h"

namespace yy::qt {

std::vector<Text> PathsFromDrop(const QList<QUrl>& urls) {
    std::vector<Text> paths;
    for (const QUrl& url : urls)
        if (url.isLocalFile()) paths.push_back(textFromPath(QFileInfo(url.toLocalFile()).absoluteFilePath().toStdString()));
    return paths;
}

bool CarriesFiles(const QMimeData* data) {
    // Null data, or data without URLs, is refused at once; otherwise a single local-file URL is
    // enough.
    if (!data || !data->hasUrls()) return false;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) return true;
    return false;
}

}  // namespace yy::qt
