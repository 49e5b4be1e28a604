// Windows on the desktop: place, moves and their events, dragging, closing,
// owned windows, icons and the notification icon.
#include <QGuiApplication>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>

#include "backends/qt/qt_label.h"
#include "backends/qt/qt_super_bar.h"
#include "backends/qt/qt_trans_label.h"
#include "qt_test_support.h"

namespace yy::qt::test {
namespace {

class WindowTest : public QtFixture {
protected:
    // A skinned window with a swatch and a button, as the main window has.
    WindowSpec mainForm() {
        ControlSpec swatch = control(ControlKind::Label, "swatch", {32, 80, 16, 16});
        swatch.colour = 0x0080FF;
        swatch.sunkenEdge = true;
        ControlSpec button = control(ControlKind::TransLabel, "button", {96, 48, 32, 32});
        return form(240, 504, {swatch, button});
    }
    // Presses at `local` of `widget`, drags the pointer by `by` in two steps
    // and lets go.
    void pressAndDrag(QWidget* widget, QPoint local, QPoint by) {
        const QPoint global = widget->mapToGlobal(local);
        sendMouse(widget, QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton);
        sendMouse(widget, QEvent::MouseMove, local + by / 2, global + by / 2, Qt::NoButton, Qt::LeftButton);
        sendMouse(widget, QEvent::MouseMove, local + by, global + by, Qt::NoButton, Qt::LeftButton);
        sendMouse(widget, QEvent::MouseButtonRelease, local + by, global + by, Qt::LeftButton, Qt::NoButton);
    }
};

// With a 1920 by 1080 screen the window opens at left (1920 - 240) / 2 = 840 and top (1080 - 504)
// / 2 = 288. It is centred for the form's 504 height, so shrinking to 400 in onCreated keeps top
// at 288 and does not centre again.
TEST_F(WindowTest, OpensCentredForTheFormSizeAndKeepsTheCornerWhenResized) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    std::vector<std::string> order;
    auto* w = static_cast<QtWindow*>(system_->createWindow(mainForm(), nullptr));
    w->onCreated = [&] {
        order.push_back(w->visible() ? "created, shown" : "created");
        w->setHeight(400);
    };
    w->onPositionChanged = [&] { order.push_back(w->visible() ? "moved, shown" : "moved"); };
    w->open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w->widget()));
    QApplication::processEvents();

    // onCreated runs before the window is shown, and the resize inside it yields exactly one
    // position report, also before showing.
    EXPECT_EQ(order, (std::vector<std::string>{"created", "moved"}));  // Qt's own move reports add nothing
    EXPECT_EQ(w->left(), (screen.width() - 240) / 2);
    EXPECT_EQ(w->top(), (screen.height() - 504) / 2);
    EXPECT_EQ(w->width(), 240);
    EXPECT_EQ(w->height(), 400);
    EXPECT_EQ(w->widget()->size(), QSize(240, 400));
    EXPECT_TRUE(w->visible());
    EXPECT_TRUE(w->widget()->windowFlags() & Qt::FramelessWindowHint);
    // Equal minimum and maximum sizes are how a fixed size shows on the widget, and they must
    // follow every setHeight and setWidth.
    EXPECT_EQ(w->widget()->minimumSize(), w->widget()->maximumSize());  // not resizable

    // An about-style opening: 0 wide still reads back 0.
    w->setWidth(0);
    EXPECT_EQ(w->width(), 0);
    w->setWidth(321);
    EXPECT_EQ(w->width(), 321);
    EXPECT_EQ(w->left(), (screen.width() - 240) / 2);
}

// Position events count only real changes, whether they come from the setters or from Qt's own
// move reports, which processEvents flushes before each check.
TEST_F(WindowTest, EveryRealMoveFiresOnceAndNoMoveFiresNothing) {
    QtWindow& w = open(mainForm());
    int moves = 0;
    w.onPositionChanged = [&] { ++moves; };
    // A negative left is kept as given, not clamped to the screen.
    w.setLeft(-238);
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(w.left(), -238);
    // Setting left or top to the value it already has must not fire, so moves stays at 1.
    w.setLeft(-238);
    w.setTop(w.top());
    QApplication::processEvents();
    EXPECT_EQ(moves, 1);
    w.setTop(-398);
    QApplication::processEvents();
    EXPECT_EQ(moves, 2);
    EXPECT_EQ(w.top(), -398);

    // A hidden window moves too, and showing it again is no move.
    w.setVisible(false);
    // A move while hidden still counts, because the position is tracked apart from the widget
    // being mapped.
    w.setLeft(100);
    EXPECT_EQ(moves, 3);
    w.setVisible(true);
    QApplication::processEvents();
    EXPECT_EQ(moves, 3);
    EXPECT_EQ(w.left(), 100);
}

// Each drag below is two motions, so two position events per drag; the button's press is consumed
// by the button and moves nothing.
TEST_F(WindowTest, BackgroundAndSwatchDragTheWindowButtonsDoNot) {
    QtWindow& w = open(mainForm());
    auto& swatch = w.control<QtLabel>("swatch");
    auto& button = w.control<QtTransLabel>("button");
    int doubleClicks = 0, presses = 0, moves = 0;
    swatch.onDoubleClick = [&] { ++doubleClicks; };
    button.onLeftDown = [&](const PressInfo&) { ++presses; };
    w.onPositionChanged = [&] { ++moves; };
    const QPoint start = w.widget()->pos();

    // {30, 20} is sent as motions of {15, 10} and then {30, 20}, the halves coming from by / 2.
    pressAndDrag(w.widget(), {200, 300}, {30, 20});  // bare background
    EXPECT_EQ(w.widget()->pos(), start + QPoint(30, 20));
    // The second drag adds {-50, 10} to the first: 30 - 50 = -20 across and 20 + 10 = 30 down.
    pressAndDrag(swatch.widget(), {5, 5}, {-50, 10});
    EXPECT_EQ(w.widget()->pos(), start + QPoint(-20, 30));
    EXPECT_EQ(w.left(), start.x() - 20);
    EXPECT_EQ(moves, 4);  // every step of the drags
    EXPECT_EQ(doubleClicks, 0);

    // Neither the window nor the move counter changes here, and the button's own press handler
    // sees the press once.
    pressAndDrag(button.widget(), {5, 5}, {40, 40});
    EXPECT_EQ(w.widget()->pos(), start + QPoint(-20, 30));
    EXPECT_EQ(presses, 1);
}

// Press at (4, 40), move by +60,+40 and then +1,+1, let go: the window
// follows by 61,41, the grabbed point under the pointer all along, also
// when a motion arrives before the window reached the last place.
TEST_F(WindowTest, DragKeepsTheGrabbedPointUnderThePointerFromTheFirstMotion) {
    // The drag works from the global pointer position, not the local one. Window plus press offset
    // (4, 40) is pinned to the pointer, so global grabbed + (61, 41) puts the window at start +
    // (61, 41).
    QtWindow& w = open(mainForm());
    QWidget* face = w.widget();
    const QPoint start = face->pos();
    const QPoint grabbed = start + QPoint(4, 40);
    std::vector<QPoint> seen;
    w.onPositionChanged = [&] { seen.push_back(face->pos()); };
    sendMouse(face, QEvent::MouseButtonPress, {4, 40}, grabbed, Qt::LeftButton, Qt::LeftButton);
    // A press alone is no move: the window stays put and nothing is recorded in seen.
    EXPECT_EQ(face->pos(), start);
    sendMouse(face, QEvent::MouseMove, {64, 80}, grabbed + QPoint(60, 40), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(face->pos(), start + QPoint(60, 40));
    // Local to where the window was when the pointer moved.
    sendMouse(face, QEvent::MouseMove, {5, 41}, grabbed + QPoint(61, 41), Qt::NoButton, Qt::LeftButton);
    // The release still carries the stale local (4, 40). It must not move the window again or add
    // a third entry to seen.
    sendMouse(face, QEvent::MouseButtonRelease, {4, 40}, grabbed + QPoint(61, 41), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(face->pos(), start + QPoint(61, 41));
    EXPECT_EQ(seen, (std::vector<QPoint>{start + QPoint(60, 40), start + QPoint(61, 41)}));
}

// Qt delivers a double click as press, release, double-click, release. Only the double-click event
// counts, and the 1-pixel motion after it must not start a drag.
TEST_F(WindowTest, DoubleClickOnASwatchIsReportedAndMovesNothing) {
    QtWindow& w = open(mainForm());
    auto& swatch = w.control<QtLabel>("swatch");
    int doubleClicks = 0;
    swatch.onDoubleClick = [&] { ++doubleClicks; };
    const QPoint start = w.widget()->pos();
    QWidget* s = swatch.widget();
    const QPoint g = s->mapToGlobal(QPoint(5, 5));
    sendMouse(s, QEvent::MouseButtonPress, {5, 5}, g, Qt::LeftButton, Qt::LeftButton);
    sendMouse(s, QEvent::MouseButtonRelease, {5, 5}, g, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(doubleClicks, 0);  // a single click changes nothing
    sendMouse(s, QEvent::MouseButtonDblClick, {5, 5}, g, Qt::LeftButton, Qt::LeftButton);
    sendMouse(s, QEvent::MouseMove, {6, 6}, g + QPoint(1, 1), Qt::NoButton, Qt::LeftButton);
    sendMouse(s, QEvent::MouseButtonRelease, {6, 6}, g + QPoint(1, 1), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_EQ(w.widget()->pos(), start);
}

// The skin and the strip picture are both missing, so every background pixel and the strip fall
// back to plain fill colours.
TEST_F(WindowTest, SwatchShowsItsColourWithASunkenEdgeAndMissingPicturesShowPlainColour) {
    WindowSpec spec = mainForm();
    spec.skin = "missing-skin.jpg";
    ControlSpec strip = control(ControlKind::Label, "strip", {0, 0, 100, 20});
    strip.picture = "missing-strip.bmp";
    strip.colour = 0x000000;
    spec.controls.push_back(strip);
    QtWindow& w = open(spec);
    QImage shot = w.widget()->grab().toImage();
    // Swatch colours keep red in the lowest byte, so 0x0080FF gives red 255, green 128, blue 0.
    EXPECT_EQ(QColor(shot.pixel(40, 88)), QColor(255, 128, 0));  // 0x0080FF: orange
    // The sunken edge is drawn darker on the top-left pixel (32, 80) and lighter on the
    // bottom-right pixel (47, 95) of the 16 by 16 swatch.
    EXPECT_EQ(QColor(shot.pixel(32, 80)), QColor(128, 128, 128));
    EXPECT_EQ(QColor(shot.pixel(47, 95)), QColor(255, 255, 255));
    // No skin: one plain colour everywhere else.
    EXPECT_EQ(shot.pixel(200, 300), shot.pixel(150, 450));
}

// Point (35, 35) lies inside both rectangles, first 10..60 and second 30..80 by 30..46, so the
// widget found there shows which control is stacked higher.
TEST_F(WindowTest, ControlsListedFirstLieOnTop) {
    ControlSpec top = control(ControlKind::TransLabel, "first", {10, 10, 50, 50});
    ControlSpec below = control(ControlKind::SuperBar, "second", {30, 30, 50, 16});
    QtWindow& w = open(form(100, 100, {top, below}));
    EXPECT_EQ(w.widget()->childAt(35, 35), w.control<QtTransLabel>("first").widget());
}

// The window maps with no control shown; those on its face join it at once,
// those below the fold when it grows, also after it was hidden meanwhile.
TEST_F(WindowTest, ControlsJoinTheWindowAfterItMapsAndFollowItsFace) {
    // The panel starts at y 440, below the 400 height that onCreated sets. It can only show once
    // the window grows to 504.
    WindowSpec spec = mainForm();
    spec.controls.push_back(control(ControlKind::SuperBar, "panel", {16, 440, 144, 16}));
    auto* w = static_cast<QtWindow*>(system_->createWindow(spec, nullptr));
    w->onCreated = [&] { w->setHeight(400); };
    QWidget* face = w->control<QtTransLabel>("button").widget();
    QWidget* panel = w->control<QtSuperBar>("panel").widget();

    // ShowWatch counts the visible children at the window's first Show event only; the check on -1
    // ignores later shows. It returns false so the event still reaches the window.
    struct ShowWatch : QObject {
        int controlsShownAtMap = -1;
        bool eventFilter(QObject* target, QEvent* event) override {
            if (event->type() == QEvent::Show && controlsShownAtMap < 0) {
                controlsShownAtMap = 0;
                for (QWidget* child : static_cast<QWidget*>(target)->findChildren<QWidget*>())
                    controlsShownAtMap += child->isVisible();
            }
            return false;
        }
    } watch;
    w->widget()->installEventFilter(&watch);
    w->open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w->widget()));
    // Zero means no control was visible when the window mapped; the face controls were shown
    // afterwards.
    EXPECT_EQ(watch.controlsShownAtMap, 0);
    EXPECT_TRUE(face->isVisible());
    EXPECT_FALSE(panel->isVisible());

    w->setHeight(504);
    EXPECT_TRUE(panel->isVisible());

    // Shrinking and growing again while hidden must leave the panel set to show, so both controls
    // come back with the window.
    w->setVisible(false);
    w->setHeight(400);
    w->setHeight(504);
    w->setVisible(true);
    EXPECT_TRUE(face->isVisible());
    EXPECT_TRUE(panel->isVisible());
}

TEST_F(WindowTest, DestroyingGoesOwnedWindowFirstThenTheOwnerAndEndsTheLoop) {
    QtWindow& main = open(mainForm());
    WindowSpec aboutForm = form(317, 653);
    QtWindow& about = open(aboutForm, &main);
    // The owned window is a Tool child of the owner's widget. It is still centred on the screen
    // for its own 317 width, not on its owner.
    EXPECT_TRUE(about.widget()->windowFlags() & Qt::Tool);  // no taskbar button, above its owner
    EXPECT_EQ(about.widget()->parentWidget(), main.widget());
    EXPECT_EQ(about.left(), (QGuiApplication::primaryScreen()->geometry().width() - 317) / 2);

    std::vector<std::string> order;
    about.onWillBeDestroyed = [&] { order.push_back("about"); };
    // Setting an icon inside the handler checks that the window is still usable while it is being
    // destroyed.
    main.onWillBeDestroyed = [&] {
        order.push_back("main");
        main.setIcon({});  // the window is still there for its handler
    };
    // The destroy request is made from inside the event loop. "asked" comes first because
    // destroyLater only queues the work, and run returns 0 once the last window is gone.
    QTimer::singleShot(0, [&] {
        main.destroyLater();
        main.destroyLater();  // asked twice, destroyed once
        order.push_back("asked");
    });
    EXPECT_EQ(system_->run(), 0);
    EXPECT_EQ(order, (std::vector<std::string>{"asked", "about", "main"}));
    EXPECT_EQ(system_->windowCount(), 0u);
}

// Escape on an owned window destroys only that window. A close request from the desktop is turned
// into a queued destroy, which happens on the next processEvents.
TEST_F(WindowTest, EscAndTheDesktopsCloseRequestDestroyTheWindow) {
    QtWindow& main = open(mainForm());
    QtWindow& about = open(form(100, 100), &main);
    int destroyed = 0;
    about.onWillBeDestroyed = [&] { ++destroyed; };
    QTest::keyClick(about.widget(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(system_->windowCount(), 1u);  // the owner stays

    main.onWillBeDestroyed = [&] { ++destroyed; };
    main.widget()->close();
    EXPECT_EQ(destroyed, 1);  // queued, not inside the close request
    QApplication::processEvents();
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(system_->windowCount(), 0u);
}

// Opacity is kept on a 0..255 scale, so 240 maps to a window opacity of about 0.941; 300 is out of
// range and is read back as 255, fully opaque.
TEST_F(WindowTest, OpacityIsTheWindowsAndOutOfRangeMeansOpaque) {
    QtWindow& w = open(mainForm());
    w.setOpacity(240);
    EXPECT_EQ(w.opacity(), 240);
    EXPECT_NEAR(w.widget()->windowOpacity(), 240 / 255.0, 0.01);
    w.setOpacity(300);
    EXPECT_EQ(w.opacity(), 255);
    EXPECT_NEAR(w.widget()->windowOpacity(), 1.0, 0.01);
}

// default.ico is blue and app.ico magenta, so the centre pixel shows which icon is in use. Empty
// bytes or bytes that do not decode both fall back to the default icon.
TEST_F(WindowTest, IconFromIconFileBytesAndTheDefaultIconForNone) {
    QtWindow& w = open(mainForm());
    const QImage defaultShown = w.widget()->windowIcon().pixmap(32, 32).toImage();
    EXPECT_EQ(QColor(defaultShown.pixel(16, 16)), QColor(20, 60, 200));
    w.setIcon(fileBytes(dir_.filePath("app.ico")));
    EXPECT_EQ(QColor(w.widget()->windowIcon().pixmap(16, 16).toImage().pixel(8, 8)), QColor(200, 20, 160));
    w.setIcon({});
    EXPECT_EQ(QColor(w.widget()->windowIcon().pixmap(32, 32).toImage().pixel(16, 16)), QColor(20, 60, 200));
    w.setIcon("not an icon");
    EXPECT_EQ(QColor(w.widget()->windowIcon().pixmap(32, 32).toImage().pixel(16, 16)), QColor(20, 60, 200));
}

// Only click, double click and context request map to codes 1 to 3; every other activation reason
// gives 0.
TEST(TrayCodeTest, MouseActionsOnTheIconAsTrayCodes) {
    EXPECT_EQ(QtWindow::trayCode(QSystemTrayIcon::Trigger), 1);
    EXPECT_EQ(QtWindow::trayCode(QSystemTrayIcon::DoubleClick), 2);
    EXPECT_EQ(QtWindow::trayCode(QSystemTrayIcon::Context), 3);
    EXPECT_EQ(QtWindow::trayCode(QSystemTrayIcon::MiddleClick), 0);
    EXPECT_EQ(QtWindow::trayCode(QSystemTrayIcon::Unknown), 0);
}

// With a notification area the window stays hidden and the icon carries the tip. A middle click
// maps to 0 and never reaches onTray, so codes holds only 1, 2 and 3.
TEST_F(WindowTest, NotificationIconReportsItsMouseActionsAndGoesAway) {
    trayAvailable_ = true;
    QtWindow& w = open(mainForm());
    std::vector<int> codes;
    w.onTray = [&](int code) { codes.push_back(code); };
    w.setVisible(false);
    // 在听吗？ in GBK
    w.setTrayIcon(fileBytes(dir_.filePath("app.ico")), "\xD4\xDA\xCC\xFD\xC2\xF0\xA3\xBF");
    ASSERT_TRUE(w.hasTrayIcon());
    QSystemTrayIcon* icon = w.trayIcon();
    ASSERT_NE(icon, nullptr);
    // The tip bytes are converted before reaching Qt, so the tooltip holds text rather than raw
    // bytes.
    EXPECT_EQ(icon->toolTip(), QStringLiteral("在听吗？"));
    EXPECT_FALSE(w.visible());
    for (auto reason : {QSystemTrayIcon::Trigger, QSystemTrayIcon::DoubleClick, QSystemTrayIcon::Context,
                        QSystemTrayIcon::MiddleClick})
        emit icon->activated(reason);
    EXPECT_EQ(codes, (std::vector<int>{1, 2, 3}));

    // Empty icon bytes remove the notification icon and release the QSystemTrayIcon, so trayIcon
    // returns null.
    w.setTrayIcon({});
    EXPECT_FALSE(w.hasTrayIcon());
    EXPECT_EQ(w.trayIcon(), nullptr);
}

// With no notification area, asking for an icon minimises the window instead. It stays marked as
// hidden and still reports that it has an icon.
TEST_F(WindowTest, WithoutANotificationAreaTheWindowWaitsOnTheTaskbar) {
    trayAvailable_ = false;
    QtWindow& w = open(mainForm());
    // What the program does with a tray double-click: show, remove the icon.
    std::vector<int> codes;
    w.onTray = [&](int code) {
        codes.push_back(code);
        if (code == TrayLeftDoubleClick) {
            w.setVisible(true);
            w.setTrayIcon({});
        }
    };
    w.setVisible(false);
    w.setTrayIcon(fileBytes(dir_.filePath("app.ico")), "tip");
    EXPECT_TRUE(w.hasTrayIcon());
    EXPECT_TRUE(w.trayFallback());
    EXPECT_TRUE(w.widget()->isMinimized());
    EXPECT_FALSE(w.visible());
    EXPECT_TRUE(codes.empty());

    // Restoring from the taskbar stands in for the icon's double-click, so the handler shows the
    // window and removes the icon.
    w.widget()->showNormal();  // the user brings it back from the taskbar
    QApplication::processEvents();
    EXPECT_EQ(codes, (std::vector<int>{TrayLeftDoubleClick}));
    EXPECT_FALSE(w.hasTrayIcon());
    EXPECT_TRUE(w.visible());

    // A later minimise and restore by the user is no tray event.
    w.widget()->showMinimized();
    w.widget()->showNormal();
    QApplication::processEvents();
    EXPECT_EQ(codes.size(), 1u);
}

}  // namespace
}  // namespace yy::qt::test
