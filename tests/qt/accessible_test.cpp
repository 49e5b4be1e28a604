// The whole program on the desktop backend, headless, as Qt's accessibility
// shows it to a screen reader: each painted kind's interface, the list's
// rows, and the keyboard on the painted buttons. (What readers hear of
// changes needs a reader on the bus: accessibility_e2e.sh.)
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <vector>

#include "app/program_run.h"
#include "backends/qt/qt_list_view.h"
#include "backends/qt/qt_trans_label.h"
#include "platform/encoding.h"
#include "tests/media/sample_files.h"
#include "tests/qt/desktop_program.h"
#include "tests/qt/qt_test_support.h"

namespace yy::qt {
namespace {

class AccessibleProgram : public ::testing::Test {
protected:
    void SetUp() override {
        test::testApp();
        ASSERT_TRUE(home_.isValid());
        desktop_ = std::make_unique<test::Desktop>(std::filesystem::path(home_.path().toStdString()));
        std::filesystem::create_directories(desktop_->platform->settings.folder);
        std::string ini = "[配置]\r\n透明度=240\r\n音量=100\r\n播放模式=4\r\ncici=3\r\n[列表]\r\n";
        ini += "1=" + yy::test::samplePath("sine.wav") + "\r\n2=" + yy::test::samplePath("sine.mp3") + "\r\n";
        std::ofstream(desktop_->platform->settings.file, std::ios::binary) << textFromUtf8(ini);
        program_ = std::make_unique<Program>(*desktop_->platform);
        program_->start();
        QWidget* face = widgetOf(ui().window);
        face->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(face));
    }
    // The window goes first, as at the end of the program, so that nothing
    // of it runs after the program has gone.
    void TearDown() override {
        if (program_->app().main) ui().window.destroyLater();
        desktop_->platform->windows.run();
        program_->finish();
        program_.reset();
        desktop_.reset();
    }

    MainWindow& ui() { return program_->app().ui(); }
    static QWidget* widgetOf(const Window& w) { return static_cast<const QtWindow&>(w).widget(); }
    static QWidget* widgetOf(const Control& c) { return qt::widgetOf(c); }
    static QAccessibleInterface* of(const Control& c) { return QAccessible::queryAccessibleInterface(widgetOf(c)); }
    QWindow* face() { return widgetOf(ui().window)->windowHandle(); }

    QTemporaryDir home_;
    std::unique_ptr<test::Desktop> desktop_;
    std::unique_ptr<Program> program_;
};

TEST_F(AccessibleProgram, EachPaintedKindAnswersAsItsRole) {
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(widgetOf(ui().window));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), QStringLiteral("柚柚音乐"));
    EXPECT_EQ(window->childCount(), 28);
    EXPECT_EQ(window->indexOfChild(of(ui().透明标签3)), 7);
    EXPECT_EQ(window->child(7)->text(QAccessible::Name), QStringLiteral("播放"));

    // A button: its press runs from the event loop, as a click does.
    QAccessibleInterface* chevron = of(ui().透明标签13);
    EXPECT_EQ(chevron->role(), QAccessible::Button);
    EXPECT_TRUE(chevron->state().expandable);
    EXPECT_TRUE(chevron->state().collapsed);
    QAccessibleActionInterface* press = chevron->actionInterface();
    ASSERT_NE(press, nullptr);
    EXPECT_EQ(press->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    EXPECT_EQ(press->localizedActionName(QAccessibleActionInterface::pressAction()), QStringLiteral("按下"));
    press->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(ui().window.height(), 400) << "not inside the reader's call";
    ASSERT_TRUE(test::pumpUntil([&] { return ui().window.height() == 504; }, 2000));
    EXPECT_EQ(chevron->text(QAccessible::Name), QStringLiteral("收起面板"));
    EXPECT_TRUE(chevron->state().expanded);

    // A slider is set as a drag sets it; the progress bar is only read.
    QAccessibleValueInterface* volume = of(ui().滑块条1)->valueInterface();
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(volume->minimumValue().toInt(), 0);
    EXPECT_EQ(volume->maximumValue().toInt(), 700);
    EXPECT_EQ(volume->currentValue().toInt(), 100);
    volume->setCurrentValue(250);
    EXPECT_EQ(ui().滑块条1.position(), 250);
    EXPECT_EQ(program_->app().settings.ReadSetting(textFromUtf8("配置"), textFromUtf8("音量")), textFromUtf8("250"));
    QAccessibleValueInterface* progress = of(ui().多功能条1)->valueInterface();
    EXPECT_EQ(of(ui().多功能条1)->role(), QAccessible::ProgressBar);
    progress->setCurrentValue(50);
    EXPECT_EQ(ui().多功能条1.position(), 0);

    // The list's rows: named by title, the row that plays described so;
    // a row's action plays it.
    QAccessibleInterface* list = of(ui().超级列表框1);
    EXPECT_EQ(list->role(), QAccessible::List);
    ASSERT_EQ(list->childCount(), 2);
    QAccessibleInterface* second = list->child(1);
    EXPECT_EQ(second->role(), QAccessible::ListItem);
    EXPECT_EQ(second->text(QAccessible::Name), QStringLiteral("sine.mp3"));
    EXPECT_EQ(list->indexOfChild(second), 1);
    EXPECT_EQ(second->parent(), list);
    second->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(test::pumpUntil([&] { return ui().媒体播放1.playState() == PlayState::Playing; }, 3000));
    EXPECT_EQ(second->text(QAccessible::Description), QStringLiteral("正在播放"));
    EXPECT_TRUE(second->state().selected);
    EXPECT_TRUE(list->child(0)->text(QAccessible::Description).isEmpty());

    // The status line and the labels are texts; the edit boxes are named.
    ui().透明标签1.setText(textFromUtf8("状态"));
    QAccessibleInterface* line = of(ui().透明标签1);
    EXPECT_EQ(line->role(), QAccessible::StatusBar);
    ASSERT_NE(line->textInterface(), nullptr);
    EXPECT_EQ(line->textInterface()->text(0, 2), QStringLiteral("状态"));
    EXPECT_EQ(of(ui().编辑框2)->role(), QAccessible::EditableText);
    EXPECT_EQ(of(ui().编辑框2)->text(QAccessible::Name), QStringLiteral("小时"));
}

// A row's interface stays its row's while rows above it go and rows are
// added; a removed row's interface goes with it.
TEST_F(AccessibleProgram, RowInterfacesFollowTheirRows) {
    ListView& rows = ui().超级列表框1;
    rows.appendRow(textFromUtf8("三.mp3"));
    QAccessibleInterface* list = of(rows);
    const QAccessible::Id first = QAccessible::uniqueId(list->child(0));
    QAccessibleInterface* second = list->child(1);
    QAccessibleInterface* third = list->child(2);

    rows.setSelection(2);
    rows.setPlayerRow(2, textFromUtf8("已暂停"));
    rows.removeRow(0);
    EXPECT_EQ(QAccessible::accessibleInterface(first), nullptr);
    ASSERT_EQ(list->childCount(), 2);
    EXPECT_EQ(list->child(0), second);
    EXPECT_EQ(list->child(1), third);
    EXPECT_EQ(list->indexOfChild(third), 1);
    EXPECT_EQ(third->text(QAccessible::Name), QStringLiteral("三.mp3"));
    EXPECT_EQ(third->text(QAccessible::Description), QStringLiteral("已暂停"));
    EXPECT_TRUE(third->state().selected);
    EXPECT_FALSE(second->state().selected);

    rows.removeRow(1);
    EXPECT_EQ(list->childCount(), 1);
    EXPECT_EQ(list->indexOfChild(second), 0);
    rows.appendRow(textFromUtf8("新.mp3"));
    EXPECT_EQ(list->child(1)->text(QAccessible::Name), QStringLiteral("新.mp3"));
    EXPECT_EQ(list->child(1)->parent(), list);
}

TEST_F(AccessibleProgram, TabSpaceEnterAndDeleteWorkWithoutTheMouse) {
    QWidget* faceWidget = widgetOf(ui().window);
    // Tab goes through the table's controls in view: from the volume
    // slider over the title-bar buttons to the transport.
    std::vector<QWidget*> visited;
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(face(), Qt::Key_Tab);
        visited.push_back(QApplication::focusWidget());
    }
    EXPECT_EQ(visited, (std::vector<QWidget*>{widgetOf(ui().透明标签8), widgetOf(ui().透明标签9),
                                              widgetOf(ui().透明标签10), widgetOf(ui().透明标签5),
                                              widgetOf(ui().透明标签4)}));
    QTest::keyClick(face(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), widgetOf(ui().透明标签5));

    // The keyboard's button shows a dotted frame.
    QWidget* chevron = widgetOf(ui().透明标签13);
    const QImage before = faceWidget->grab(chevron->geometry()).toImage();
    while (QApplication::focusWidget() != chevron) QTest::keyClick(face(), Qt::Key_Tab);
    EXPECT_NE(faceWidget->grab(chevron->geometry()).toImage(), before);
    QTest::keyClick(face(), Qt::Key_Space);
    EXPECT_EQ(ui().window.height(), 504);
    QTest::keyClick(face(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget()->parentWidget(), widgetOf(ui().编辑框2)) << "on into the panel";

    // In the list: Enter plays the selected row, Delete removes it.
    QWidget* list = widgetOf(ui().超级列表框1);
    list->setFocus(Qt::TabFocusReason);
    QTest::keyClick(face(), Qt::Key_Down);
    QTest::keyClick(face(), Qt::Key_Down);
    EXPECT_EQ(ui().超级列表框1.selection(), 1);
    EXPECT_EQ(ui().媒体播放1.playState(), PlayState::NotOpen) << "the arrows only move the selection";
    QTest::keyClick(face(), Qt::Key_Return);
    EXPECT_EQ(ui().媒体播放1.playState(), PlayState::Playing);
    EXPECT_EQ(utf8FromText(program_->app().CurrentFile), yy::test::samplePath("sine.mp3"));
    QTest::keyClick(face(), Qt::Key_Delete);
    EXPECT_EQ(ui().超级列表框1.rowCount(), 1);
    EXPECT_EQ(program_->app().PlaylistPaths.size(), 1u);

    // The arrows and the page keys move a slider as a drag does: the volume
    // follows, and a reader reads the new value.
    widgetOf(ui().滑块条1)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(face(), Qt::Key_Right);
    EXPECT_EQ(ui().滑块条1.position(), 101);
    QTest::keyClick(face(), Qt::Key_PageDown);
    EXPECT_EQ(ui().滑块条1.position(), 31) << "a tenth of 0..700 down";
    EXPECT_EQ(program_->app().settings.ReadSetting(textFromUtf8("配置"), textFromUtf8("音量")), textFromUtf8("31"));
    EXPECT_EQ(of(ui().滑块条1)->valueInterface()->currentValue().toInt(), 31);

    // Esc still closes the window from a button.
    bool destroyed = false;
    ui().window.onWillBeDestroyed = [&destroyed, inner = ui().window.onWillBeDestroyed] {
        destroyed = true;
        inner();
    };
    widgetOf(ui().透明标签3)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(face(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(destroyed);
}

}  // namespace
}  // namespace yy::qt
