#pragma once
// The component kinds of the window platform. Each kind holds its own state
// and the rules the program relies on (clamping, when change events fire,
// the selection rules, the timer period rules, a slider's geometry under
// the pointer and its keys), so every backend and the
// simulated platform obey them alike. A backend derives from a kind, draws
// it, and turns user input into the fire…()/user…() calls below; it
// never re-implements a rule.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/form.h"
#include "platform/text.h"

namespace yy {

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// What a TransLabel press carries; no handler of the program reads it.
struct PressInfo {
    int x = 0;
    int y = 0;
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
};

class Control {
public:
    explicit Control(const ControlSpec& spec);
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const std::string& name() const { return name_; }
    ControlKind kind() const { return kind_; }
    const ControlSpec& spec() const { return spec_; }

    // Place relative to the window's top-left corner.
    int left() const { return left_; }
    int top() const { return top_; }
    int width() const { return width_; }
    int height() const { return height_; }
    void setTop(int top);

protected:
    virtual void geometryChanged() {}

private:
    ControlSpec spec_;
    std::string name_;
    ControlKind kind_;
    int left_, top_, width_, height_;
};

// A filled colour swatch with a thin sunken edge (or a picture strip).
class Label : public Control {
public:
    using Control::Control;
    Colour colour() const { return spec().colour; }

    std::function<void()> onDoubleClick;
    void fireDoubleClick() {
        if (onDoubleClick) onDoubleClick();
    }
};

// Draws only its text over what lies beneath.
class TransLabel : public Control {
public:
    explicit TransLabel(const ControlSpec& spec);

    const Text& text() const { return text_; }
    void setText(const Text& text);
    Colour colour() const { return colour_; }
    void setColour(Colour colour);

    std::function<void(const PressInfo&)> onLeftDown;
    std::function<void()> onMouseMove;
    void fireLeftDown(const PressInfo& press = {}) {
        if (onLeftDown) onLeftDown(press);
    }
    void fireMouseMove() {
        if (onMouseMove) onMouseMove();
    }

protected:
    // Repaint now: the part of the window beneath first, then the text.
    virtual void repaint() {}

private:
    Text text_;
    Colour colour_;
};

// A one-line edit box. In integer mode only digits and the minus sign can
// be typed, and losing the focus rewrites the text as a 32-bit integer.
class EditBox : public Control {
public:
    explicit EditBox(const ControlSpec& spec);

    const Text& text() const { return text_; }
    void setText(const Text& text);
    int maxLength() const { return spec().maxLength; }  // 0: no limit
    bool integerInput() const { return spec().integerInput; }

    // The input rules, shared by every backend.
    bool acceptsCharacter(char c) const;
    // Whether typing `typed` into the current text is allowed.
    bool acceptsInsertion(const Text& current, const Text& typed) const;
    static Text normalisedInteger(const Text& text);

    // Input from the user: the backend reports edits and focus loss.
    void userEdited(const Text& text) { text_ = text; }
    void focusLost();

protected:
    virtual void textChanged() {}

private:
    Text text_;
};

// The keys a control with the keyboard focus may act on.
enum class Key { Left, Right, Up, Down, PageUp, PageDown, Home, End };

// A slider or progress bar with a track cut from the skin. Its geometry is
// in the bar's own pixels: a thumb of the kind the form gives travels the bar's
// width less its own, centred in its height; a backend draws the thumb at
// thumbRect() and reports the pointer and the keys below.
class SuperBar : public Control {
public:
    explicit SuperBar(const ControlSpec& spec);

    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }
    int position() const { return position_; }
    // A maximum not above the minimum is ignored.
    void setMaximum(int maximum);
    // Clamps into [minimum, maximum]; fires onPositionChanged synchronously
    // when the clamped value differs from the old one.
    void setPosition(int position);

    // The thumb's place for the current position.
    Rect thumbRect() const;
    // The position whose thumb starts `thumbLeft` pixels into the bar,
    // clamped into the range.
    int positionAt(int thumbLeft) const;
    // What PageUp and PageDown move: a tenth of the range, at least 1.
    int pageStep() const;

    // Input from the user. A press on the thumb holds it where it was
    // gripped; a press on the track brings the thumb's middle to the
    // pointer. Until the release, moves carry the thumb along with the grip.
    void userPress(int x);
    void userDrag(int x);
    void userRelease() { pressed_ = false; }
    // A key while the bar has the focus: the arrows step by 1 (Left and
    // Down back, Right and Up on), PageDown and PageUp by pageStep(), Home
    // and End to either end.
    void userKey(Key key);

    std::function<void()> onPositionChanged;

protected:
    virtual void barChanged() {}

private:
    int minimum_, maximum_, position_;
    bool pressed_ = false;
    int grip_ = 0;  // how far into the thumb the pointer holds it
};

// The playlist: single selection, rows with a title each.
class ListView : public Control {
public:
    explicit ListView(const ControlSpec& spec);

    int appendRow(Text title);
    void removeRow(int index);  // -1 or past the end removes nothing
    int rowCount() const { return int(rows_.size()); }
    Text rowTitle(int index) const;  // empty for -1 or past the end
    const std::vector<Text>& rows() const { return rows_; }

    int selection() const { return selection_; }
    // -1 (or below) clears it; a row selects and focuses it; an index past
    // the last row changes nothing. Never scrolls and fires no event.
    void setSelection(int index);

    // The row the player holds and the word a reader hears for it
    // ("正在播放"); -1 for none. The mark follows its row when rows above it
    // go, and goes with it.
    int playerRow() const { return playerRow_; }
    const Text& playerRowMark() const { return playerRowMark_; }
    void setPlayerRow(int row, const Text& mark);

    Colour textColour() const { return textColour_; }
    Colour textBackground() const { return textBackground_; }
    Colour background() const { return background_; }
    void setTextColour(Colour c);
    void setTextBackground(Colour c);
    void setBackground(Colour c);

    std::function<void()> onLeftClick;
    std::function<void()> onRightClick;
    std::function<void()> onMouseMove;
    // Files and folders dropped on the list, as absolute paths in the order
    // they came (the playlist opens the folders up).
    std::function<void(const std::vector<Text>&)> onFilesDropped;

    // Input from the user: a click on a row (or -1 for empty space) first
    // moves the selection, then fires the event.
    void userLeftClick(int row);
    void userRightClick(int row);
    void userDropFiles(const std::vector<Text>& paths) {
        if (onFilesDropped) onFilesDropped(paths);
    }
    void fireMouseMove() {
        if (onMouseMove) onMouseMove();
    }

protected:
    virtual void rowsInserted(int /*first*/, int /*count*/) {}
    virtual void rowRemoved(int /*index*/) {}
    virtual void selectionChanged() {}
    virtual void coloursChanged() {}
    // The player's row or its mark changed; `oldRow` is the row it was on.
    virtual void playerRowChanged(int /*oldRow*/) {}

private:
    void selectByUser(int row);
    std::vector<Text> rows_;
    int selection_ = -1;
    int playerRow_ = -1;
    Text playerRowMark_;
    Colour textColour_, textBackground_, background_;
};

// A periodic timer on the user-interface thread.
class Timer : public Control {
public:
    using Control::Control;
    ~Timer() override = default;

    int period() const { return period_; }
    // 0 (or below) stops; the period it already has changes nothing;
    // another positive value restarts it, the first tick one period later.
    void setPeriod(int ms);

    std::function<void()> onTick;
    void fireTick() {
        if (onTick) onTick();
    }

protected:
    virtual void startTicking(int /*ms*/) {}
    virtual void stopTicking() {}

private:
    int period_ = 0;
};

enum class PlayState : std::int32_t { NotOpen = 0, Playing = 1, Stopped = 2, Paused = 3 };

// The media player: at most one open file; every call is synchronous;
// positions and lengths in whole milliseconds.
class MediaPlay : public Control {
public:
    using Control::Control;

    // Closes what was open, then opens `path` without starting it.
    virtual bool openFile(const Text& path) = 0;
    virtual bool closeFile() = 0;
    virtual PlayState playState() = 0;
    virtual std::int32_t lengthMs() = 0;    // 0 when nothing is open
    virtual std::int32_t positionMs() = 0;  // -1 when nothing is open
    std::int32_t lengthSeconds() { return lengthMs() / 1000; }
    // -1 plays from the current position; any other value from there.
    virtual bool playFrom(std::int32_t positionMs) = 0;
    virtual bool pause() = 0;
    virtual bool stopAndRewind() = 0;
};

}  // namespace yy
