/*
 * Implements the component rules every backend shares: each setter checks or clamps its input,
 * stores the new state, then calls a protected virtual hook (geometryChanged, repaint,
 * textChanged, barChanged, the list's row, selection, colour and player hooks, startTicking or
 * stopTicking) that a backend overrides to redraw or reschedule. Program callbacks fire only from
 * the slider's position change and the list's user clicks, after the hook. Most setters return
 * early when nothing changes, so no hook runs; TransLabel's setters, EditBox::setText and the
 * list's colour setters call their hooks every time.
 */
#include "platform/components.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

namespace yy {

// The spec is copied whole and its place seeds the geometry; afterwards only top can change,
// through setTop.
Control::Control(const ControlSpec& spec)
    : spec_(spec),
      name_(spec.name),
      kind_(spec.kind),
      left_(spec.place.left),
      top_(spec.place.top),
      width_(spec.place.width),
      height_(spec.place.height) {}

void Control::setTop(int top) {
    if (top == top_) return;
    top_ = top;
    geometryChanged();
}

TransLabel::TransLabel(const ControlSpec& spec)
    : Control(spec), text_(spec.text), colour_(spec.colour) {}

void TransLabel::setText(const Text& text) {
    text_ = text;
    repaint();
}

void TransLabel::setColour(Colour colour) {
    colour_ = colour;
    repaint();
}

EditBox::EditBox(const ControlSpec& spec) : Control(spec), text_(spec.text) {}

// Unlike userEdited, which only stores what the backend already shows, this calls textChanged so
// the backend updates its display.
void EditBox::setText(const Text& text) {
    text_ = text;
    textChanged();
}

bool EditBox::acceptsCharacter(char c) const {
    if (!integerInput()) return true;
    // The minus sign is accepted anywhere: "12-3" can be typed, and focusLost later cuts it to
    // "12".
    return (c >= '0' && c <= '9') || c == '-';
}

bool EditBox::acceptsInsertion(const Text& current, const Text& typed) const {
    for (char c : typed)
        if (!acceptsCharacter(c)) return false;
    // Sizes are compared in Text's own units: with maxLength 5 and current "123", typing "45"
    // passes (5) and "456" fails (6).
    return maxLength() <= 0 || current.size() + typed.size() <= std::size_t(maxLength());
}

// The decimal form of the text's value as a 32-bit integer: an optional
// minus, then digits; anything after them is ignored. Clamped to the 32-bit
// range, leading zeros dropped, and 0 gives the empty text.
Text EditBox::normalisedInteger(const Text& text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && text[i] == '-') {
        negative = true;
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // The cap keeps value * 10 from overflowing on long digit strings while staying past both
        // 32-bit ends, so "99999999999" clamps to 2147483647 and "-0042" gives "-42".
        if (value > (1LL << 32)) value = 1LL << 32;  // saturate; clamped below
    }
    if (negative) value = -value;
    value = std::clamp<long long>(value, std::numeric_limits<std::int32_t>::min(),
                                  std::numeric_limits<std::int32_t>::max());
    // "-0", "-" and text with no leading digits all end here.
    if (value == 0) return {};
    return std::to_string(value);
}

void EditBox::focusLost() {
    if (!integerInput()) return;
    Text normal = normalisedInteger(text_);
    // Only a text that differs is rewritten, so an already normal text triggers no textChanged.
    if (normal != text_) setText(normal);
}

SuperBar::SuperBar(const ControlSpec& spec)
    : Control(spec), minimum_(spec.minimum), maximum_(spec.maximum), position_(spec.position) {
    // An empty or inverted range becomes one unit wide (0..0 becomes 0..1), keeping the span
    // positive for thumbRect and pageStep; the constructor fires no hook or callback.
    if (maximum_ <= minimum_) maximum_ = minimum_ + 1;
    position_ = std::clamp(position_, minimum_, maximum_);
}

void SuperBar::setMaximum(int maximum) {
    if (maximum <= minimum_ || maximum == maximum_) return;
    maximum_ = maximum;
    barChanged();
    // Re-clamps a position above a lowered maximum; barChanged may run twice, and
    // onPositionChanged fires only if the position moved.
    setPosition(position_);
}

void SuperBar::setPosition(int position) {
    int clamped = std::clamp(position, minimum_, maximum_);
    if (clamped == position_) return;
    position_ = clamped;
    barChanged();
    // The callback runs after barChanged, so the backend's redraw request is made before the
    // program's handler runs.
    if (onPositionChanged) onPositionChanged();
}

namespace {

struct ThumbSize {
    int width, height;
};

ThumbSize thumbSize(BarThumb thumb, int barHeight) {
    switch (thumb) {
    case BarThumb::ProgressSquare:
        return {16, 14};
    case BarThumb::VolumeSquare:
        return {14, 14};
    case BarThumb::Default:
        break;
    }
    // The default thumb is 10 wide and as tall as the bar, but never under 4.
    return {10, std::max(4, barHeight)};
}

}  // namespace

Rect SuperBar::thumbRect() const {
    const ThumbSize size = thumbSize(spec().thumb, height());
    const int travel = std::max(0, width() - size.width);
    const long long span = (long long)maximum_ - minimum_;
    const long long offset = (long long)position_ - minimum_;
    // Example: width 100 with the default thumb gives travel 90; range 0..200 at position 50 gives
    // x = llround(50 * 90 / 200) = llround(22.5) = 23, as llround rounds halves away from zero.
    const int x = span > 0 ? int(std::llround(double(offset) * travel / double(span))) : 0;
    return {x, (height() - size.height) / 2, size.width, size.height};
}

int SuperBar::positionAt(int thumbLeft) const {
    const int travel = std::max(0, width() - thumbSize(spec().thumb, height()).width);
    // A bar no wider than its thumb maps every pointer to the minimum.
    if (travel == 0) return minimum_;
    const int x = std::clamp(thumbLeft, 0, travel);
    const long long span = (long long)maximum_ - minimum_;
    // The inverse of thumbRect: with travel 90 and range 0..200, thumbLeft 23 gives llround(51.1)
    // = 51, so a round trip may be off by one from 50.
    return int(minimum_ + std::llround(double(x) * double(span) / travel));
}

// Range 0..100 gives 10; 0..5 gives 0, raised to 1.
int SuperBar::pageStep() const { return std::max(1, int(((long long)maximum_ - minimum_) / 10)); }

void SuperBar::userPress(int x) {
    const Rect thumb = thumbRect();
    // A press on the thumb keeps its offset; elsewhere grip is half the thumb's width so the thumb
    // centres on the pointer, e.g. thumb at 23, width 10, press at 60: grip 5, positionAt(55).
    grip_ = x >= thumb.left && x < thumb.left + thumb.width ? x - thumb.left : thumb.width / 2;
    pressed_ = true;
    setPosition(positionAt(x - grip_));
}

void SuperBar::userDrag(int x) {
    // Drags before a press or after userRelease are ignored.
    if (pressed_) setPosition(positionAt(x - grip_));
}

void SuperBar::userKey(Key key) {
    // Sums in 64 bits: a step past either end of the 32-bit range clamps.
    auto moveBy = [this](long long step) {
        setPosition(int(std::clamp<long long>(position_ + step, minimum_, maximum_)));
    };
    switch (key) {
    case Key::Left:
    case Key::Down: moveBy(-1); break;
    case Key::Right:
    case Key::Up: moveBy(1); break;
    case Key::PageDown: moveBy(-pageStep()); break;
    case Key::PageUp: moveBy(pageStep()); break;
    case Key::Home: setPosition(minimum_); break;
    case Key::End: setPosition(maximum_); break;
    }
}

ListView::ListView(const ControlSpec& spec)
    : Control(spec),
      textColour_(spec.textColour),
      textBackground_(spec.textBackground),
      background_(spec.background) {}

int ListView::appendRow(Text title) {
    rows_.push_back(std::move(title));
    int index = int(rows_.size()) - 1;
    rowsInserted(index, 1);
    return index;
}

void ListView::removeRow(int index) {
    if (index < 0 || index >= rowCount()) return;
    rows_.erase(rows_.begin() + index);
    // Selection follows its row: removing row 2 with row 5 selected leaves 4; removing the
    // selected row clears it, and only rowRemoved is called, not selectionChanged.
    if (selection_ == index)
        selection_ = -1;
    else if (selection_ > index)
        --selection_;
    // The mark is cleared with its row, keeping an empty mark whenever playerRow_ is -1.
    if (playerRow_ == index) {
        playerRow_ = -1;
        playerRowMark_.clear();
    } else if (playerRow_ > index) {
        --playerRow_;
    }
    rowRemoved(index);
}

void ListView::setPlayerRow(int row, const Text& mark) {
    // An out-of-range row becomes -1 with an empty mark; the same row and mark again is a no-op.
    if (row < 0 || row >= rowCount()) row = -1;
    const Text shown = row < 0 ? Text() : mark;
    if (row == playerRow_ && shown == playerRowMark_) return;
    // The old row goes to the hook so a backend can redraw the row the mark left.
    const int old = playerRow_;
    playerRow_ = row;
    playerRowMark_ = shown;
    playerRowChanged(old);
}

Text ListView::rowTitle(int index) const {
    if (index < 0 || index >= rowCount()) return {};
    return rows_[std::size_t(index)];
}

void ListView::setSelection(int index) {
    if (index < -1) index = -1;
    // Past the end changes nothing, not even clearing the selection.
    if (index >= rowCount()) return;
    if (index == selection_) return;
    selection_ = index;
    selectionChanged();
}

void ListView::setTextColour(Colour c) {
    textColour_ = c;
    coloursChanged();
}

void ListView::setTextBackground(Colour c) {
    textBackground_ = c;
    coloursChanged();
}

void ListView::setBackground(Colour c) {
    background_ = c;
    coloursChanged();
}

void ListView::selectByUser(int row) {
    // Unlike setSelection, a click on empty space (-1) or past the end clears the selection.
    setSelection(row < 0 || row >= rowCount() ? -1 : row);
}

void ListView::userLeftClick(int row) {
    selectByUser(row);
    // The selection moves first, so the handler reads the clicked row through selection(); it
    // fires even when the same row is clicked again.
    if (onLeftClick) onLeftClick();
}

void ListView::userRightClick(int row) {
    selectByUser(row);
    if (onRightClick) onRightClick();
}

void Timer::setPeriod(int ms) {
    // Negative periods count as 0; an unchanged period does not restart the timer.
    if (ms < 0) ms = 0;
    if (ms == period_) return;
    period_ = ms;
    if (ms == 0)
        stopTicking();
    else
        startTicking(ms);
}

}  // namespace yy
