#pragma once
// The pictures shipped with the program, found by name: next to the
// installed executable (../share/youyou-music/), else in the source tree's
// assets/ so that a build runs where it was built.
#include <QImage>
#include <QPixmap>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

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
    // The decoded picture (cached); a null pixmap when missing or damaged.
    // Decoded when first asked for, on the user-interface thread: decoding
    // the skin on a helper thread while the window was set up saved nothing
    // measurable (bench/qt/startup_rss.sh, two interleaved runs of 50 and
    // 100 rounds on 2 busy cores, load 6 to 15: starting without it was
    // 1.9 to 6 ms faster in the median of per-round differences, memory
    // the same).
    const QPixmap& pixmap(const std::string& name) const;

    const std::vector<std::filesystem::path>& folders() const { return folders_; }

private:
    std::vector<std::filesystem::path> folders_;
    mutable std::map<std::string, QPixmap> pixmaps_;
};

}  // namespace yy::qt
