#pragma once
// Fonts, colours and the text layout the painted controls share.
#include <QColor>
#include <QFont>
#include <QGlyphRun>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/form.h"

class QPainter;

namespace yy::qt {

// 0x00BBGGRR as a Qt colour.
inline QColor toQColor(Colour c) { return QColor(redOf(c), greenOf(c), blueOf(c)); }

// The Song face for FontFace::Song, the desktop's Chinese sans face for the
// default GUI font; always at the form's pixel height.
QFont fontFor(const Font& font);
// Every family fontFor() names, for any form.
QStringList formFamilies();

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

// The same text laid out once for a box of one size, kept as positioned
// glyphs: drawing it again only paints them, pixel for pixel as
// drawLabelText does, so a label that moves (the about window's credits
// scroll 100 times a second) is not laid out anew at each frame.
class LabelText {
public:
    LabelText(const QFont& font, QSize box, const QString& text, bool wrap);

    QSize box() const { return box_; }
    // Draws in the painter's pen with the box's top-left corner at `at`;
    // glyphs that cannot reach `clip` are skipped.
    void draw(QPainter& painter, QPoint at, const QRect& clip) const;

private:
    struct Run {
        QGlyphRun glyphs;
        QRectF bounds;  // in the box
    };
    QFont font_;
    QSize box_;
    QString line_;  // the one line of a label that does not wrap
    int baseline_ = 0;
    qreal squeeze_ = 1.0;
    std::vector<Run> runs_;  // the lines of a wrapped label
};

}  // namespace yy::qt
