#pragma once
// TransLabel: only its text is drawn, over whatever lies beneath; the whole
// place is a click area that reports presses (on the way down) and pointer
// moves.
//
// The text is drawn once into a picture of the label's size, transparent
// around the glyphs, and each paint copies the part asked for: a label that
// moves (the about window's credits scroll 100 times a second) lays out and
// draws no text at all. Copying it over the window is the same blend, pixel
// for pixel, as drawing the glyphs there.
//
// The label's widget covers only the part of its place that can be seen:
// within the window's face and not under an opaque control above it. A
// label that moves covers the whole stretch of the face it shows through in
// its columns (the credits, 808 pixels tall, scroll through a band 152
// pixels high between two picture strips), so that its widget stays put
// while the text moves; presses beside its place there are the window's.
// A move repaints that part alone, and in it only the rows where text was
// or now is (about half of them: the credits' lines are separated by blank
// ones).
//
// On X11 the label shows those rows itself: Qt's repaint and flush of even
// one row costs more per frame than all the rest (on Xvfb, 100 frames a
// second of it take 1.4 % of a core over the bare timer's 0.5 %). It
// composes them as Qt's painting does, the face beneath (kept from the
// first frame), then the text, and sends them into the window
// (x11_frames.h): 0.8 % for the whole band 100 times a second. Composing
// them on the server instead (RENDER) costs less but is not the same
// picture: the server rounds the products of the blend exactly, Qt's
// raster painting one level higher here and there.
//
// Qt's copy of the window is then behind; when the window is exposed, Qt
// repaints the label before it shows its copy
// (QtWindow::repaintLabelsWithRowsSent). Where the label lies over another
// control, at a fractional pixel ratio, or where the server keeps pixels
// otherwise, Qt repaints it.
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QString>
#include <memory>
#include <vector>

#include "backends/qt/qt_fonts.h"
#include "backends/qt/qt_widget_control.h"
#include "backends/qt/x11_frames.h"

namespace yy::qt {

class QtWindow;

class QtTransLabel final : public WidgetControl<TransLabel> {
public:
    QtTransLabel(const ControlSpec& spec, QtWindow& window);

    const QString& shownText() const { return shown_; }
    const QFont& font() const { return font_; }
    // The text in the label's colour on a transparent picture of the
    // label's size at `pixelRatio`, made at the first paint after the text,
    // the colour or the ratio changed.
    const QPixmap& picture(qreal pixelRatio);

    // Where the widget lies relative to the label's place (its offset from
    // the place's top-left corner), and the place in the widget.
    QPoint viewOffset() const { return viewOffset_; }
    QRect placeInWidget() const { return QRect(-viewOffset_, QSize(width(), height())); }
    // Puts the widget over the part of the place that can be seen, or hides
    // it when none can; `repaint` repaints it also when it stays put.
    void placeInView(bool repaint = false);
    // The window's face or the controls around the label changed: what of
    // the face can be seen and what lies beneath are found again, and the
    // label placed.
    void surroundingsChanged();
    // Whether the part in view shows rows the label sent into the window
    // itself since Qt last painted it all.
    bool rowsSent() const { return rowsSent_; }
    // If it does, Qt repaints it (so that its own copy of the window is
    // current again).
    void repaintIfRowsSent();
    // Qt painted `area` of the part in view.
    void painted(const QRect& area);

protected:
    // The part of the window beneath is painted first, then the text, at
    // once: the change shows even while the program blocks afterwards.
    void repaint() override;
    void geometryChanged() override {
        moved_ = true;
        placeInView(true);
    }

private:
    // The rows of the part in view that show something else once the text
    // has moved from `before` to the present offset.
    QRegion rowsChanged(QPoint before, QSize part) const;
    // Composes `rows` of the part in view and sends them into the window;
    // false where Qt has to repaint them.
    bool sendRows(const QRegion& rows);

    QtWindow& window_;
    QString shown_;
    QFont font_;
    QPixmap picture_;
    std::vector<bool> inkRows_;  // per row of the label: whether the picture has text on it
    QPoint viewOffset_;
    bool moved_ = false;  // the label has moved since it was made
    QRegion inSight_;  // the face, less the opaque controls above the label
    QRegion beneath_;  // where other controls lie under the label
    bool overFaceAlone_ = false;  // no other control beneath the part in view
    bool rowsSent_ = false;
    // Sending rows into the window (null until the first; null for good
    // where the window's pixels are kept otherwise).
    std::unique_ptr<X11Frames> frames_;
    bool triedFrames_ = false;
    QImage face_;   // the face beneath the part in view, in device pixels
    QRect faceAt_;  // where it lies in the window, in device pixels
    QImage frame_;  // the rows sent
    QPainter painter_;  // on frame_, kept from frame to frame
};

}  // namespace yy::qt
