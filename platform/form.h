#pragma once
// Forms are data: a window's settings and its controls with their places and
// initial looks. A backend builds real windows from these tables; the system
// code finds its controls by name.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/text.h"

namespace yy {

enum class ControlKind { Label, TransLabel, EditBox, SuperBar, ListView, MediaPlay, Timer };

enum class FontFace {
    DefaultGui,  // the system's default GUI font
    Song,        // 宋体, a Song-style CJK face
};

struct Font {
    FontFace face = FontFace::DefaultGui;
    int pixelHeight = 12;
};

// How a SuperBar draws itself.
enum class BarThumb {
    Default,          // the component's default thumb
    ProgressSquare,   // 16 × 14 pale square with a vertical lavender bar
    VolumeSquare,     // 14 × 14 pale square with a horizontal lavender bar
};

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

struct ControlSpec {
    ControlKind kind = ControlKind::Label;
    Text name;  // the form name (GBK, like every text of the system)
    Rect place;

    // Look. Colours are 0x00BBGGRR.
    Text text;                 // TransLabel, EditBox
    Colour colour = 0;         // Label fill, TransLabel / EditBox text colour
    Colour background = 0;     // EditBox and ListView background
    bool hasBackground = false;
    Font font;
    bool wrap = false;         // TransLabel: word-wrapped from the top
    bool handCursor = false;   // TransLabel
    bool sunkenEdge = false;   // Label
    std::string picture;       // Label: asset tiled from its top-left corner

    // EditBox
    bool integerInput = false;
    int maxLength = 0;         // 0: no limit

    // SuperBar
    int minimum = 0;
    int maximum = 100;
    int position = 0;
    BarThumb thumb = BarThumb::Default;
    bool trackFromSkin = false;

    // ListView
    Colour textColour = 0;
    Colour textBackground = 0;

    bool visible = true;
    bool tabStop = false;
};

// What a screen reader is told about a control: its row of the window's
// table of names (platform/accessibility.h holds the rules that read it).
// The table is constant data: its texts are literals, which live as long
// as the program.
enum class AccessibleRole : std::uint8_t {
    Window,       // the window itself (the row without a control)
    Button,       // its action is a press (TransLabel) or a double-click (Label)
    Link,         // a button that opens a web page
    Slider,       // a SuperBar the user sets
    ProgressBar,  // a SuperBar the program moves; readable, not set by a reader
    List,         // the ListView; its rows are list items
    TextField,    // an EditBox
    Label,        // a text that names or explains what lies beside it
    StatusLine,   // a text that changes by itself; readers announce the changes
};

struct AccessibleSpec {
    TextView control;  // the form name; empty for the window itself
    AccessibleRole role = AccessibleRole::Label;
    // The name: this text, or (when empty) the text of the control named by
    // `nameFrom`, or (when that is empty too) the control's own text (the
    // window's caption for the window).
    TextView name;
    TextView nameFrom;
    TextView description;
    // The word for the control's action (the list's: for a row), as a
    // reader offers it: "按下", "打开", "播放".
    TextView action;
    // An expander (the panel's chevron): expanded while the window is taller
    // than this many pixels, and then named `expandedName`. 0: none.
    int expandedAbove = 0;
    TextView expandedName;
};

struct WindowSpec {
    Text name;                  // form name (GBK)
    Text caption;               // taskbar caption (may be empty)
    int width = 0;
    int height = 0;
    std::string skin;           // background picture asset, tiled from the top-left
    bool taskbarButton = true;
    bool dragAnywhere = true;   // bare background and Labels start a move
    bool escCloses = true;
    bool minimisable = true;
    std::vector<ControlSpec> controls;  // creation and stacking order, first on top
    // What readers are told, in reading order, which is also the order Tab
    // takes; a control without a row is not shown to them. The rows are
    // constant data of the program, never copied.
    std::span<const AccessibleSpec> accessible;
};

}  // namespace yy
