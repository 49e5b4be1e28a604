#include "backends/qt/font_faces.h"

#include <fontconfig/fontconfig.h>

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QLoggingCategory>
#include <QTimer>
#include <QWidget>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace yy::qt {

namespace {

// QT_LOGGING_RULES="yy.fonts.info=true" shows when the faces are chosen.
Q_LOGGING_CATEGORY(lcFaces, "yy.fonts", QtWarningMsg)

// Han, which the desktop's default face may lack: its fallback for Chinese
// is what dialogs show their texts in.
constexpr char32_t kHan = U'中';

struct Faces {
    QStringList held;  // the forms' families, until useFaces()
    FcConfig* config = nullptr;  // the toolkit's, once narrowed
    FcCharSet* covered = nullptr;  // the characters its faces have, together
    std::set<char32_t> pending;  // to look for once the event is over
    std::set<char32_t> absent;   // no face of the machine has them
    QString pendingFamily;       // the face the pending characters are drawn in
    bool scheduled = false;
    bool readEarly = false;
    std::uint64_t generation = 0;
};

Faces& faces() {
    static Faces instance;
    return instance;
}

bool familyIn(FcPattern* font, const std::set<std::string>& families) {
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        for (const std::string& family : families)
            if (FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(family.c_str())) == 0) return true;
    return false;
}

std::string firstFamily(FcPattern* font) {
    FcChar8* name = nullptr;
    return FcPatternGetString(font, FC_FAMILY, 0, &name) == FcResultMatch ? reinterpret_cast<const char*>(name)
                                                                          : std::string();
}

// A pattern for text in `family` (the desktop's default face when empty),
// through the configuration's substitutions, as the toolkit builds it: in
// the desktop's language, so that rules for that language apply.
FcPattern* textPattern(FcConfig* config, const QString& family) {
    FcPattern* pattern = FcPatternCreate();
    FcPattern* defaults = FcPatternCreate();
    FcDefaultSubstitute(defaults);
    FcChar8* lang = nullptr;
    if (FcPatternGetString(defaults, FC_LANG, 0, &lang) == FcResultMatch) FcPatternAddString(pattern, FC_LANG, lang);
    FcPatternDestroy(defaults);
    if (!family.isEmpty())
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.toUtf8().constData()));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    return pattern;
}

// The family of the first face in fontconfig's order for `pattern` that has
// `c`: where the toolkit's fallback ends for that character.
std::string familyFor(FcFontSet* sorted, char32_t c) {
    for (int i = 0; sorted && i < sorted->nfont; ++i) {
        FcCharSet* charset = nullptr;
        if (FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &charset) == FcResultMatch &&
            FcCharSetHasChar(charset, c))
            return firstFamily(sorted->fonts[i]);
    }
    return {};
}

FcFontSet* sortedFor(FcConfig* config, FcPattern* pattern) {
    FcResult result = FcResultNoMatch;
    return FcFontSort(config, pattern, FcFalse, nullptr, &result);
}

// A copy of a face's description that lives on the heap, not in the cache
// file of its folder: the cache stays mapped (and all of it resident, once
// read through) while any face of it is in use, and a folder may hold
// thousands of faces.
FcPattern* detached(FcPattern* font) {
    FcPattern* copy = FcPatternDuplicate(font);
    FcCharSet* charset = nullptr;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) == FcResultMatch) {
        FcCharSet* own = FcCharSetCreate();
        FcCharSetMerge(own, charset, nullptr);
        FcPatternDel(copy, FC_CHARSET);
        FcPatternAddCharSet(copy, FC_CHARSET, own);
        FcCharSetDestroy(own);
    }
    return copy;
}

void addCharset(FcCharSet* into, FcPattern* font) {
    FcCharSet* charset = nullptr;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) == FcResultMatch) FcCharSetMerge(into, charset, nullptr);
}

// Brings in the pending characters' families from the machine's faces.
void coverPending() {
    Faces& f = faces();
    f.scheduled = false;
    if (f.pending.empty()) return;
    // The machine's whole set, for as long as the lookup takes.
    FcConfig* machine = FcInitLoadConfigAndFonts();
    if (!machine) return;
    FcPattern* pattern = textPattern(machine, f.pendingFamily);
    FcFontSet* sorted = sortedFor(machine, pattern);
    std::set<std::string> families;
    for (char32_t c : f.pending) {
        const std::string family = familyFor(sorted, c);
        if (family.empty())
            f.absent.insert(c);
        else
            families.insert(family);
    }
    f.pending.clear();
    std::set<std::string> files;
    if (FcFontSet* all = FcConfigGetFonts(machine, FcSetSystem)) {
        for (int i = 0; i < all->nfont; ++i) {
            FcPattern* font = all->fonts[i];
            FcChar8* file = nullptr;
            if (!familyIn(font, families) || FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) continue;
            files.insert(reinterpret_cast<const char*>(file));
            addCharset(f.covered, font);
        }
    }
    if (sorted) FcFontSetDestroy(sorted);
    FcPatternDestroy(pattern);
    FcConfigDestroy(machine);
    // The toolkit reads the files itself and flushes its font caches.
    for (const std::string& file : files) QFontDatabase::addApplicationFont(QString::fromStdString(file));
    ++f.generation;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        window->update();
        for (QWidget* child : window->findChildren<QWidget*>()) child->update();
    }
}

// The narrowed configuration of the machine's faces: those of `wanted`,
// the desktop's default face and the face it falls back to for Han, and in
// `covered` the characters they have together. Null when the machine's
// configuration does not load.
FcConfig* narrowed(const QStringList& wanted, FcCharSet*& covered) {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return nullptr;
    FcFontSet* system = FcConfigGetFonts(config, FcSetSystem);
    if (!system) {
        FcConfigDestroy(config);
        return nullptr;
    }
    std::set<std::string> families;
    for (const QString& family : wanted) families.insert(family.toStdString());
    FcPattern* byDefault = textPattern(config, QString());
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(config, byDefault, &result)) {
        families.insert(firstFamily(match));
        FcPatternDestroy(match);
    }
    if (FcFontSet* sorted = sortedFor(config, byDefault)) {
        if (const std::string han = familyFor(sorted, kHan); !han.empty()) families.insert(han);
        FcFontSetDestroy(sorted);
    }
    FcPatternDestroy(byDefault);

    // The system set keeps copies of those families' faces; the rest is let
    // go, and with the last of a folder's faces its cache file is unmapped.
    covered = FcCharSetCreate();
    int kept = 0;
    for (int i = 0; i < system->nfont; ++i) {
        FcPattern* font = system->fonts[i];
        if (familyIn(font, families)) {
            addCharset(covered, font);
            system->fonts[kept++] = detached(font);
        }
        FcPatternDestroy(font);
    }
    qCInfo(lcFaces, "faces chosen: %d of the machine's %d", kept, system->nfont);
    system->nfont = kept;
    return config;
}

// Whether the toolkit's font database has none of the families of
// `config`: it was filled while the held, empty configuration was current.
bool toolkitLacksFacesOf(FcConfig* config) {
    FcFontSet* system = FcConfigGetFonts(config, FcSetSystem);
    if (!system || system->nfont == 0) return false;
    const QStringList known = QFontDatabase::families();
    for (int i = 0; i < system->nfont; ++i)
        if (known.contains(QString::fromStdString(firstFamily(system->fonts[i])), Qt::CaseInsensitive))
            return false;
    return true;
}

// Has the toolkit read its font list again from fontconfig's current
// configuration, whose first face is a file the toolkit can read: adding
// and removing a face is what makes it start over.
void rereadToolkitFonts(FcConfig* config) {
    FcFontSet* system = FcConfigGetFonts(config, FcSetSystem);
    FcChar8* file = nullptr;
    if (!system || system->nfont == 0 || FcPatternGetString(system->fonts[0], FC_FILE, 0, &file) != FcResultMatch)
        return;
    const int id = QFontDatabase::addApplicationFont(QString::fromUtf8(reinterpret_cast<const char*>(file)));
    if (id >= 0) QFontDatabase::removeApplicationFont(id);
}

// Marks the widgets whose text (and their children's) this program lays out
// itself.
constexpr char kDrawsOwnText[] = "yyDrawsOwnText";

bool drawnByTheProgram(const QWidget* widget) {
    const QWidget* holder = widget->parentWidget();
    return widget->property(kDrawsOwnText).toBool() || (holder && holder->property(kDrawsOwnText).toBool());
}

// Calls useFaces() before the first paint of a widget the toolkit draws the
// text of, or before the first tool tip, then lets go.
class FirstText final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // (A window of the toolkit's gets paint events too: only a widget draws.)
        const bool toolkitPaints = event->type() == QEvent::Paint && watched->isWidgetType() &&
                                   !drawnByTheProgram(static_cast<QWidget*>(watched));
        if (toolkitPaints || event->type() == QEvent::ToolTip) {
            qApp->removeEventFilter(this);
            deleteLater();
            useFaces();
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void holdFaces(const QStringList& families) {
    Faces& f = faces();
    if (f.config || !f.held.isEmpty() || families.isEmpty()) return;
    FcConfig* empty = FcConfigCreate();
    if (!empty) return;
    const bool current = FcConfigSetCurrent(empty);
    FcConfigDestroy(empty);  // fontconfig keeps it while it is current
    if (current) f.held = families;
}

void useFacesAtFirstText() {
    if (!faces().held.isEmpty()) qApp->installEventFilter(new FirstText(qApp));
}

void drawsOwnText(QWidget& widget) { widget.setProperty(kDrawsOwnText, true); }

void useFaces() {
    Faces& f = faces();
    if (f.held.isEmpty()) return;
    const QStringList wanted = std::exchange(f.held, QStringList());
    FcCharSet* covered = nullptr;
    FcConfig* config = narrowed(wanted, covered);
    if (!config || !FcConfigSetCurrent(config)) {
        if (covered) FcCharSetDestroy(covered);
        if (config) FcConfigDestroy(config);
        // Not the empty one: fontconfig loads its own at the next lookup.
        FcConfigSetCurrent(nullptr);
        return;
    }
    f.config = config;
    f.covered = covered;
    if (toolkitLacksFacesOf(config)) {
        f.readEarly = true;
        qCWarning(lcFaces, "a font was looked up before the program's faces were chosen");
        rereadToolkitFonts(config);
    }
}

bool facesReadEarly() { return faces().readEarly; }

bool facesCover(const QString& text) {
    const Faces& f = faces();
    if (!f.covered) return true;
    for (char32_t c : text.toUcs4())
        if (c >= 0x20 && !FcCharSetHasChar(f.covered, c) && !f.absent.count(c)) return false;
    return true;
}

void coverLater(const QString& text, const QFont& font) {
    Faces& f = faces();
    if (!f.covered) return;
    for (char32_t c : text.toUcs4())
        if (c >= 0x20 && !FcCharSetHasChar(f.covered, c) && !f.absent.count(c)) f.pending.insert(c);
    if (f.pending.empty() || f.scheduled) return;
    f.scheduled = true;
    f.pendingFamily = font.families().value(0, font.family());
    QTimer::singleShot(0, qApp, coverPending);
}

std::uint64_t facesGeneration() { return faces().generation; }

}  // namespace yy::qt
