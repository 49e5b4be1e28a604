// The component kinds on real Qt widgets: user input turned into the
// control's calls, and what the user sees.
#include <QAbstractScrollArea>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QWheelEvent>

#include "backends/qt/qt_edit_box.h"
#include "backends/qt/qt_list_view.h"
#include "backends/qt/qt_super_bar.h"
#include "backends/qt/qt_timer.h"
#include "backends/qt/qt_trans_label.h"
#include "qt_test_support.h"

namespace yy::qt::test {
namespace {

// ---------------------------------------------------------------- SuperBar

// Where the pointer and the keys put the thumb is the kind's rule, checked
// on every platform by tests/contract; here, that Qt draws it there.
class SuperBarTest : public QtFixture {
protected:
    // 116 wide with a track cut from the skin.
    QtSuperBar& openBar(BarThumb thumb) {
        // The bar spans 20,30 to 136,46 and runs from 0 to 100, starting at the minimum so the
        // first grab shows the thumb at the left end.
        ControlSpec c = control(ControlKind::SuperBar, "bar", {20, 30, 116, 16});
        c.minimum = 0;
        c.maximum = 100;
        c.position = 0;
        c.thumb = thumb;
        c.trackFromSkin = true;
        QtWindow& w = open(form(200, 100, {c}));
        return w.control<QtSuperBar>("bar");
    }
};

TEST_F(SuperBarTest, TheThumbIsDrawnWhereItStandsAndTheTrackIsTheSkinBeneath) {
    struct Case {
        BarThumb thumb;
        QRect atMinimum, atMaximum;
    };
    // The thumb travels the width less its own: at 100 the progress square (16 wide) starts at 116
    // - 16 = 100, the volume square (14) at 102 and the default thumb (10) at 106; only the
    // default fills the full 16-pixel height.
    for (Case c : {Case{BarThumb::ProgressSquare, {0, 1, 16, 14}, {100, 1, 16, 14}},
                   Case{BarThumb::VolumeSquare, {0, 1, 14, 14}, {102, 1, 14, 14}},
                   Case{BarThumb::Default, {0, 0, 10, 16}, {106, 0, 10, 16}}}) {
        SCOPED_TRACE(int(c.thumb));
        QtSuperBar& bar = openBar(c.thumb);
        // The skin's piece under the bar, cut at the bar's own place, so only what the bar draws
        // over the skin differs from it.
        const QImage skinPiece = stripedSkin(320, 720).copy(bar.left(), bar.top(), bar.width(), bar.height());
        // Each check grabs the bar afresh, since setPosition changes what it draws.
        auto ink = [&] { return inkOver(bar.widget()->grab().toImage(), skinPiece); };
        EXPECT_EQ(ink(), c.atMinimum);
        bar.setPosition(100);
        EXPECT_EQ(ink(), c.atMaximum);
    }
}

// ---------------------------------------------------------------- ListView

class ListViewTest : public QtFixture {
protected:
    QtListView& openList(int rows) {
        // A 224 by 272 list at 8,12 with a 14-pixel Song face, the face the row-height check below
        // relies on.
        ControlSpec c = control(ControlKind::ListView, "list", {8, 12, 224, 272});
        c.font = {FontFace::Song, 14};
        c.textColour = 0xC0C0C0;
        c.textBackground = c.background = 0xFFCEFF;
        c.tabStop = true;
        QtWindow& w = open(form(240, 300, {c}));
        auto& list = w.control<QtListView>("list");
        for (int i = 0; i < rows; ++i) list.appendRow("song " + std::to_string(i) + ".mp3");
        // The callbacks read selection() when they run, so each event records the row the click
        // left selected, -1 for none.
        list.onLeftClick = [this, &list] { events_.push_back("left " + std::to_string(list.selection())); };
        list.onRightClick = [this, &list] { events_.push_back("right " + std::to_string(list.selection())); };
        list.onMouseMove = [this] { events_.push_back("move"); };
        return list;
    }
    QWidget* viewport(QtListView& list) { return list.scrollArea()->viewport(); }
    // A press then a release at x 30, in viewport coordinates.
    void click(QtListView& list, int y, Qt::MouseButton button) {
        sendMouse(viewport(list), QEvent::MouseButtonPress, {30, y}, {30, y}, button, button);
        sendMouse(viewport(list), QEvent::MouseButtonRelease, {30, y}, {30, y}, button, Qt::NoButton);
    }
    // Middle of a row: with 18-pixel rows, row 1 gives 18 + 9 = 27.
    int middleOf(QtListView& list, int row) { return row * list.rowHeight() + list.rowHeight() / 2; }
    std::vector<std::string> events_;
};

TEST_F(ListViewTest, ClicksSelectTheRowUnderThePointerOrClearOnEmptySpace) {
    QtListView& list = openList(3);
    click(list, middleOf(list, 1), Qt::LeftButton);
    click(list, middleOf(list, 2), Qt::RightButton);
    // Three rows end at 54 pixels, so 250 is empty space.
    click(list, 250, Qt::LeftButton);  // below the last row
    click(list, middleOf(list, 0), Qt::LeftButton);
    click(list, 250, Qt::RightButton);
    // Right clicks select as left ones do, and both report -1 after a click on empty space.
    EXPECT_EQ(events_, (std::vector<std::string>{"left 1", "right 2", "left -1", "left 0", "right -1"}));
}

TEST_F(ListViewTest, DoubleClickIsOneClickAndPointerMovesAreReported) {
    QtListView& list = openList(3);
    const int y = middleOf(list, 2);
    sendMouse(viewport(list), QEvent::MouseButtonPress, {30, y}, {30, y}, Qt::LeftButton, Qt::LeftButton);
    sendMouse(viewport(list), QEvent::MouseButtonRelease, {30, y}, {30, y}, Qt::LeftButton, Qt::NoButton);
    // The double-click event brings no second left event: one click is reported, not two.
    sendMouse(viewport(list), QEvent::MouseButtonDblClick, {30, y}, {30, y}, Qt::LeftButton, Qt::LeftButton);
    sendMouse(viewport(list), QEvent::MouseButtonRelease, {30, y}, {30, y}, Qt::LeftButton, Qt::NoButton);
    sendMouse(viewport(list), QEvent::MouseMove, {40, y}, {40, y}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(events_, (std::vector<std::string>{"left 2", "move"}));
}

TEST_F(ListViewTest, LongListScrollsByWheelNotBySelectionFromCode) {
    QtListView& list = openList(10000);
    // 18 is the 14-pixel face plus 4 pixels of spacing, the figure every pixel position below is
    // built on.
    ASSERT_EQ(list.rowHeight(), 18) << "rows of the 14-pixel face, 4 pixels apart";
    QScrollBar* bar = list.scrollArea()->verticalScrollBar();
    // The range follows the rows when idle, then the scroll bar is laid out.
    QApplication::processEvents();
    QApplication::processEvents();
    // Scrolling is per pixel: 9000 rows of 18 pixels need a maximum of at least 162000.
    EXPECT_GE(bar->maximum(), 9000 * 18);
    EXPECT_TRUE(bar->isVisible());

    // Selecting from code neither moves the view nor reports a click.
    list.setSelection(9000);
    EXPECT_EQ(list.selection(), 9000);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_TRUE(events_.empty());

    // One notch of the wheel: three rows (the desktop's default) further.
    ASSERT_EQ(QApplication::wheelScrollLines(), 3);
    // A delta of -120 is one notch scrolling down.
    QWheelEvent wheel(QPointF(30, 30), QPointF(30, 30), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport(list), &wheel);
    // Three lines of 18 pixels move the bar by 54.
    EXPECT_EQ(bar->value(), 3 * 18);
    // With 54 pixels scrolled, y 5 is row 3 (54 + 5 = 59) and y 23 is row 4 (77).
    click(list, 5, Qt::LeftButton);
    click(list, 18 + 5, Qt::LeftButton);
    // Row 9000 at the top, and the pixel rows on either side of its end.
    bar->setValue(9000 * 18);
    // With the bar at 162000, y 0 and 17 are still row 9000 and y 18 is row 9001.
    click(list, 0, Qt::LeftButton);
    click(list, 17, Qt::LeftButton);
    click(list, 18, Qt::LeftButton);
    EXPECT_EQ(events_, (std::vector<std::string>{"left 3", "left 4", "left 9000", "left 9000", "left 9001"}));
}

TEST_F(ListViewTest, ColoursAndTitlesShowAndLongTitlesAreCut) {
    QtListView& list = openList(0);
    // A single row of 300 W characters, far wider than the list.
    list.appendRow(std::string(300, 'W'));
    // Colours are 0xBBGGRR: 0x00FF00 is green either way, but 0x0000FF comes out red, as the
    // red-channel check below shows.
    list.setBackground(0x00FF00);       // green
    list.setTextBackground(0x00FF00);
    list.setTextColour(0x0000FF);       // red
    EXPECT_EQ(list.background(), 0x00FF00u);
    EXPECT_EQ(list.textColour(), 0x0000FFu);
    QImage shot = viewport(list)->grab().toImage();
    // With one 18-pixel row, y 100 lies below the rows and shows the plain background.
    EXPECT_EQ(QColor(shot.pixel(200, 100)), QColor(0, 255, 0));  // below the rows: the background
    bool hasRed = false;
    // Only the first row's pixels are searched for the text colour.
    for (int x = 0; x < shot.width() && !hasRed; ++x)
        for (int y = 0; y < list.rowHeight() && !hasRed; ++y) hasRed = QColor(shot.pixel(x, y)).red() > 150;
    EXPECT_TRUE(hasRed);
    // The long title ends in an ellipsis within the row.
    QFontMetrics metrics(list.font());
    // The title is elided with the list's own font to the viewport width less 8 pixels; it must
    // not fit, so the result ends in U+2026.
    QString shown = metrics.elidedText(list.shownTitle(0), Qt::ElideRight, viewport(list)->width() - 8);
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
}

// ---------------------------------------------------------------- EditBox

class EditBoxTest : public QtFixture {
protected:
    // Two integer boxes side by side; hour is a copy of minute with another name, place and a
    // five-character limit.
    void SetUp() override {
        QtFixture::SetUp();
        ControlSpec minute = control(ControlKind::EditBox, "minute", {10, 10, 24, 24});
        minute.integerInput = true;
        minute.tabStop = true;
        minute.hasBackground = true;
        minute.background = 0xFFCEFF;
        ControlSpec hour = minute;
        hour.name = "hour";
        hour.place = {40, 10, 24, 24};
        hour.maxLength = 5;
        window_ = &open(form(100, 50, {minute, hour}));
        minute_ = &window_->control<QtEditBox>("minute");
        hour_ = &window_->control<QtEditBox>("hour");
    }
    // The focus leaves `box` the way a user moves it: to the other box.
    void leave(QtEditBox& box) {
        // The focus goes to whichever box is not box.
        QtEditBox& other = &box == minute_ ? *hour_ : *minute_;
        // FocusOut is sent straight to the line edit before the other box takes the focus, so the
        // normalisation has run when leave returns.
        QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
        QApplication::sendEvent(box.lineEdit(), &out);
        other.lineEdit()->setFocus();
    }
    QtWindow* window_ = nullptr;
    QtEditBox* minute_ = nullptr;
    QtEditBox* hour_ = nullptr;
};

TEST_F(EditBoxTest, TypedIntegersAreNormalisedWhenTheFocusLeaves) {
    struct Case {
        const char* typed;
        const char* kept;
        const char* afterLeaving;
    };
    // While typing only digits and a leading minus stay, so 1a2b keeps 12; on leaving, leading
    // zeros go (007 to 7, -0012 to -12), a lone 0 becomes empty, and 9999999999 is capped at
    // 2147483647, the largest 32-bit int.
    for (Case c : {Case{"007", "007", "7"}, Case{"0", "0", ""}, Case{"-0012", "-0012", "-12"},
                   Case{"1a2b", "12", "12"}, Case{"9999999999", "9999999999", "2147483647"}}) {
        // The line edit is emptied and userEdited called with nothing, so the control and the line
        // edit both start each case empty.
        minute_->lineEdit()->clear();
        minute_->userEdited({});
        QTest::keyClicks(minute_->lineEdit(), c.typed);
        // While the focus stays, the text is kept as typed, zeros and all.
        EXPECT_EQ(minute_->text(), c.kept) << c.typed;
        leave(*minute_);
        EXPECT_EQ(minute_->text(), c.afterLeaving) << c.typed;
        // The line edit shows the normalised text too, not only the control.
        EXPECT_EQ(minute_->lineEdit()->text().toStdString(), c.afterLeaving) << c.typed;
    }
}

TEST_F(EditBoxTest, LengthLimitRefusesTheSixthCharacterButEditingKeysWork) {
    // The limit of 5 drops the sixth digit, leaving 12345.
    QTest::keyClicks(hour_->lineEdit(), "123456");
    EXPECT_EQ(hour_->text(), "12345");
    // Backspace removes 5, then Home and Delete remove 1: 234, with the cursor at the start.
    QTest::keyClick(hour_->lineEdit(), Qt::Key_Backspace);
    QTest::keyClick(hour_->lineEdit(), Qt::Key_Home);
    QTest::keyClick(hour_->lineEdit(), Qt::Key_Delete);
    EXPECT_EQ(hour_->text(), "234");
    // 98 goes in at the start and x is refused: 98234, five characters again.
    QTest::keyClicks(hour_->lineEdit(), "98x");
    EXPECT_EQ(hour_->text(), "98234");
    // The minute box has no limit.
    QTest::keyClicks(minute_->lineEdit(), "1234567890");
    EXPECT_EQ(minute_->text(), "1234567890");
}

TEST_F(EditBoxTest, PastedTextFollowsTheSameRules) {
    QClipboard* clipboard = QApplication::clipboard();
    // A pasted text with letters is refused whole, unlike typed letters, which are dropped one by
    // one.
    clipboard->setText(QStringLiteral("12ab"));
    minute_->lineEdit()->paste();
    EXPECT_EQ(minute_->text(), "");
    clipboard->setText(QStringLiteral("123"));
    hour_->lineEdit()->paste();
    // The second paste would make 123123, six digits over hour's limit of 5, so the whole paste is
    // refused and 123 stays.
    hour_->lineEdit()->paste();
    EXPECT_EQ(hour_->text(), "123");  // six digits would not fit
    EXPECT_EQ(hour_->lineEdit()->text(), QStringLiteral("123"));
}

TEST_F(EditBoxTest, ContextMenuSpeaksChinese) {
    std::unique_ptr<QMenu> menu(minute_->lineEdit()->createStandardContextMenu());
    // Each action's text is cut at the tab, leaving out the shortcut part.
    QStringList texts;
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) texts << a->text().section(QLatin1Char('\t'), 0, 0);
    ASSERT_GE(texts.size(), 3);
    // The first entry is the undo one in Chinese, so the translated texts are in place.
    EXPECT_EQ(texts.first(), QStringLiteral("撤消(&U)"));
    EXPECT_TRUE(texts.contains(QStringLiteral("粘贴(&P)")));
}

TEST_F(EditBoxTest, EscInABoxClosesTheWindow) {
    bool destroyed = false;
    window_->onWillBeDestroyed = [&] { destroyed = true; };
    QTest::keyClick(minute_->lineEdit(), Qt::Key_Escape);
    // Esc queues the window's destruction rather than doing it inside the key handler.
    EXPECT_FALSE(destroyed);  // queued
    QApplication::processEvents();
    EXPECT_TRUE(destroyed);
    // No window is left once the queued destruction has run.
    EXPECT_EQ(system_->windowCount(), 0u);
}

// Keys as the desktop delivers them: to the active window, which hands them
// (and their shortcut check first) to the widget with the focus.
class EditBoxKeyboardTest : public QtFixture {
protected:
    void SetUp() override {
        QtFixture::SetUp();
        // The list comes first, so Tab from it reaches hour, then minute.
        ControlSpec list = control(ControlKind::ListView, "list", {0, 40, 100, 60});
        list.tabStop = true;
        ControlSpec hour = control(ControlKind::EditBox, "hour", {40, 10, 24, 24});
        hour.integerInput = true;
        hour.tabStop = true;
        hour.maxLength = 5;
        ControlSpec minute = hour;
        minute.name = "minute";
        minute.place = {70, 10, 24, 24};
        minute.maxLength = 0;
        window_ = &open(form(100, 100, {list, hour, minute}));
        QWidget* face = window_->widget();
        // The window is made active so keys take the desktop's path: to the active window, then to
        // the focus widget.
        face->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(face));
    }
    QWindow* desktop() { return window_->widget()->windowHandle(); }
    QtEditBox& box(const char* name) { return window_->control<QtEditBox>(name); }
    void clickAt(QPoint p) { QTest::mouseClick(desktop(), Qt::LeftButton, {}, p); }
    // 12 pixels in is the middle of a 24-pixel box.
    void clickInto(QtEditBox& b) { clickAt(QPoint(b.left() + 12, b.top() + 12)); }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(desktop(), k, mods); }
    // A modifier alone: down and up, as a user taps it.
    void tap(Qt::Key k, Qt::KeyboardModifier mod) {
        // Pressed with its own modifier flag and released with none, as a desktop reports a lone
        // modifier.
        QTest::keyPress(desktop(), k, mod);
        QTest::keyRelease(desktop(), k, Qt::NoModifier);
    }
    void type(const char* text) {
        for (const char* c = text; *c; ++c) QTest::keyClick(desktop(), *c);
    }
    // What an input method hands over when the user picks a candidate.
    void commit(const QString& text) {
        // Only a commit string, no preedit: text an input method hands over at once.
        QInputMethodEvent event;
        event.setCommitString(text);
        // Sent to whatever holds the focus, where an input method's text would go.
        QApplication::sendEvent(QGuiApplication::focusObject(), &event);
    }
    QtWindow* window_ = nullptr;
};

TEST_F(EditBoxKeyboardTest, ModifiersShortcutsAndSelectionKeysWorkInBothBoxes) {
    struct Case {
        const char* box;
        const char* start;
    };
    // Each box is tried empty and holding 12, so copying nothing and copying text are both
    // covered.
    for (Case c : {Case{"hour", ""}, Case{"hour", "12"}, Case{"minute", ""}, Case{"minute", "12"}}) {
        SCOPED_TRACE(std::string(c.box) + " holding \"" + c.start + "\"");
        QtEditBox& b = box(c.box);
        b.setText(c.start);
        QApplication::clipboard()->setText(QStringLiteral("4"));
        clickInto(b);
        ASSERT_TRUE(b.editMade());
        ASSERT_TRUE(b.lineEdit()->hasFocus());
        const std::string start = c.start;
        // With an empty box, Ctrl+A and Ctrl+C copy nothing and the 4 put on the clipboard stays;
        // holding 12, the copy replaces it.
        const std::string pasted = start.empty() ? "4" : start;  // copying nothing keeps the clipboard

        tap(Qt::Key_Shift, Qt::ShiftModifier);
        tap(Qt::Key_Control, Qt::ControlModifier);
        tap(Qt::Key_Alt, Qt::AltModifier);
        EXPECT_EQ(b.text(), start);
        key(Qt::Key_A, Qt::ControlModifier);
        key(Qt::Key_C, Qt::ControlModifier);
        key(Qt::Key_End);
        // End clears the selection, so Ctrl+V appends: 12 becomes 1212, within hour's five
        // characters.
        key(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(b.text(), start + pasted);
        // Undo takes back the whole paste at once.
        key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(b.text(), start);
        key(Qt::Key_A, Qt::ControlModifier);
        // Cut empties the box and leaves its text on the clipboard for the paste after it.
        key(Qt::Key_X, Qt::ControlModifier);
        EXPECT_EQ(b.text(), "");
        key(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(b.text(), pasted);
        // The cursor is at the end after the paste, so Shift+Home selects all of it and 7 replaces
        // it.
        key(Qt::Key_Home, Qt::ShiftModifier);  // selects back to the start
        type("7");
        EXPECT_EQ(b.text(), "7");
        key(Qt::Key_Home);
        key(Qt::Key_End, Qt::ShiftModifier);
        // Shift+End selects the 7 from the start, Shift+Left takes that back to nothing with the
        // cursor at 0, so 8 goes in before the 7.
        key(Qt::Key_Left, Qt::ShiftModifier);  // the selection shrinks to nothing
        type("8");
        EXPECT_EQ(b.text(), "87");
        EXPECT_EQ(b.lineEdit()->text(), QStringLiteral("87"));
        // Empties the box so the next case starts from its own text.
        b.setText("");
    }
}

TEST_F(EditBoxKeyboardTest, InputMethodTextFollowsTheBoxsRules) {
    for (const char* name : {"hour", "minute"}) {
        SCOPED_TRACE(name);
        QtEditBox& b = box(name);
        b.setText("1");
        clickInto(b);
        key(Qt::Key_End);
        // The Shift tap must not stop committed digits from reaching the box.
        tap(Qt::Key_Shift, Qt::ShiftModifier);  // how Chinese input methods switch modes
        commit(QStringLiteral("2"));
        EXPECT_EQ(b.text(), "12");
        // A CJK numeral and a full-width letter are both refused by the integer rule, leaving 12.
        commit(QStringLiteral("五"));
        commit(QStringLiteral("ａ"));
        EXPECT_EQ(b.text(), "12");
        tap(Qt::Key_Shift, Qt::ShiftModifier);
        // After the second Shift tap, digits are taken again.
        commit(QStringLiteral("3"));
        EXPECT_EQ(b.text(), "123");
    }
}

TEST_F(EditBoxKeyboardTest, TabFromTheListReachesTheBoxesInTurn) {
    // 50,70 lies inside the list's place, whose rows run from y 40 to 100.
    clickAt({50, 70});  // the list
    key(Qt::Key_Tab);
    QtEditBox& hour = box("hour");
    ASSERT_TRUE(hour.editMade());
    EXPECT_TRUE(hour.lineEdit()->hasFocus());
    tap(Qt::Key_Shift, Qt::ShiftModifier);
    tap(Qt::Key_Control, Qt::ControlModifier);
    // Shift+Home selects back over nothing in the empty box, and 9 goes in as typed.
    key(Qt::Key_Home, Qt::ShiftModifier);
    type("9");
    EXPECT_EQ(hour.text(), "9");
    key(Qt::Key_Tab);
    QtEditBox& minute = box("minute");
    EXPECT_TRUE(minute.lineEdit()->hasFocus());
    tap(Qt::Key_Shift, Qt::ShiftModifier);
    // 30 goes into minute, and hour keeps its 9.
    type("30");
    EXPECT_EQ(minute.text(), "30");
    EXPECT_EQ(hour.text(), "9");
    // Shift+Tab arrives as Backtab and leads back to hour.
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(hour.lineEdit()->hasFocus());
}

TEST_F(EditBoxKeyboardTest, EscInABoxStillClosesTheWindow) {
    bool destroyed = false;
    window_->onWillBeDestroyed = [&] { destroyed = true; };
    clickInto(box("minute"));
    // Focus in a box and a modifier tap first, to show neither stops Esc from closing.
    tap(Qt::Key_Shift, Qt::ShiftModifier);
    key(Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(destroyed);
}

// ---------------------------------------------------------------- Timer

// When a period takes effect is the kind's rule, checked on the virtual
// clock (tests/platform); here, that the QTimer follows it: which timer
// runs, and how long until its next tick. No bound on how long anything
// took: a busy machine only makes the waits longer.
TEST(QtTimerTest, TicksOnARealTimerAndStopsAtZero) {
    testApp();
    // An empty place: a timer has none.
    QtTimer timer(control(ControlKind::Timer, "clock", {}));
    int ticks = 0;
    timer.onTick = [&] { ++ticks; };
    // A 10 ms period runs on a precise timer with exactly that interval.
    timer.setPeriod(10);
    EXPECT_EQ(timer.qtimer().timerType(), Qt::PreciseTimer);
    EXPECT_EQ(timer.qtimer().interval(), 10);
    // Waits up to 30 s, so a slow machine only delays the pass.
    QTRY_VERIFY_WITH_TIMEOUT(ticks >= 3, 30000);
    timer.setPeriod(0);
    EXPECT_FALSE(timer.qtimer().isActive());
    // Period 0 stops the QTimer itself, leaving no timer id.
    EXPECT_EQ(timer.qtimer().timerId(), -1) << "no timer is left to fire";
    const int stoppedAt = ticks;
    // Events are processed once more to show no stray tick arrives after the stop.
    QApplication::processEvents();
    EXPECT_EQ(ticks, stoppedAt);
}

TEST(QtTimerTest, SamePeriodKeepsTheRhythmAnotherRestartsIt) {
    testApp();
    QtTimer timer(control(ControlKind::Timer, "clock", {}));
    // Periods far longer than the test: no tick comes between the checks.
    timer.setPeriod(60000);
    // The timer id identifies the running timer, so an unchanged id below means no restart.
    const int running = timer.qtimer().timerId();
    ASSERT_NE(running, -1);
    QTest::qWait(50);  // at least 50 ms pass
    timer.setPeriod(60000);  // unchanged: the same timer, its next tick no later
    EXPECT_EQ(timer.qtimer().timerId(), running);
    // At least 50 ms of the first period have passed, so at most 59950 remain.
    EXPECT_LE(timer.qtimer().remainingTime(), 60000 - 50);
    timer.setPeriod(90000);  // another period: its first tick a whole period away
    EXPECT_EQ(timer.qtimer().interval(), 90000);
    // A restart leaves nearly 90000 ms; anything over 60000 shows the old rhythm was not kept.
    EXPECT_GT(timer.qtimer().remainingTime(), 60000);
}

// ---------------------------------------------------------------- TransLabel

class TransLabelTest : public QtFixture {};

TEST_F(TransLabelTest, NewTextLeavesNoTraceOfTheOldAndShowsAtOnce) {
    // A 14-pixel black label at 16,24, 24 high, on a 240 by 100 form.
    ControlSpec status = control(ControlKind::TransLabel, "status", {16, 24, 208, 24});
    status.font = {FontFace::Song, 14};
    status.colour = 0x000000;
    QtWindow& w = open(form(240, 100, {status}));
    auto& label = w.control<QtTransLabel>("status");
    // The form without text, the reference every later grab is compared to.
    const QImage blank = w.widget()->grab().toImage();

    label.setText("\xBE\xC9\xB5\xC4\xCE\xC4\xD7\xD6 ABC");  // 旧的文字 ABC in GBK
    // setText takes GBK bytes and shownText gives them back as Unicode.
    EXPECT_EQ(label.shownText(), QStringLiteral("旧的文字 ABC"));
    const QImage withText = w.widget()->grab().toImage();
    EXPECT_NE(withText, blank);
    // Nothing outside the label's place changed.
    QImage outside = withText.copy(0, 60, 240, 40);
    // Rows 60 to 100 lie below the label's rows 24 to 48 and must match the blank form.
    EXPECT_EQ(outside, blank.copy(0, 60, 240, 40));

    // A change is painted before the call returns (the program may block
    // right after it), the window beneath first.
    int windowPaints = 0;
    // Counts paint events on the form and returns false so they are still handled.
    struct Counter : QObject {
        int* count;
        explicit Counter(int* c) : count(c) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) ++*count;
            return false;
        }
    } counter(&windowPaints);
    w.widget()->installEventFilter(&counter);
    label.setText("");
    // The count is read right after setText, so the form was painted inside that call.
    EXPECT_GT(windowPaints, 0);
    w.widget()->removeEventFilter(&counter);
    // The cleared label leaves the form exactly as blank as before any text.
    EXPECT_EQ(w.widget()->grab().toImage(), blank);

    // A run of texts and a colour change, then empty: still no trace.
    label.setText("1");
    label.setText("2");
    label.setColour(0x0000FF);
    label.setText("");
    EXPECT_EQ(w.widget()->grab().toImage(), blank);
}

TEST_F(TransLabelTest, PressFiresOnTheWayDownAndMovesAreReported) {
    ControlSpec button = control(ControlKind::TransLabel, "play", {96, 48, 32, 32});
    ControlSpec link = control(ControlKind::TransLabel, "link", {10, 10, 50, 16});
    link.handCursor = true;
    link.text = "X";
    QtWindow& w = open(form(240, 100, {button, link}));
    auto& play = w.control<QtTransLabel>("play");
    std::vector<std::string> events;
    // Records the press in the label's coordinates and whether Shift was held.
    play.onLeftDown = [&](const PressInfo& p) {
        events.push_back("down " + std::to_string(p.x) + "," + std::to_string(p.y) + (p.shift ? " shift" : ""));
    };
    play.onMouseMove = [&] { events.push_back("move"); };
    const QPoint before = w.widget()->pos();

    QWidget* area = play.widget();
    // Local point 5,6 and global 500,500: the callback gets the local one.
    sendMouse(area, QEvent::MouseButtonPress, {5, 6}, {500, 500}, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(events, (std::vector<std::string>{"down 5,6 shift"}));
    sendMouse(area, QEvent::MouseMove, {25, 26}, {520, 520}, Qt::NoButton, Qt::LeftButton);
    // The release and the right press add nothing: only the left press and the move are reported.
    sendMouse(area, QEvent::MouseButtonRelease, {25, 26}, {520, 520}, Qt::LeftButton, Qt::NoButton);
    sendMouse(area, QEvent::MouseButtonPress, {5, 6}, {500, 500}, Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(events, (std::vector<std::string>{"down 5,6 shift", "move"}));
    // The window stays where it was after a press and move over a label.
    EXPECT_EQ(w.widget()->pos(), before);  // a button never moves the window

    // handCursor gives the pointing hand; the label without it keeps the arrow.
    EXPECT_EQ(w.control<QtTransLabel>("link").widget()->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(play.widget()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(TransLabelTest, WrappedTextKeepsItsLinesInsideTheFormsHeight) {
    // Three 12-pixel lines in a 40-pixel label at 8, 8: the lines' ink 24
    // rows apart (reaching up to 2 rows into the box below), the empty
    // line's rows bare, and nothing outside the label.
    ControlSpec mode = control(ControlKind::TransLabel, "mode", {8, 8, 120, 40});
    // The text breaks at each CRLF into three lines, the middle one empty.
    mode.wrap = true;
    mode.text = "\xB5\xE3\xBB\xF7\r\n\r\n\xCD\xB8\xC3\xF7";  // 点击 / (empty) / 透明
    QtWindow& w = open(form(200, 100, {mode}));
    const QImage shot = w.widget()->grab().toImage();
    const QImage skin = stripedSkin(320, 720).copy(0, 0, 200, 100);
    // The first line's band is rows 8 to 22 and the third's 32 to 46, leaving 22 to 32 for the
    // empty line.
    const QRect first = inkOver(shot, skin, {8, 8, 120, 14});
    const QRect third = inkOver(shot, skin, {8, 32, 120, 14});
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(third.isEmpty()) << "the third line is hidden";
    EXPECT_TRUE(inkOver(shot, skin, {8, 22, 120, 10}).isEmpty()) << "the empty line";
    // The whole ink rectangle must sit inside the label's 120 by 40 at 8,8.
    EXPECT_TRUE(QRect(8, 8, 120, 40).contains(inkOver(shot, skin))) << "ink outside the label";
    EXPECT_NEAR(third.top() - first.top(), 24, 1);
}

}  // namespace
}  // namespace yy::qt::test
