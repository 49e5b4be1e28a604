// The desktop backend's Qt controls under the component kinds' rules,
// headless, with Qt's own mouse and key events.
#include <QScreen>

#include "backends/qt/qt_super_bar.h"
#include "tests/contract/components_contract.h"
#include "tests/qt/qt_test_support.h"

namespace yy::contract {
namespace {

// Returns Qt::Key_unknown for any value no case matches.
Qt::Key qtKey(Key key) {
    switch (key) {
    case Key::Left: return Qt::Key_Left;
    case Key::Right: return Qt::Key_Right;
    case Key::Up: return Qt::Key_Up;
    case Key::Down: return Qt::Key_Down;
    case Key::PageUp: return Qt::Key_PageUp;
    case Key::PageDown: return Qt::Key_PageDown;
    case Key::Home: return Qt::Key_Home;
    case Key::End: return Qt::Key_End;
    }
    return Qt::Key_unknown;
}

class QtTarget final : public ComponentsTarget {
public:
    QtTarget() { qt::test::testApp(); }
    WindowSystem& windows() override { return system; }
    Rect screen() override {
        // The primary screen's geometry, reported by Qt as x, y, width and height.
        const QRect r = QGuiApplication::primaryScreen()->geometry();
        return {r.x(), r.y(), r.width(), r.height()};
    }
    // A press names the left button and reports it held. A move names no button but holds the left
    // one. A release names the left button and holds none.
    void press(SuperBar& bar, int x) override { mouse(bar, QEvent::MouseButtonPress, x, Qt::LeftButton, Qt::LeftButton); }
    void drag(SuperBar& bar, int x) override { mouse(bar, QEvent::MouseMove, x, Qt::NoButton, Qt::LeftButton); }
    void release(SuperBar& bar, int x) override {
        mouse(bar, QEvent::MouseButtonRelease, x, Qt::LeftButton, Qt::NoButton);
    }
    void key(SuperBar& bar, Key key) override { QTest::keyClick(widget(bar), qtKey(key)); }

private:
    // The cast to a reference throws if the bar was not built by the Qt backend.
    static QWidget* widget(SuperBar& bar) { return dynamic_cast<qt::QtSuperBar&>(bar).widget(); }
    static void mouse(SuperBar& bar, QEvent::Type type, int x, Qt::MouseButton button, Qt::MouseButtons held) {
        QWidget* w = widget(bar);
        // The pointer goes at the bar's middle height, and the global position is mapped from the
        // local one.
        const QPoint local(x, bar.height() / 2);
        qt::test::sendMouse(w, type, local, w->mapToGlobal(local), button, held);
    }

    QTemporaryDir pictures;  // no pictures: the windows go without their skin
    qt::QtAssets assets{std::vector<std::filesystem::path>{pictures.path().toStdString()}};
    // Declared after `assets`, so it is built after the asset folder it reads from.
    qt::QtWindowSystem system{assets};
};

}  // namespace

// Runs the whole contract suite under the instance name Qt.
YY_COMPONENTS_CONTRACT(Qt, [] { return std::make_unique<QtTarget>(); });

}  // namespace yy::contract
