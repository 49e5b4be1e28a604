/*
 * Builds ControlSpec values for the form tables. control() sets the kind, name and place on a
 * default spec. Each other builder starts from it and sets only the fields its kind uses, leaving
 * the rest at ControlSpec's defaults. link() takes a finished spec by value and adds the hand
 * cursor, so it wraps a transLabel() call.
 */
#pragma once
// Small builders that keep the form tables readable: one line per control.
#include "platform/form.h"

namespace yy::form {

// Equal to a default-built Font; transLabel uses it as its default argument.
inline constexpr Font kDefaultFont{FontFace::DefaultGui, 12};
inline Font song(int pixels) { return Font{FontFace::Song, pixels}; }

// What every control has: its kind, its name and its place on the form.
inline ControlSpec control(ControlKind kind, const Text& name, Rect place = {}) {
    ControlSpec c;
    c.kind = kind;
    c.name = name;
    c.place = place;
    return c;
}

inline ControlSpec swatch(const Text& name, int left, int top, Colour fill) {
    // A swatch is always 16 × 16 with a sunken edge; only its position and fill vary.
    ControlSpec c = control(ControlKind::Label, name, {left, top, 16, 16});
    c.colour = fill;
    c.sunkenEdge = true;
    return c;
}

inline ControlSpec pictureStrip(const Text& name, Rect place, const std::string& picture) {
    ControlSpec c = control(ControlKind::Label, name, place);
    c.picture = picture;
    return c;
}

// A TransLabel: a transparent text or a bare click area.
inline ControlSpec transLabel(const Text& name, Rect place, const Text& text = {}, Colour colour = 0,
                              Font font = kDefaultFont, bool wrap = false) {
    ControlSpec c = control(ControlKind::TransLabel, name, place);
    c.text = text;
    c.colour = colour;
    c.font = font;
    c.wrap = wrap;
    return c;
}

inline ControlSpec link(ControlSpec label) {
    label.handCursor = true;
    return label;
}

inline ControlSpec integerBox(const Text& name, Rect place, Colour background, int maxLength) {
    ControlSpec c = control(ControlKind::EditBox, name, place);
    c.colour = 0;
    c.background = background;
    c.hasBackground = true;
    c.font = kDefaultFont;
    c.integerInput = true;
    c.maxLength = maxLength;
    c.tabStop = true;
    return c;
}

inline ControlSpec bar(const Text& name, Rect place, int minimum, int maximum, int position, BarThumb thumb,
                       bool trackFromSkin = true) {
    ControlSpec c = control(ControlKind::SuperBar, name, place);
    c.minimum = minimum;
    c.maximum = maximum;
    c.position = position;
    c.thumb = thumb;
    c.trackFromSkin = trackFromSkin;
    c.tabStop = true;
    return c;
}

inline ControlSpec timer(const Text& name) {
    ControlSpec c = control(ControlKind::Timer, name);
    // A timer keeps the zero place it gets from control() and is never shown.
    c.visible = false;
    return c;
}

}  // namespace yy::form
