#include "backends/qt/qt_dialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>

#include "backends/qt/font_faces.h"
#include "backends/qt/qt_text.h"

namespace yy::qt {

namespace {

// Qt's Chinese texts, with the file type names the file dialog shows
// looked up where the translations file them (under the dialog's own name).
class ChineseStandardTexts final : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char* context, const char* source, const char* disambiguation,
                      int n) const override {
        QString text = QTranslator::translate(context, source, disambiguation, n);
        if (text.isEmpty() && qstrcmp(context, "QAbstractFileIconProvider") == 0)
            text = QTranslator::translate("QFileDialog", source, disambiguation, n);
        return text;
    }
};

}  // namespace

void useChineseStandardTexts() {
    static const bool loaded = [] {
        auto* translator = new ChineseStandardTexts(QCoreApplication::instance());
        if (translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            return QCoreApplication::installTranslator(translator);
        delete translator;  // not installed: Qt's own English stays
        return false;
    }();
    (void)loaded;
}

bool QtDialogs::askYesNo(const Text& text, const Text& caption) {
    useChineseStandardTexts();
    useFaces();  // the dialog lays its texts out before it shows
    QMessageBox box(QMessageBox::Question, toQString(caption), toQString(text),
                    QMessageBox::Yes | QMessageBox::No);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void QtDialogs::inform(const Text& text, const Text& caption) {
    useChineseStandardTexts();
    useFaces();  // the dialog lays its texts out before it shows
    QMessageBox box(QMessageBox::NoIcon, toQString(caption), toQString(text), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

// Qt offers the desktop's own dialog where the platform theme (GTK, KDE) or
// the desktop portal has one, and its own dialog elsewhere.
std::vector<Text> QtDialogs::pickFiles(const Text& title, const Text& filter) {
    useChineseStandardTexts();
    useFaces();  // the dialog lays its texts out before it shows
    if (lastFolder_.isEmpty()) lastFolder_ = QDir::homePath();
    const QStringList picked =
        QFileDialog::getOpenFileNames(nullptr, toQString(title), lastFolder_, qtFileFilter(toQString(filter)));
    std::vector<Text> paths;
    paths.reserve(std::size_t(picked.size()));
    for (const QString& path : picked) paths.push_back(toText(QDir::toNativeSeparators(path)));
    if (!picked.isEmpty()) lastFolder_ = QFileInfo(picked.front()).absolutePath();
    return paths;
}

}  // namespace yy::qt
