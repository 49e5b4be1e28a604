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
//
// Everything here runs on the user-interface thread.
#include <QFont>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace yy::qt {

// Before the application object: installs the configuration holding only
// the faces of `families` (the first family of each font list the forms
// use) and of the desktop's default face. Does nothing when fontconfig
// cannot load the machine's configuration.
void useFacesOf(const QStringList& families);

// Whether `text` can be drawn with the faces in use: always true when
// useFacesOf() has not narrowed them.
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
