#pragma once
// Fonts, colours and the text layout the painted controls share.
#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

#include "platform/form.h"

class QPainter;

namespace yy::qt {

// 0x00BBGGRR as a Qt colour.
inline QColor toQColor(Colour c) { return QColor(redOf(c), greenOf(c), blueOf(c)); }

// The Song face for FontFace::Song, the desktop's Chinese sans face for the
// default GUI font; always at the form's pixel height.
QFont fontFor(const Font& font);

// Lines advance by the form's pixel height, as the forms were laid out for:
// a wrapped label of three 12-pixel lines fits in 40 pixels.
int lineAdvance(const QFont& font);
// Where the baseline of a line box `boxHeight` high lies, the font's own
// ascent and descent centred in the box.
int baselineIn(const QFont& font, int boxHeight);

// How much narrower a one-line text is drawn so that it fits `width`
// pixels: 1 when it fits as it is or is far too long to squeeze.
qreal oneLineSqueeze(const QFont& font, const QString& text, int width);

// Text drawn left-aligned: one line centred vertically (line breaks show as
// spaces; a text slightly too wide drawn a little narrower, a longer one
// cut at the edge), or word-wrapped from the top. CR LF and LF both break
// lines.
void drawLabelText(QPainter& painter, const QRect& box, const QString& text, bool wrap);

}  // namespace yy::qt
