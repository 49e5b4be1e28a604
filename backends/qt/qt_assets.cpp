#include "backends/qt/qt_assets.h"

#include "backends/qt/jpeg_file.h"
#include "backends/posix/regular_file.h"

#include <QGuiApplication>
#include <algorithm>
#include <cmath>
#include <system_error>

namespace yy::qt {

namespace {
// The largest picture read; anything larger is no picture of ours.
constexpr std::uint64_t kMaxAssetBytes = 64u << 20;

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
    // In one piece: the skins are read while the window first paints.
    const posix::RegularFile in(path.string());
    if (in.size() > kMaxAssetBytes) return {};
    std::string data(std::size_t(in.size()), '\0');
    data.resize(in.read(0, data.data(), data.size()));
    return data;
}

qreal QtAssets::pixelRatio() const {
    if (ratio_ <= 0) {
        auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        ratio_ = gui ? gui->devicePixelRatio() : 1.0;
    }
    return ratio_;
}

std::string QtAssets::doubleSizeName(const std::string& name) {
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return name + "@2x";
    return name.substr(0, dot) + "@2x" + name.substr(dot);
}

QtAssets::Source QtAssets::source(const std::string& name) const {
    // At a ratio of 1 the larger drawing is not even looked for.
    if (pixelRatio() > 1)
        if (std::string data = bytes(doubleSizeName(name)); !data.empty()) return {std::move(data), 2};
    return {bytes(name), 1};
}

namespace {
// The picture in the form the screen takes without converting it again; of
// a JPEG picture only the top `rows` device rows.
QImage decode(const std::string& data, int rows = kAllRows) {
    if (looksLikeJpeg(data)) return readJpegFile(data, rows);
    QImage image;
    if (data.empty() || !image.loadFromData(reinterpret_cast<const uchar*>(data.data()), int(data.size())))
        return {};
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                         : QImage::Format_RGB32);
}

// A picture drawn at `drawnAt` device pixels per window pixel, for a screen
// with `screen` of them, down to window row `rows` at least. Between 1 and 2
// (a ratio of 1.5) the large drawing is scaled down once here, so that
// painting is a plain copy and stays sharp; it is scaled whole, as the
// smoothing at an edge of its own would show.
QImage decodeFor(const std::string& data, qreal drawnAt, qreal screen, int rows) {
    const bool scaled = drawnAt != 1 && screen > 1 && screen < drawnAt;
    const int deviceRows = scaled || rows >= kAllRows / 2 ? kAllRows : int(std::ceil(rows * drawnAt));
    QImage image = decode(data, deviceRows);
    if (image.isNull() || drawnAt == 1) return image;
    if (scaled) {
        const QSize size(std::max(1, qRound(image.width() / drawnAt * screen)),
                         std::max(1, qRound(image.height() / drawnAt * screen)));
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        drawnAt = screen;
    }
    image.setDevicePixelRatio(drawnAt);
    return image;
}
}  // namespace

const QPixmap& QtAssets::pixmap(const std::string& name, int rows) const {
    Picture& picture = pixmaps_[name];
    if (picture.rows >= rows) return picture.pixmap;
    const Source from = source(name);
    QImage image = decodeFor(from.data, from.drawnAt, pixelRatio(), rows);
    // A damaged large drawing: the plain picture still shows.
    if (image.isNull() && from.drawnAt != 1) image = decode(bytes(name), rows);
    // Fewer rows than asked for are all the picture has.
    const qreal shownRows = image.height() / image.devicePixelRatio();
    picture.rows = image.isNull() || shownRows < rows ? kAllRows : int(shownRows);
    picture.pixmap = QPixmap::fromImage(std::move(image));
    return picture.pixmap;
}

}  // namespace yy::qt
