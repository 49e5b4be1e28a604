#include "backends/qt/qt_assets.h"

#include "backends/qt/jpeg_file.h"

#include <QCoreApplication>
#include <fstream>
#include <iterator>
#include <system_error>

namespace yy::qt {

namespace {
std::vector<std::filesystem::path> defaultFolders() {
    std::vector<std::filesystem::path> folders;
    if (QCoreApplication::instance()) {
        std::filesystem::path exeDir(QCoreApplication::applicationDirPath().toStdString());
        folders.push_back(exeDir / ".." / "share" / "youyou-music");
    }
#ifdef YY_SOURCE_ASSETS_DIR
    folders.emplace_back(YY_SOURCE_ASSETS_DIR);
#endif
    return folders;
}

bool plainName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
}
}  // namespace

QtAssets::QtAssets() : folders_(defaultFolders()) {}

QtAssets::QtAssets(std::vector<std::filesystem::path> folders) : folders_(std::move(folders)) {}

std::filesystem::path QtAssets::locate(const std::string& name) const {
    if (!plainName(name)) return {};
    for (const auto& folder : folders_) {
        std::error_code ec;
        auto candidate = folder / name;
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate.lexically_normal();
    }
    return {};
}

std::string QtAssets::bytes(const std::string& name) const {
    auto path = locate(name);
    if (path.empty()) return {};
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

namespace {
// The picture in the form the screen takes without converting it again.
QImage decode(const std::string& data) {
    if (looksLikeJpeg(data)) return readJpegFile(data);
    QImage image;
    if (data.empty() || !image.loadFromData(reinterpret_cast<const uchar*>(data.data()), int(data.size())))
        return {};
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                         : QImage::Format_RGB32);
}
}  // namespace

const QPixmap& QtAssets::pixmap(const std::string& name) const {
    auto it = pixmaps_.find(name);
    if (it != pixmaps_.end()) return it->second;
    return pixmaps_.emplace(name, QPixmap::fromImage(decode(bytes(name)))).first->second;
}

}  // namespace yy::qt
