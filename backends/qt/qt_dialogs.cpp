#include "backends/qt/qt_dialogs.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "backends/qt/qt_text.h"

namespace yy::qt {

bool QtDialogs::askYesNo(const Text& text, const Text& caption) {
    QMessageBox box(QMessageBox::Question, toQString(caption), toQString(text),
                    QMessageBox::Yes | QMessageBox::No);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("是(&Y)"));
    box.button(QMessageBox::No)->setText(QStringLiteral("否(&N)"));
    return box.exec() == QMessageBox::Yes;
}

void QtDialogs::inform(const Text& text, const Text& caption) {
    QMessageBox box(QMessageBox::NoIcon, toQString(caption), toQString(text), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    box.exec();
}

std::vector<Text> QtDialogs::pickFiles(const Text& title, const Text& filter) {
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
