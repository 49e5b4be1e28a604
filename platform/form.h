#pragma once
// Forms are data: a window's settings and its controls with their places and
// initial looks. A backend builds real windows from these tables; the system
// code finds its controls by name.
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
};

}  // namespace yy
