// The window on a screen with small device pixels. CTest runs each case at
// QT_SCALE_FACTOR 1, 1.5 and 2: the skin comes from the drawing that
// fits the screen and is painted one to one, and the program still sees
// window pixels everywhere (clicks, slider positions, moves).
#include <QGuiApplication>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QWindow>
#include <cmath>

#include "backends/qt/qt_icons.h"
#include "backends/qt/qt_list_view.h"
#include "backends/qt/qt_super_bar.h"
#include "backends/qt/qt_trans_label.h"
#include "qt_test_support.h"

namespace yy::qt::test {
namespace {

class HiDpiTest : public QtFixture {
protected:
    void SetUp() override {
        QtFixture::SetUp();
        system_.reset();
        assets_ = std::make_unique<QtAssets>(std::vector<std::filesystem::path>{YY_ASSET_DIR});
        system_ = std::make_unique<QtWindowSystem>(*assets_);
        system_->setTrayAvailability([] { return false; });
    }
    static qreal ratio() { return qApp->devicePixelRatio(); }
    static QSize device(QSize logical) { return logical * ratio(); }

    // What `logical` pixels of the main skin should look like on this screen:
    // the drawing made for it, brought to the screen's size where none is.
    static QImage expectedSkin(QSize logical) {
        const bool fine = ratio() > 1;
        QImage skin(QStringLiteral(YY_ASSET_DIR) + (fine ? "/main-skin@2x.jpg" : "/main-skin.jpg"));
        skin = skin.convertToFormat(QImage::Format_RGB32);
        const qreal drawnAt = fine ? 2 : 1;
        if (ratio() != drawnAt)
            skin = skin.scaled(QSize(qRound(skin.width() / drawnAt * ratio()), qRound(skin.height() / drawnAt * ratio())),
                               Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return skin.copy(QRect(QPoint(0, 0), device(logical)));
    }

    static int largestDifference(const QImage& a, const QImage& b, const QRect& r) {
        int worst = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                  std::abs(qBlue(p) - qBlue(q))});
            }
        return worst;
    }

    // Mean step between neighbouring pixels of a row block: how much fine
    // detail a picture holds.
    static double detail(const QImage& img, const QRect& r) {
        double sum = 0;
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x < r.right(); ++x, ++n)
                sum += std::abs(qGray(img.pixel(x, y)) - qGray(img.pixel(x + 1, y)));
        return n ? sum / n : 0;
    }

    WindowSpec mainSkinForm(std::vector<ControlSpec> controls = {}) {
        WindowSpec spec = form(240, 400, std::move(controls));
        spec.skin = "main-skin.jpg";
        return spec;
    }
};

TEST_F(HiDpiTest, SkinIsPaintedOneToOneFromTheDrawingForTheScreen) {
    EXPECT_EQ(ratio(), qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble())
        << "the screen has the scale the run asked for";
    QtWindow& w = open(mainSkinForm());
    const QPixmap shot = w.widget()->grab();
    EXPECT_EQ(shot.devicePixelRatio(), ratio());
    ASSERT_EQ(shot.size(), device({240, 400}));  // 480 x 800 at a ratio of 2
    // Decoded as far down as the window shows it, but for a drawing scaled
    // for the screen (a ratio of 1.5), which is scaled whole.
    EXPECT_EQ(w.skin().deviceIndependentSize(), QSizeF(240, ratio() > 1 && ratio() < 2 ? 720 : 400));

    const QImage seen = shot.toImage().convertToFormat(QImage::Format_RGB32);
    const QImage want = expectedSkin({240, 400});
    EXPECT_LE(largestDifference(seen, want, seen.rect()), 1);

    if (ratio() > 1) {
        // Sharper than the plain picture enlarged: the glyphs and the lemons
        // have detail of their own at device resolution.
        QImage plain(QStringLiteral(YY_ASSET_DIR "/main-skin.jpg"));
        plain = plain.scaled(device({240, 720}), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QRect glyphs(QPoint(0, 0), device({240, 80}));
        EXPECT_GT(detail(seen, glyphs), 1.15 * detail(plain, glyphs)) << detail(seen, glyphs) << " " << detail(plain, glyphs);
    }
}

// A window that grows (the panel folding out) shows the skin further down,
// though only the rows it showed were decoded before.
TEST_F(HiDpiTest, AWindowThatGrowsShowsTheSkinFurtherDown) {
    QtWindow& w = open(mainSkinForm());
    w.widget()->grab();  // painted at its first height
    w.setHeight(504);
    const QImage seen = w.widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(seen.size(), device({240, 504}));
    EXPECT_LE(largestDifference(seen, expectedSkin({240, 504}), seen.rect()), 1);
    EXPECT_EQ(w.skin().deviceIndependentSize(), QSizeF(240, ratio() > 1 && ratio() < 2 ? 720 : 504));
}

TEST_F(HiDpiTest, SliderTrackShowsTheSkinBeneathItAndClicksLandInWindowPixels) {
    ControlSpec volume = control(ControlKind::SuperBar, "volume", {16, 8, 150, 16});
    volume.minimum = 0;
    volume.maximum = 100;
    volume.position = 100;  // the thumb out of the way at the right end
    volume.thumb = BarThumb::VolumeSquare;
    volume.trackFromSkin = true;
    ControlSpec close = control(ControlKind::TransLabel, "close", {216, 0, 24, 24});
    QtWindow& w = open(mainSkinForm({volume, close}));
    auto& bar = w.control<QtSuperBar>("volume");
    std::vector<std::string> presses;
    w.control<QtTransLabel>("close").onLeftDown = [&](const PressInfo& p) {
        presses.push_back(std::to_string(p.x) + "," + std::to_string(p.y));
    };

    // The track is the very piece of skin under it, device pixel for device pixel.
    const QImage seen = w.widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage want = expectedSkin({240, 400});
    const QRect track(QPoint(16, 8) * ratio(), device({100, 16}));
    EXPECT_LE(largestDifference(seen, want, track), 1);

    // Clicks through the window, in its own pixels: the middle of the track
    // is the middle of the range, the close glyph's area reports its place.
    QWindow* handle = w.widget()->windowHandle();
    ASSERT_NE(handle, nullptr);
    QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, QPoint(16 + 75, 16));
    EXPECT_NEAR(bar.position(), 50, 1);
    QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, QPoint(16 + 149, 16));
    EXPECT_EQ(bar.position(), 100);
    QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, QPoint(16 + 0, 16));
    EXPECT_EQ(bar.position(), 0);
    QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, QPoint(229, 11));
    EXPECT_EQ(presses, std::vector<std::string>{"13,11"});
}

TEST_F(HiDpiTest, TextsAndThumbsArePaintedAtTheScreensResolution) {
    ASSERT_GT(ratio(), 1) << "runs on a screen finer than the window's pixels";
    ControlSpec status = control(ControlKind::TransLabel, "status", {16, 24, 208, 24});
    status.font = {FontFace::Song, 14};
    status.text = "\xD5\xFD\xD4\xDA\xB2\xA5\xB7\xC5 Song.mp3";  // 正在播放 in GBK
    // Wrapped lines, as the about window's credits are.
    ControlSpec credits = control(ControlKind::TransLabel, "credits", {8, 240, 224, 100});
    credits.font = {FontFace::Song, 14};
    credits.wrap = true;
    credits.text = "\xB3\xCC\xD0\xF2\xC9\xE8\xBC\xC6\r\n\xBD\xE7\xC3\xE6\xC3\xC0\xCA\xF5\r\nThanks to all";  // 程序设计, 界面美术
    ControlSpec list = control(ControlKind::ListView, "list", {8, 112, 224, 120});
    list.font = {FontFace::Song, 14};
    list.textColour = 0x000000;
    list.textBackground = list.background = 0xFFFFFF;
    ControlSpec volume = control(ControlKind::SuperBar, "volume", {16, 8, 144, 16});
    volume.maximum = 700;
    volume.position = 350;
    volume.thumb = BarThumb::Default;
    QtWindow& w = open(mainSkinForm({status, credits, list, volume}));
    // 第一首, 第二首, 第三首 in GBK
    for (const char* row : {"\xB5\xDA\xD2\xBB\xCA\xD7 one.mp3", "\xB5\xDA\xB6\xFE\xCA\xD7 two.wav",
                            "\xB5\xDA\xC8\xFD\xCA\xD7 three.aac"})
        w.control<QtListView>("list").appendRow(row);
    QApplication::processEvents();

    // The same window painted at one device pixel per window pixel and
    // enlarged: what a cached picture of the wrong resolution would show.
    const QImage fine = w.widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QImage coarse(240, 400, QImage::Format_RGB32);
    coarse.setDevicePixelRatio(1);
    w.widget()->render(&coarse);
    coarse = coarse.scaled(fine.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    struct Area {
        const char* what;
        QRect place;  // window pixels
    };
    for (const Area& a : {Area{"status text", {16, 24, 208, 24}}, Area{"list rows", {8, 112, 224, 60}},
                          Area{"wrapped lines", {8, 240, 224, 60}}, Area{"slider thumb", {16, 8, 144, 16}}}) {
        const QRect r(a.place.topLeft() * ratio(), device(a.place.size()));
        EXPECT_GT(detail(fine, r), 1.3 * detail(coarse, r)) << a.what;
    }
}

TEST_F(HiDpiTest, MovesAndPlacesStayInWindowPixels) {
    QtWindow& w = open(mainSkinForm());
    int moves = 0;
    w.onPositionChanged = [&] { ++moves; };
    // Odd places, which a ratio of 1.5 cannot hit in whole device pixels.
    for (QPoint to : {QPoint(101, 57), QPoint(0, 0), QPoint(33, 11), QPoint(-239, -399)}) {
        w.setLeft(to.x());
        w.setTop(to.y());
        QApplication::processEvents();
        EXPECT_EQ(QPoint(w.left(), w.top()), to);
    }
    EXPECT_EQ(moves, 8);  // each change once, and Qt's own confirmations add none
}

TEST_F(HiDpiTest, NotificationIconTakesTheIconsImageForTheScreen) {
    system_->setTrayAvailability([] { return true; });
    QtWindow& w = open(mainSkinForm());
    const std::string ico = assetBytes("app.ico");
    w.setTrayIcon(ico, "x");
    ASSERT_NE(w.trayIcon(), nullptr);
    const QPixmap shown = w.trayIcon()->icon().pixmap(QSize(16, 16), ratio());
    ASSERT_EQ(shown.size(), device({16, 16}));
    if (ratio() == 1 || ratio() == 2) {
        // Its own image of that many pixels (the best of them), not another one scaled.
        QImage own;
        for (const QImage& image : imagesFromBytes(ico))
            if (image.size() == device({16, 16}) && (own.isNull() || image.depth() > own.depth())) own = image;
        ASSERT_FALSE(own.isNull());
        EXPECT_EQ(shown.toImage().convertToFormat(QImage::Format_ARGB32),
                  own.convertToFormat(QImage::Format_ARGB32));
    }
    w.setTrayIcon({});
}

// Which picture the assets give for a screen, whatever the scale this runs at.
TEST(PictureForTheScreenTest, TheLargeDrawingWhereTheScreenIsFinerAndThePlainOneOtherwise) {
    testApp();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(stripedSkin(40, 30).save(dir.filePath("a.png")));
    ASSERT_TRUE(stripedSkin(80, 60).save(dir.filePath("a@2x.png")));
    ASSERT_TRUE(stripedSkin(40, 30).save(dir.filePath("plain.png")));  // no large drawing
    ASSERT_TRUE(stripedSkin(40, 30).save(dir.filePath("broken.png")));
    {
        QFile damaged(dir.filePath("broken@2x.png"));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write("\x89PNG not really");
    }
    struct Case {
        qreal screen;
        const char* name;
        QSize devicePixels;
        qreal ratio;
    };
    const Case cases[] = {
        {1, "a.png", {40, 30}, 1},        {2, "a.png", {80, 60}, 2},       {1.5, "a.png", {60, 45}, 1.5},
        {3, "a.png", {80, 60}, 2},        {2, "plain.png", {40, 30}, 1},   {2, "broken.png", {40, 30}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.screen));
        QtAssets assets(std::vector<std::filesystem::path>{dir.path().toStdString()});
        assets.setPixelRatio(c.screen);
        const QPixmap& p = assets.pixmap(c.name);
        EXPECT_EQ(p.size(), c.devicePixels);
        EXPECT_EQ(p.devicePixelRatio(), c.ratio);
    }
    EXPECT_EQ(QtAssets::doubleSizeName("main-skin.jpg"), "main-skin@2x.jpg");
    EXPECT_EQ(QtAssets::doubleSizeName("noext"), "noext@2x");
}

}  // namespace
}  // namespace yy::qt::test
