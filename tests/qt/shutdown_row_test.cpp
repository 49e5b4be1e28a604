// The shutdown row of the real main window, driven by real clicks and keys
// on the desktop backend: what is armed is what the boxes hold at the
// moment of the press on 点击此处确定. A click on a label never takes the
// focus, so a box being typed in keeps its text as typed until the focus
// really leaves it; the keyboard reaches the buttons and swatches too.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <set>

#include "app/program_run.h"
#include "backends/qt/qt_edit_box.h"
#include "backends/qt/qt_label.h"
#include "backends/qt/qt_services.h"
#include "backends/qt/qt_super_bar.h"
#include "backends/qt/qt_text.h"
#include "backends/qt/qt_trans_label.h"
#include "mixer/alsa_mixer_api.h"
#include "tests/qt/qt_test_support.h"

namespace yy::qt {
namespace {

class FixedClock final : public Clock {
public:
    LocalTime now() const override { return time; }
    LocalTime time{2026, 1, 1, 12, 0, 0};
    int waited = 0;

protected:
    std::int64_t steadyMs() const override { return waited; }
    void showPainted() override {}
    void sleep(int ms) override { waited += ms; }
};

class RecordedPower final : public Power {
public:
    bool switchOff() override {
        ++requests;
        return true;
    }
    int requests = 0;
};

class QuietDialogs final : public Dialogs {
public:
    bool askYesNo(const Text&, const Text&) override { return false; }
    void inform(const Text& text, const Text&) override { informed.push_back(toQString(text)); }
    std::vector<Text> pickFiles(const Text&, const Text&) override { return {}; }
    QStringList informed;
};

class ShutdownRowTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::testApp();
        ASSERT_TRUE(home_.isValid());
        qputenv("HOME", home_.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home_.path() + QStringLiteral("/config")).toUtf8());
        services_ = std::make_unique<QtServices>(
            [](const ControlSpec&) -> std::unique_ptr<MediaPlay> { return nullptr; });  // never played
        mixer_ = std::make_unique<AlsaMixerApi>(services_->events, "yy_no_such_card");
        platform_ = std::make_unique<Platform>(Platform{services_->windows, dialogs_, services_->shell,
                                                        services_->screen, clock_, power_, services_->random,
                                                        services_->files, services_->events, services_->assets,
                                                        *mixer_, services_->settings});
        program_ = std::make_unique<Program>(*platform_);
        program_->start();
        QWidget* face = faceOf();
        face->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(face));
        click(ui().透明标签13);  // folds the panel out
        ASSERT_EQ(ui().window.height(), 504);
    }
    void TearDown() override {
        program_->finish();
        program_.reset();
        QApplication::processEvents();
    }

    MainWindow& ui() { return program_->app().ui(); }
    App& app() { return program_->app(); }
    QWidget* faceOf() { return static_cast<QtWindow&>(ui().window).widget(); }
    // A click where the control lies, delivered as the desktop delivers it:
    // to the window, which finds the widget under the pointer.
    void click(const Control& c, QPoint offset = {4, 4}) {
        QTest::mouseClick(faceOf()->windowHandle(), Qt::LeftButton, {}, QPoint(c.left(), c.top()) + offset);
    }
    void type(const char* text) {
        for (const char* c = text; *c; ++c) QTest::keyClick(faceOf()->windowHandle(), *c);
    }
    QString shown(const TransLabel& label) { return toQString(label.text()); }
    QLineEdit* lineOf(EditBox& box) { return static_cast<QtEditBox&>(box).lineEdit(); }
    // A tick of 时钟3 at hh:mm.
    void tickAt(int hour, int minute) {
        clock_.time.hour = hour;
        clock_.time.minute = minute;
        ui().时钟3.fireTick();
    }

    QTemporaryDir home_;
    FixedClock clock_;
    RecordedPower power_;
    QuietDialogs dialogs_;
    std::unique_ptr<QtServices> services_;
    std::unique_ptr<AlsaMixerApi> mixer_;
    std::unique_ptr<Platform> platform_;
    std::unique_ptr<Program> program_;
};

TEST_F(ShutdownRowTest, HourZeroTypedLastArmsMidnightsHour) {
    click(ui().编辑框1);
    type("7");
    click(ui().编辑框2);
    type("0");
    click(ui().透明标签2);
    EXPECT_TRUE(lineOf(ui().编辑框2)->hasFocus());
    EXPECT_EQ(app().ShutdownTime[0], "0");
    EXPECT_EQ(app().ShutdownTime[1], "7");
    EXPECT_EQ(ui().时钟3.period(), 1000);
    EXPECT_EQ(shown(ui().透明标签2), QStringLiteral("点击可取消"));
    tickAt(0, 6);
    EXPECT_EQ(power_.requests, 0);
    tickAt(0, 7);
    EXPECT_EQ(power_.requests, 1);
    EXPECT_EQ(ui().时钟3.period(), 0);
    EXPECT_EQ(dialogs_.informed, QStringList{QStringLiteral("柚柚音乐正在为您关闭计算机！")});
}

TEST_F(ShutdownRowTest, MinuteZeroTypedLastArmsTheFullHour) {
    click(ui().编辑框2);
    type("3");
    click(ui().编辑框1);
    type("0");
    click(ui().透明标签2);
    EXPECT_EQ(app().ShutdownTime[0], "3");
    EXPECT_EQ(app().ShutdownTime[1], "0");
    tickAt(3, 0);
    EXPECT_EQ(power_.requests, 1);
}

TEST_F(ShutdownRowTest, LeadingZeroStillInTheBoxNeverMatches) {
    click(ui().编辑框1);
    type("30");
    click(ui().编辑框2);
    type("05");
    click(ui().透明标签2);
    EXPECT_EQ(lineOf(ui().编辑框2)->text(), QStringLiteral("05"));  // as typed: the focus stayed
    EXPECT_EQ(app().ShutdownTime[0], "05");
    tickAt(5, 30);
    EXPECT_EQ(power_.requests, 0);
    EXPECT_EQ(ui().时钟3.period(), 1000);
}

TEST_F(ShutdownRowTest, FocusMovedToTheOtherBoxNormalisesFirst) {
    click(ui().编辑框2);
    type("0");
    click(ui().编辑框1);  // the hour box loses the focus: "0" becomes empty
    type("5");
    EXPECT_EQ(lineOf(ui().编辑框2)->text(), QString());
    click(ui().透明标签2);
    EXPECT_EQ(ui().时钟3.period(), 0);
    EXPECT_EQ(shown(ui().透明标签2), QStringLiteral("点击此处确定"));

    click(ui().编辑框2);
    type("07");
    click(ui().编辑框1);
    EXPECT_EQ(lineOf(ui().编辑框2)->text(), QStringLiteral("7"));
    click(ui().透明标签2);
    EXPECT_EQ(app().ShutdownTime[0], "7");
    tickAt(7, 5);
    EXPECT_EQ(power_.requests, 1);
}

TEST_F(ShutdownRowTest, LabelsSwatchesAndTheBackgroundLeaveTheFocusInTheBox) {
    click(ui().编辑框2);
    type("0");
    QLineEdit* hour = lineOf(ui().编辑框2);
    for (const Control* c : std::initializer_list<const Control*>{&ui().透明标签11, &ui().透明标签12, &ui().透明标签14,
                                                                  &ui().标签10}) {
        click(*c);
        EXPECT_TRUE(hour->hasFocus()) << c->name();
    }
    QTest::mouseClick(faceOf()->windowHandle(), Qt::LeftButton, {}, QPoint(4, 40));  // bare background
    EXPECT_TRUE(hour->hasFocus());
    EXPECT_EQ(hour->text(), QStringLiteral("0"));
}

// Tab from the list goes through the panel in reading order, presses
// nothing on the way, and never stops on a caption, the separator or the
// status line; Space on the shutdown button is its press.
TEST_F(ShutdownRowTest, TabGoesThroughThePanelInReadingOrder) {
    click(ui().超级列表框1, {100, 200});
    std::vector<QWidget*> visited;
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(faceOf()->windowHandle(), Qt::Key_Tab);
        visited.push_back(QApplication::focusWidget());
    }
    auto widget = [](const Control& c) { return static_cast<const QtTransLabel&>(c).widget(); };
    const std::vector<QWidget*> expected{widget(ui().透明标签13), lineOf(ui().编辑框2), lineOf(ui().编辑框1),
                                         widget(ui().透明标签2), widget(ui().透明标签14),
                                         static_cast<const QtSuperBar&>(ui().多功能条2).widget()};
    EXPECT_EQ(visited, expected);
    EXPECT_EQ(ui().window.height(), 504) << "passing the chevron presses nothing";
    for (const TransLabel* l : {&ui().透明标签1, &ui().透明标签11, &ui().透明标签12, &ui().透明标签15})
        EXPECT_EQ(static_cast<const QtTransLabel*>(l)->widget()->focusPolicy(), Qt::NoFocus) << l->name();

    for (int i = 0; i < 4; ++i) QTest::keyClick(faceOf()->windowHandle(), Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), lineOf(ui().编辑框2));
    type("7");
    QTest::keyClick(faceOf()->windowHandle(), Qt::Key_Tab);
    QTest::keyClick(faceOf()->windowHandle(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), widget(ui().透明标签2));
    QTest::keyClick(faceOf()->windowHandle(), Qt::Key_Space);
    EXPECT_EQ(shown(ui().透明标签2), QStringLiteral("点击可取消"));
    EXPECT_EQ(app().ShutdownTime[0], "7");
}

}  // namespace
}  // namespace yy::qt
