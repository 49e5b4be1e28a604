#pragma once
// The faces the program draws with, out of all that the machine has.
//
// The toolkit reads every face fontconfig knows into its font database when
// it first needs a font, and asks fontconfig to sort all of them whenever
// it looks for a face that has a missing character. On a desktop with a
// few thousand faces that is megabytes of heap and of fontconfig's cache
// files for as long as the program runs, whatever it shows. So the
// toolkit is given a fontconfig configuration that holds only the
// families the forms name (and the desktop's default face, for dialogs),
// each with all its styles; a text with a character none of them has
// brings in, from the machine's faces, the family fontconfig puts first for
// that character, as the toolkit's own fallback would have found it.
// Reading fontconfig's configuration and the machine's faces takes longer
// than showing a bare window, so that configuration is made when the first
// text is laid out, once the window has shown (not at all while no text
// shows).
//
// Everything here runs on the user-interface thread.
#include <QFont>
#include <QString>
#include <QStringList>
#include <cstdint>

class QWidget;

namespace yy::qt {

// Before the application object: until useFaces(), fontconfig's current
// configuration is an empty one (made without reading a file), so that
// nothing reads the machine's faces before the window has shown, and a font
// looked up before then is found out. `families`: the first family of each
// font list the forms use.
void holdFaces(const QStringList& families);

// Once the application object exists: useFaces() runs at the first paint
// of a widget the toolkit draws the text of (a line edit, a dialog's
// parts), or before the first tool tip. Widgets marked with drawsOwnText()
// and their children paint without it: a window that shows no text reads
// no font.
void useFacesAtFirstText();

// Marks `widget` as one whose text, if it has any, and that of the widgets
// it holds directly, is laid out by code that calls useFaces() first (a
// window's face and the painted controls on it).
void drawsOwnText(QWidget& widget);

// Installs the configuration holding only the held families' faces and the
// desktop's default face (and the face it falls back to for Han), once.
// Code that lays out text calls it first: the painted controls' text, and
// a standard dialog, which sizes itself to its texts before it shows. Does nothing unless holdFaces()
// ran; with no configuration of the machine to load, the toolkit is left to
// fontconfig's own.
void useFaces();

// Whether the toolkit looked for a font between holdFaces() and useFaces().
// It found none then; useFaces() has it read the narrowed faces again.
bool facesReadEarly();

// Whether `text` can be drawn with the faces in use: always true when
// useFaces() has not narrowed them.
bool facesCover(const QString& text);

// Brings in the faces for the characters of `text` that the faces in use
// lack, once the current event has been handled (the toolkit's font
// database must not change while it paints), then has every window drawn
// again. Characters no face of the machine has are looked for once.
void coverLater(const QString& text, const QFont& font);

// Bumped each time faces have come in: text laid out before with another
// count may show boxes where characters now have glyphs.
std::uint64_t facesGeneration();

}  // namespace yy::qt
