#pragma once
// The pictures shipped with the program, found by name: next to the
// installed executable (../share/youyou-music/), else in the source tree's
// assets/ so that a build runs where it was built.
//
// On a screen whose device pixels are smaller than the window's pixels (a
// device-pixel ratio above 1) a picture comes from its twice-as-large
// drawing, "main-skin@2x.jpg" for "main-skin.jpg", when there is one. The
// pixmap then carries its ratio: it covers the same window pixels as the
// plain picture, with every device pixel of its own.
#include <QImage>
#include <QPixmap>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "backends/qt/jpeg_file.h"
#include "platform/services.h"

namespace yy::qt {

class QtAssets final : public Assets {
public:
    QtAssets();  // the default places
    explicit QtAssets(std::vector<std::filesystem::path> folders);

    // The file's bytes; empty when no folder holds it.
    std::string bytes(const std::string& name) const override;
    // Where the file is, or an empty path.
    std::filesystem::path locate(const std::string& name) const;
    // The decoded picture for the screen (cached); a null pixmap when
    // missing or damaged. With `rows`, only the picture's rows down to that
    // window row need be there (all of them where it has no more): a window
    // shows no more of its skin than its height, and a taller window asks
    // again.
    // Decoded when first asked for, on the user-interface thread: decoding
    // the skin on a helper thread while the window was set up saved nothing
    // measurable (bench/qt/startup_rss.sh, two interleaved runs of 50 and
    // 100 rounds on 2 busy cores, load 6 to 15: starting without it was
    // 1.9 to 6 ms faster in the median of per-round differences, memory
    // the same).
    const QPixmap& pixmap(const std::string& name, int rows = kAllRows) const;

    const std::vector<std::filesystem::path>& folders() const { return folders_; }

    // The device-pixel ratio the pictures are chosen for: the highest of the
    // screens', asked when the first picture is; replaceable before then.
    qreal pixelRatio() const;
    void setPixelRatio(qreal ratio) { ratio_ = ratio; }
    // "name@2x.ext", the twice-as-large drawing of a picture.
    static std::string doubleSizeName(const std::string& name);

private:
    struct Source {
        std::string data;
        qreal drawnAt = 1;  // device pixels per window pixel of the drawing
    };
    Source source(const std::string& name) const;

    std::vector<std::filesystem::path> folders_;
    mutable qreal ratio_ = 0;  // 0: not asked yet
    struct Picture {
        QPixmap pixmap;
        int rows = -1;  // window rows decoded, kAllRows when all; -1: none yet
    };
    mutable std::map<std::string, Picture> pixmaps_;
};

}  // namespace yy::qt
