#pragma once
// Shared by the desktop backend's tests: a headless application object, a
// window system over pictures made in a temporary folder, and mouse events
// with explicit screen positions.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "backends/qt/qt_assets.h"
#include "backends/qt/qt_window.h"
#include "backends/qt/qt_window_system.h"
#include "platform/form.h"

namespace yy::qt::test {

inline QApplication& testApp() {
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // The headless platform says so for every raise and opacity; the
        // rest of Qt's messages stay.
        static QtMessageHandler next = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
                if (message.startsWith(QStringLiteral("This plugin does not support"))) return;
                if (next) next(type, context, message);
            });
        static int argc = 1;
        static char name[] = "yy_qt_test";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);  // lives until the process ends
    }();
    return *app;
}

inline ControlSpec control(ControlKind kind, const std::string& name, Rect place) {
    ControlSpec c;
    c.kind = kind;
    c.name = name;
    c.place = place;
    return c;
}

inline WindowSpec form(int width, int height, std::vector<ControlSpec> controls = {}) {
    WindowSpec w;
    w.name = "test";
    w.caption = "test";
    w.width = width;
    w.height = height;
    w.skin = "skin.png";
    w.controls = std::move(controls);
    return w;
}

// A mouse event at `local` in `widget`, with the pointer at `global` on the
// screen and `buttons` held afterwards.
inline void sendMouse(QWidget* widget, QEvent::Type type, QPoint local, QPoint global, Qt::MouseButton button,
                      Qt::MouseButtons buttons, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QMouseEvent event(type, QPointF(local), QPointF(global), button, buttons, mods);
    QApplication::sendEvent(widget, &event);
}

// A textured skin, so that anything left on top of it shows.
inline QImage stripedSkin(int w, int h) {
    QImage skin(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) skin.setPixel(x, y, qRgb((x * 7) & 255, (y * 5) & 255, ((x + y) * 3) & 255));
    return skin;
}

// Where ink landed: the bounding box of the pixels of `part` (the whole
// picture if empty) in which `shot` differs from `under`, a picture of the
// same size; empty where none does.
inline QRect inkOver(const QImage& shot, const QImage& under, QRect part = {}) {
    const QImage a = shot.convertToFormat(QImage::Format_RGB32), b = under.convertToFormat(QImage::Format_RGB32);
    if (part.isEmpty()) part = a.rect();
    QRect ink;
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) ink |= QRect(x, y, 1, 1);
    return ink;
}

inline std::string fileBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QByteArray data = f.readAll();
    return std::string(data.constData(), std::size_t(data.size()));
}

#ifdef YY_ASSET_DIR
// One of the program's own pictures, as shipped.
inline std::string assetBytes(const char* name) {
    return fileBytes(QStringLiteral(YY_ASSET_DIR "/") + QString::fromUtf8(name));
}
#endif

// A temporary folder with skin.png, default.ico and app.ico, and a window
// system over it with no notification area unless a test says otherwise.
class QtFixture : public ::testing::Test {
protected:
    void SetUp() override {
        testApp();
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(stripedSkin(320, 720).save(dir_.filePath("skin.png")));
        QImage defaultIcon(32, 32, QImage::Format_ARGB32);
        defaultIcon.fill(QColor(20, 60, 200));
        ASSERT_TRUE(defaultIcon.save(dir_.filePath("default.ico"), "ICO"));
        QImage appIcon(16, 16, QImage::Format_ARGB32);
        appIcon.fill(QColor(200, 20, 160));
        ASSERT_TRUE(appIcon.save(dir_.filePath("app.ico"), "ICO"));
        assets_ = std::make_unique<QtAssets>(std::vector<std::filesystem::path>{dir_.path().toStdString()});
        system_ = std::make_unique<QtWindowSystem>(*assets_);
        system_->setTrayAvailability([this] { return trayAvailable_; });
    }
    void TearDown() override {
        system_.reset();
        QApplication::processEvents();
    }

    // Builds, opens and shows a window; waits until it is on the screen.
    QtWindow& open(const WindowSpec& spec, Window* owner = nullptr) {
        auto* w = static_cast<QtWindow*>(system_->createWindow(spec, owner));
        w->open();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w->widget()));
        return *w;
    }

    QTemporaryDir dir_;
    std::unique_ptr<QtAssets> assets_;
    std::unique_ptr<QtWindowSystem> system_;
    bool trayAvailable_ = false;
};

}  // namespace yy::qt::test
