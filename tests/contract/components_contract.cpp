// The component kinds' rules, on the controls a platform builds.
#include "tests/contract/components_contract.h"

#include <string>
#include <utility>
#include <vector>

namespace yy::contract {

// Builds a 240 by 400 form that holds only the control made from `spec`, and has the target's own
// window system create it with a null second argument. The result is dereferenced without a check,
// and the window is never opened here.
Window& ComponentsContract::windowWith(const ControlSpec& spec) {
    WindowSpec form;
    form.name = "form";
    form.caption = "form";
    form.width = 240;
    form.height = 400;
    form.controls = {spec};
    return *target->windows().createWindow(form, nullptr);
}

// The window is opened before the bar is looked up, because the Win32 target's bar has no native
// handle until its window shows. Without the open, the press, drag, release and key calls would
// have nothing to send to.
SuperBar& ComponentsContract::shownBar(const ControlSpec& spec) {
    Window& w = windowWith(spec);
    w.open();
    // The lookup uses the spec's name, so `spec` must describe a SuperBar.
    return w.control<SuperBar>(spec.name);
}

namespace {

// Each test control starts at 10,10 and is 200 by 100; the callers below narrow it to their own
// kind.
ControlSpec spec(ControlKind kind, const char* name) {
    ControlSpec s;
    s.kind = kind;
    s.name = name;
    s.place = {10, 10, 200, 100};
    return s;
}

// A 200 by 16 bar with the range minimum..maximum, starting at `position`.
ControlSpec barSpec(int minimum, int maximum, int position) {
    ControlSpec s = spec(ControlKind::SuperBar, "bar");
    s.place = {10, 10, 200, 16};
    s.minimum = minimum;
    s.maximum = maximum;
    s.position = position;
    return s;
}

// 116 wide with a 16-pixel thumb: one pixel of travel per step of 0..100.
ControlSpec progressSpec() {
    ControlSpec s = barSpec(0, 100, 0);
    // Overrides the 200-pixel width barSpec set.
    s.place = {10, 10, 116, 16};
    s.thumb = BarThumb::ProgressSquare;
    return s;
}

// An integer-only box of 60 by 20; a maxLength of 0 means no limit, as the insertion test below
// expects.
ControlSpec editSpec(int maxLength) {
    ControlSpec s = spec(ControlKind::EditBox, "edit");
    s.place = {10, 10, 60, 20};
    s.integerInput = true;
    s.maxLength = maxLength;
    return s;
}

}  // namespace

TEST_P(ComponentsContract, BarsClampAndFireOnlyWhenTheValueChanges) {
    auto& bar = windowWith(barSpec(30, 255, 50)).control<SuperBar>("bar");
    std::vector<int> fired;
    bar.onPositionChanged = [&] { fired.push_back(bar.position()); };
    // The range is 30..255 and the start is 50. 50 repeats the current value, so nothing fires.
    // 240 fires, and its repeat does not. 300 clamps to 255 and fires, and the 255 after it is
    // silent. 10 clamps to 30 and fires. 29 and -5 also clamp to 30, so they stay silent. 31
    // fires.
    for (int write : {50, 240, 240, 300, 255, 10, 29, -5, 31}) bar.setPosition(write);
    EXPECT_EQ(fired, (std::vector<int>{240, 255, 30, 31}));
}

TEST_P(ComponentsContract, ABarMaximumNotAboveTheMinimumIsIgnored) {
    auto& bar = windowWith(barSpec(0, 100, 40)).control<SuperBar>("bar");
    int fired = 0;
    bar.onPositionChanged = [&] { ++fired; };
    // With a minimum of 0, maxima of 0 and -1 are not above it, so both writes are dropped.
    bar.setMaximum(0);
    bar.setMaximum(-1);
    EXPECT_EQ(bar.maximum(), 100);
    bar.setMaximum(5000);
    EXPECT_EQ(bar.maximum(), 5000);
    bar.setPosition(4000);
    bar.setMaximum(1000);  // the position follows the smaller range
    EXPECT_EQ(bar.position(), 1000);
    // The two events are the write of 4000 and the clamp to 1000. Raising the maximum to 5000
    // moved no position, so it fired nothing.
    EXPECT_EQ(fired, 2);
}

TEST_P(ComponentsContract, ABarsThumbIsItsKindsSizeAndTravelsTheRestOfTheBar) {
    struct Case {
        BarThumb thumb;
        Rect atMinimum, atMiddle, atMaximum;
    };
    // The bar is 116 wide and 16 high, and the travel is the width less the thumb's width. The
    // 16-wide progress thumb travels 100, so 50 puts its left at 50. The 14-wide volume thumb
    // travels 102, so 50 puts it at 51. The 10-wide default thumb travels 106, so 50 puts it at
    // 53.
    const Case cases[] = {
        {BarThumb::ProgressSquare, {0, 1, 16, 14}, {50, 1, 16, 14}, {100, 1, 16, 14}},
        {BarThumb::VolumeSquare, {0, 1, 14, 14}, {51, 1, 14, 14}, {102, 1, 14, 14}},
        {BarThumb::Default, {0, 0, 10, 16}, {53, 0, 10, 16}, {106, 0, 10, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.thumb));
        ControlSpec s = progressSpec();
        s.thumb = c.thumb;
        auto& bar = windowWith(s).control<SuperBar>("bar");
        // Both sides become vectors of left, top, width and height, which gtest prints element by
        // element on a mismatch.
        auto place = [&] {
            const Rect r = bar.thumbRect();
            return std::vector<int>{r.left, r.top, r.width, r.height};
        };
        auto expected = [](Rect r) { return std::vector<int>{r.left, r.top, r.width, r.height}; };
        EXPECT_EQ(place(), expected(c.atMinimum));
        bar.setPosition(50);
        EXPECT_EQ(place(), expected(c.atMiddle));
        bar.setPosition(100);
        EXPECT_EQ(place(), expected(c.atMaximum));
    }
}

TEST_P(ComponentsContract, ABarFollowsThePointerWhereItGrippedTheThumb) {
    SuperBar& bar = shownBar(progressSpec());
    std::vector<int> seen;
    bar.onPositionChanged = [&] { seen.push_back(bar.position()); };
    target->press(bar, 58);  // on the track: the thumb's middle comes to the pointer, 50..65
    EXPECT_EQ(bar.position(), 50);
    // The grip stays 8 pixels into the thumb, so 68 puts its left, and the position, at 60. 5000
    // clamps to 100, and -300 clamps to 0.
    target->drag(bar, 68);
    target->drag(bar, 5000);
    target->drag(bar, 6000);  // already at the end: no event
    target->drag(bar, -300);
    target->release(bar, -300);
    target->drag(bar, 40);  // released: the pointer goes its own way
    EXPECT_EQ(bar.position(), 0);

    target->press(bar, 10);  // on the thumb (0..15), 10 pixels into it: nothing moves
    EXPECT_EQ(bar.position(), 0);
    target->drag(bar, 75);  // held where it was gripped: the thumb starts at 65
    target->release(bar, 75);
    EXPECT_EQ(seen, (std::vector<int>{50, 60, 100, 0, 65}));
}

TEST_P(ComponentsContract, KeysStepABarByOneOrATenthOfItsRange) {
    SuperBar& bar = shownBar(barSpec(30, 255, 50));  // a tenth of the range: 22
    std::vector<int> seen;
    bar.onPositionChanged = [&] { seen.push_back(bar.position()); };
    // The range 30..255 spans 225, so a page is 22. Right, Up, Left and Down give 51, 52, 51 and
    // 50. PageUp gives 72, and two PageDowns give 50 and then 28, which clamps to 30. End gives
    // 255. The PageUp and Right after it stay at the maximum and fire nothing. Home gives 30, and
    // the last Left is already at the minimum.
    for (Key k : {Key::Right, Key::Up, Key::Left, Key::Down, Key::PageUp, Key::PageDown, Key::PageDown, Key::End,
                  Key::PageUp, Key::Right, Key::Home, Key::Left})
        target->key(bar, k);
    EXPECT_EQ(seen, (std::vector<int>{51, 52, 51, 50, 72, 50, 30, 255, 30}));

    // The range 0..5 has a tenth of 0, which is raised to one step.
    SuperBar& small = shownBar(barSpec(0, 5, 0));
    target->key(small, Key::PageUp);
    EXPECT_EQ(small.position(), 1) << "a page is one step at least";
}

TEST_P(ComponentsContract, WritingTheListSelection) {
    auto& list = windowWith(spec(ControlKind::ListView, "list")).control<ListView>("list");
    int clicks = 0;
    list.onLeftClick = [&] { ++clicks; };
    for (const char* t : {"a", "b", "c"}) list.appendRow(t);

    list.setSelection(1);
    EXPECT_EQ(list.selection(), 1);
    list.setSelection(3);  // past the last row: unchanged
    EXPECT_EQ(list.selection(), 1);
    list.setSelection(-7);  // below -1 counts as -1
    EXPECT_EQ(list.selection(), -1);
    list.setSelection(2);
    EXPECT_EQ(clicks, 0) << "writing the selection fires no click";
    // Titles of rows out of range come back as empty strings rather than failing.
    EXPECT_EQ(list.rowTitle(-1), "");
    EXPECT_EQ(list.rowTitle(3), "");
}

TEST_P(ComponentsContract, ListClicksMoveTheSelectionBeforeTheEventFires) {
    auto& list = windowWith(spec(ControlKind::ListView, "list")).control<ListView>("list");
    for (const char* t : {"a", "b"}) list.appendRow(t);
    std::vector<int> atLeft, atRight;
    list.onLeftClick = [&] { atLeft.push_back(list.selection()); };
    list.onRightClick = [&] { atRight.push_back(list.selection()); };
    // A click at -1 stands for empty space and clears the selection before the handler reads it.
    list.userLeftClick(1);
    list.userLeftClick(-1);  // empty space
    list.userRightClick(0);
    EXPECT_EQ(atLeft, (std::vector<int>{1, -1}));
    EXPECT_EQ(atRight, (std::vector<int>{0}));
}

TEST_P(ComponentsContract, RemovingListRowsKeepsTheSelectionOnItsRow) {
    auto& list = windowWith(spec(ControlKind::ListView, "list")).control<ListView>("list");
    for (const char* t : {"a", "b", "c"}) list.appendRow(t);
    list.setSelection(2);
    // Row c moves from 2 to 1, and the selection moves with it.
    list.removeRow(0);
    EXPECT_EQ(list.selection(), 1);
    EXPECT_EQ(list.rowTitle(1), "c");
    // Removing the selected row leaves no selection.
    list.removeRow(1);
    EXPECT_EQ(list.selection(), -1);
    // Indices out of range remove nothing, so only b is left.
    list.removeRow(-1);
    list.removeRow(5);
    EXPECT_EQ(list.rowCount(), 1);
}

TEST_P(ComponentsContract, EditBoxFocusLossWritesTheThirtyTwoBitValue) {
    const std::pair<const char*, const char*> cases[] = {
        {"007", "7"}, {"0", ""}, {"", ""}, {"-0", ""}, {"-12", "-12"}, {"12-3", "12"},
        {"-", ""}, {"99999999999", "2147483647"}, {"-99999999999", "-2147483648"}, {"00100", "100"},
    };
    auto& box = windowWith(editSpec(0)).control<EditBox>("edit");
    // One box takes every case in turn. Each typed text is parsed on focus loss: digits are read
    // until the first other character, the value saturates at the 32-bit limits, leading zeros
    // drop, and a zero or an unparsed text shows as empty.
    for (auto [typed, shown] : cases) {
        box.userEdited(typed);
        box.focusLost();
        EXPECT_EQ(box.text(), shown) << typed;
    }
}

TEST_P(ComponentsContract, EditBoxTakesOnlyDigitsAndMinusUpToTheLimit) {
    auto& hour = windowWith(editSpec(5)).control<EditBox>("edit");
    // Insertion is judged on the text before it and the text inserted. Here 4 characters plus 1
    // reach the limit of 5 exactly.
    EXPECT_TRUE(hour.acceptsInsertion("1234", "5"));
    EXPECT_FALSE(hour.acceptsInsertion("12345", "6")) << "a sixth character";
    EXPECT_FALSE(hour.acceptsInsertion("", "a"));
    EXPECT_FALSE(hour.acceptsInsertion("", "1.5"));
    EXPECT_TRUE(hour.acceptsInsertion("", "-"));
    auto& free = windowWith(editSpec(0)).control<EditBox>("edit");
    // The existing 40 characters plus one more pass, because a limit of 0 means none.
    EXPECT_TRUE(free.acceptsInsertion(std::string(40, '1'), "1")) << "no limit";
}

TEST_P(ComponentsContract, TheShownEventComesFromTheLoopAfterTheWindowShows) {
    Window& w = windowWith(spec(ControlKind::TransLabel, "label"));
    std::vector<std::string> events;
    w.onCreated = [&] { events.push_back("created"); };
    w.onShown = [&] {
        events.push_back(w.visible() ? "shown" : "shown, not visible");
        // The window is destroyed from inside the shown handler, and run() is expected to return 0
        // afterwards.
        w.destroyLater();
    };
    w.open();
    EXPECT_EQ(events, (std::vector<std::string>{"created"})) << "nothing before the loop runs";
    EXPECT_EQ(target->windows().run(), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"created", "shown"}));
}

TEST_P(ComponentsContract, AWindowFirstStandsCentredOnTheScreenAtItsClampedSize) {
    const Rect screen = target->screen();
    ASSERT_GT(screen.width, 0);
    struct Case {
        int width, height;  // the form's
        int shownWidth, shownHeight;
    };
    // Widths clamp to 32627 and heights to no less than 0. The window is then centred with integer
    // division. On a 1920-wide screen at 0, the 32627-wide case gets a left of (1920 - 32627) / 2
    // = -15353.
    for (Case c : {Case{240, 504, 240, 504}, Case{317, 0, 317, 0}, Case{40000, -3, 32627, 0}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        WindowSpec form;
        form.name = "form";
        form.width = c.width;
        form.height = c.height;
        Window& w = *target->windows().createWindow(form, nullptr);
        EXPECT_EQ(w.width(), c.shownWidth);
        EXPECT_EQ(w.height(), c.shownHeight);
        EXPECT_EQ(w.left(), screen.left + (screen.width - c.shownWidth) / 2);
        EXPECT_EQ(w.top(), screen.top + (screen.height - c.shownHeight) / 2);
    }
}

TEST_P(ComponentsContract, WindowSizesClampAndOpacityOutsideTheByteIsOpaque) {
    WindowSpec form;
    form.name = "form";
    form.width = 240;
    form.height = 504;
    Window& w = *target->windows().createWindow(form, nullptr);
    const int left = w.left(), top = w.top();
    w.setWidth(40000);
    w.setHeight(-3);
    EXPECT_EQ(w.width(), 32627);
    EXPECT_EQ(w.height(), 0);
    EXPECT_EQ(w.left(), left) << "the top-left corner stays";
    EXPECT_EQ(w.top(), top);
    // A value outside 0..255 becomes fully opaque (255), while 0 is kept as 0.
    for (auto [alpha, expected] : {std::pair{-1, 255}, {0, 0}, {128, 128}, {256, 255}}) {
        w.setOpacity(alpha);
        EXPECT_EQ(w.opacity(), expected) << alpha;
    }
}

}  // namespace yy::contract
