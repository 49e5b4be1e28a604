// The about window's credits on a real X server (run by on_xvfb.sh, also at
// QT_SCALE_FACTOR=2): at every step of their cycle, what the server shows in
// the band between the two picture strips is, pixel for pixel, the skin
// with the credits drawn on it where they stand, as the window painted them
// at every tick before the program sent their rows itself. What Qt's own
// painting shows (after an exposure, in a grab) is the same picture.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QTest>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <memory>
#include <string>
#include <xcb/xcb.h>

#include "about/about_window.h"
#include "backends/qt/qt_assets.h"
#include "backends/qt/qt_fonts.h"
#include "backends/qt/qt_trans_label.h"
#include "backends/qt/qt_window.h"
#include "backends/qt/qt_window_system.h"
#include "backends/qt/x11_window.h"
#include "platform/encoding.h"

namespace yy::qt {
namespace {

constexpr QRect kBand(40, 24, 232, 152);  // between the strips, in the label's columns

class CreditsFramesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) << "needs an X server";
        assets_ = std::make_unique<QtAssets>(std::vector<std::filesystem::path>{YY_ASSET_DIR});
        system_ = std::make_unique<QtWindowSystem>(*assets_);
        window_ = static_cast<QtWindow*>(
            system_->createWindow(AboutWindowForm(textFromUtf8("/home/someone/.config/柚柚音乐/")), nullptr));
        window_->open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_->widget()));
        // As the opening animation leaves it.
        window_->setWidth(321);
        window_->setHeight(241);
        QApplication::processEvents();
        credits_ = &window_->control<QtTransLabel>(textFromUtf8("透明标签1"));
    }
    void TearDown() override {
        system_.reset();
        QApplication::processEvents();
    }

    qreal ratio() const { return window_->widget()->devicePixelRatioF(); }
    QRect device(QRect r) const { return QRect(r.topLeft() * ratio(), r.size() * ratio()); }

    // The band as the window painted it at every tick before: the skin
    // tiled from the corner, the credits drawn on it where they stand.
    QImage painted(int top) const {
        const QRect face(0, 0, 321, 241);
        QImage image(face.size() * ratio(), QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio());
        QPainter p(&image);
        p.drawTiledPixmap(face, window_->skin());
        p.setFont(credits_->font());
        p.setPen(toQColor(credits_->colour()));
        drawLabelText(p, QRect(40, top, 232, 808), credits_->shownText(), true);
        p.end();
        return image.copy(device(kBand));
    }

    // The band as the X server shows it.
    QImage shown() const {
        const X11Window x = X11Window::of(*window_->widget());
        const QRect r = device(kBand);
        XReply<xcb_get_image_reply_t> reply(xcb_get_image_reply(
            x.connection,
            xcb_get_image(x.connection, XCB_IMAGE_FORMAT_Z_PIXMAP, x.window, std::int16_t(r.x()),
                          std::int16_t(r.y()), std::uint16_t(r.width()), std::uint16_t(r.height()), ~0u),
            nullptr));
        if (!reply) return {};
        QImage image(xcb_get_image_data(reply.get()), r.width(), r.height(), r.width() * 4, QImage::Format_RGB32);
        return image.copy();
    }

    std::unique_ptr<QtAssets> assets_;
    std::unique_ptr<QtWindowSystem> system_;
    QtWindow* window_ = nullptr;
    QtTransLabel* credits_ = nullptr;
};

// Where two pictures differ: "same", or how many pixels and the first.
std::string difference(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.isNull()) return "sizes differ";
    int count = 0;
    QPoint first;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if ((a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF) && count++ == 0) first = {x, y};
    return count == 0 ? "same" : std::to_string(count) + " pixels, first at " + std::to_string(first.x()) + "," +
                                     std::to_string(first.y());
}

TEST_F(CreditsFramesTest, EveryStepShowsTheFrameTheWindowPaintedBefore) {
    int byProgram = 0;
    // The cycle the tick runs: 220 down to -620, then 220 again.
    for (int top = 219; top >= -621; --top) {
        const int at = top < -620 ? 220 : top;
        credits_->setTop(at);
        byProgram += credits_->rowsSent();
        // Rows the program sends show at once; what Qt repaints (while the
        // credits enter the band) shows a few milliseconds later.
        const QImage want = painted(at);
        if (!QTest::qWaitFor([&] { return shown() == want; }, 2000))
            FAIL() << "top " << at << ": " << difference(shown(), want);
    }
    // From the second frame in which they show to the last, the label sends
    // every frame itself.
    EXPECT_GE(byProgram, 790);
}

TEST_F(CreditsFramesTest, QtShowsTheSameFramesWhenItPaints) {
    for (int top : {23, -300, -620}) {
        credits_->setTop(top + 1);
        credits_->setTop(top);
        ASSERT_TRUE(credits_->rowsSent()) << "top " << top;
        // A grab paints the window as Qt does; an exposure repaints it
        // before Qt shows its copy.
        const QImage grabbed = window_->widget()->grab(kBand).toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(difference(grabbed, painted(top)), "same") << "top " << top;
        window_->setVisible(false);
        window_->setVisible(true);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_->widget()));
        const QImage want = painted(top);
        if (!QTest::qWaitFor([&] { return shown() == want; }, 2000))
            ADD_FAILURE() << "top " << top << ": " << difference(shown(), want);
        EXPECT_FALSE(credits_->rowsSent()) << "top " << top;
    }
}

}  // namespace
}  // namespace yy::qt

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
