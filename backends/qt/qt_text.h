#pragma once
// Text at the desktop's edge: the program speaks GBK (GB18030 for what GBK
// lacks), Qt speaks UTF-16 and the file system UTF-8.
#include <QString>
#include <filesystem>

#include "platform/text.h"

namespace yy::qt {

QString toQString(TextView text);
Text toText(const QString& string);

// A file path as the program keeps it, and back; nothing is lost for names
// outside GBK (Korean, emoji).
Text textFromPath(const std::filesystem::path& path);
std::filesystem::path pathFromText(TextView text);

// An open-file filter "name|pattern;pattern|name|pattern" in Qt's form
// "name (pattern pattern);;name (pattern)".
QString qtFileFilter(const QString& filter);

}  // namespace yy::qt
