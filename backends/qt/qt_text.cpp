/*
 * Converts the program's Text to and from Qt strings and file paths by way of UTF-8. It also
 * rewrites a pipe-separated open-file filter into Qt's form.
 */
#include "backends/qt/qt_text.h"

#include <QStringList>

#include "platform/encoding.h"

namespace yy::qt {

QString toQString(TextView text) {
    // Empty input returns an empty string with no conversion.
    if (text.empty()) return {};
    std::string utf8 = utf8FromText(text);
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

Text toText(const QString& string) {
    if (string.isEmpty()) return {};
    QByteArray utf8 = string.toUtf8();
    return textFromUtf8(std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

// The path's native form is read as UTF-8.
Text textFromPath(const std::filesystem::path& path) { return textFromUtf8(path.native()); }

std::filesystem::path pathFromText(TextView text) { return std::filesystem::path(utf8FromText(text)); }

QString qtFileFilter(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    // Parts are read in name and pattern pairs, and a trailing name with nothing after it is
    // dropped. "Music|*.mp3; *.wav" becomes "Music (*.mp3 *.wav)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
            patterns << p.trimmed();
        // A pair whose patterns are all blank is skipped rather than written as "name ()".
        patterns.removeAll(QString());
        if (patterns.isEmpty()) continue;
        entries << parts[i].trimmed() + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return entries.join(QStringLiteral(";;"));
}

}  // namespace yy::qt
