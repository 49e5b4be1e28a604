#include "backends/qt/drop_files.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QSet>

#include "backends/qt/qt_text.h"

namespace yy::qt {

namespace {

void Collect(const QFileInfo& entry, QSet<QString>& foldersSeen, std::vector<Text>& files) {
    if (!entry.isDir()) {
        if (entry.isFile()) files.push_back(textFromPath(entry.absoluteFilePath().toStdString()));
        return;
    }
    // A link back up the tree would never end.
    const QString real = entry.canonicalFilePath();
    if (real.isEmpty() || foldersSeen.contains(real)) return;
    foldersSeen.insert(real);
    const QDir folder(entry.absoluteFilePath());
    const QFileInfoList entries = folder.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                                       QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& inner : entries) Collect(inner, foldersSeen, files);
}

}  // namespace

std::vector<Text> FilesFromDrop(const QList<QUrl>& urls) {
    std::vector<Text> files;
    QSet<QString> foldersSeen;
    for (const QUrl& url : urls)
        if (url.isLocalFile()) Collect(QFileInfo(url.toLocalFile()), foldersSeen, files);
    return files;
}

bool CarriesFiles(const QMimeData* data) {
    if (!data || !data->hasUrls()) return false;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) return true;
    return false;
}

}  // namespace yy::qt
