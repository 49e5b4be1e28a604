// The faces the toolkit is given: only the forms' families at start, and
// the family a text's missing character needs once the text is shown.
//
// The machine here is a font folder of its own with two faces: the Song
// face (AR PL UMing, which the desktop's default face also resolves to)
// and DejaVu Sans, which has Georgian where the Song face has none. The
// faces are held before the application object, as the program does; the
// first test finds them not yet chosen (ctest runs each test in a process
// of its own), the others choose them first.
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "backends/qt/font_faces.h"
#include "backends/qt/qt_fonts.h"

namespace yy::qt {
namespace {

const QString kGeorgian = QStringLiteral("ქართული.mp3");

// The file of `family` among the machine's own faces.
std::string machineFile(const char* family) {
    FcConfig* machine = FcInitLoadConfigAndFonts();
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
    FcFontSet* found = FcFontList(machine, pattern, objects);
    std::string file;
    FcChar8* name = nullptr;
    if (found && found->nfont > 0 && FcPatternGetString(found->fonts[0], FC_FILE, 0, &name) == FcResultMatch)
        file = reinterpret_cast<const char*>(name);
    if (found) FcFontSetDestroy(found);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    FcConfigDestroy(machine);
    return file;
}

// The families the glyphs of `text` in `font` come from.
QStringList drawnFrom(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList families;
    for (const QGlyphRun& run : layout.glyphRuns()) families << run.rawFont().familyName();
    return families;
}

QFont songFont() { return fontFor(Font{FontFace::Song, 12}); }

TEST(FontFaces, AFontLookedUpBeforeTheFacesAreChosenIsFoundOutAndTheyAreReadAgain) {
    EXPECT_TRUE(facesCover(kGeorgian)) << "nothing is chosen yet";
    EXPECT_GT(QFontMetrics(songFont()).height(), 0);  // too early: the toolkit finds no face
    EXPECT_FALSE(facesReadEarly());
    useFaces();
    EXPECT_TRUE(facesReadEarly());
    EXPECT_FALSE(facesCover(kGeorgian));
    EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("AR PL UMing CN")));
    EXPECT_EQ(drawnFrom(QStringLiteral("播放列表"), songFont()), QStringList{QStringLiteral("AR PL UMing CN")});
}

class PaintedWindow final : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

TEST(FontFaces, AWindowShowingNoTextChoosesNoneAndItsFirstTextChoosesThem) {
    useFacesAtFirstText();
    PaintedWindow window;
    drawsOwnText(window);
    window.resize(40, 20);
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.paints > 0; }, 5000));
    EXPECT_TRUE(facesCover(kGeorgian)) << "chosen for a window without text";
    baselineIn(songFont(), 20);
    EXPECT_FALSE(facesCover(kGeorgian)) << "not chosen for the first text";
    EXPECT_FALSE(facesReadEarly());
}

TEST(FontFaces, TheFirstPaintOfAWidgetTheToolkitDrawsChoosesThem) {
    useFacesAtFirstText();
    PaintedWindow window;
    window.resize(40, 20);
    window.show();
    EXPECT_TRUE(facesCover(kGeorgian)) << "chosen before the paint";
    EXPECT_TRUE(QTest::qWaitFor([] { return !facesCover(kGeorgian); }, 5000));
    EXPECT_FALSE(facesReadEarly());
}

class Chosen : public testing::Test {
protected:
    void SetUp() override { useFaces(); }
};

TEST_F(Chosen, TheToolkitKnowsOnlyTheFormsFaces) {
    const QStringList families = QFontDatabase::families();
    EXPECT_TRUE(families.contains(QStringLiteral("AR PL UMing CN"))) << families.join(", ").toStdString();
    EXPECT_FALSE(families.contains(QStringLiteral("DejaVu Sans"))) << families.join(", ").toStdString();
    EXPECT_TRUE(facesCover(QStringLiteral("播放列表 song-01.mp3")));
    EXPECT_FALSE(facesCover(kGeorgian));
}

TEST_F(Chosen, AMissingCharacterBringsInItsFamilyOnceTheEventIsOver) {
    const std::uint64_t before = facesGeneration();
    coverLater(kGeorgian, songFont());
    EXPECT_EQ(facesGeneration(), before) << "nothing changes while the event runs";
    EXPECT_TRUE(QTest::qWaitFor([&] { return facesGeneration() != before; }, 5000));
    EXPECT_TRUE(facesCover(kGeorgian));
    EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("DejaVu Sans")));
    EXPECT_TRUE(drawnFrom(kGeorgian, songFont()).contains(QStringLiteral("DejaVu Sans")));
}

TEST_F(Chosen, ACharacterNoFaceHasIsLookedForOnce) {
    const QString nowhere = QString::fromUcs4(U"\u0378");  // unassigned: no face has it
    ASSERT_FALSE(facesCover(nowhere));
    const std::uint64_t before = facesGeneration();
    coverLater(nowhere, songFont());
    EXPECT_TRUE(QTest::qWaitFor([&] { return facesGeneration() != before; }, 5000));
    EXPECT_TRUE(facesCover(nowhere)) << "it is not asked for again at every paint";
}

}  // namespace
}  // namespace yy::qt

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests (which the build does) needs no fonts; the narrowed
    // configuration lives until exit, and a leak checker run outside the
    // test preset's suppressions would call that a leak.
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    const std::string song = yy::qt::machineFile("AR PL UMing CN");
    const std::string sans = yy::qt::machineFile("DejaVu Sans");
    if (song.empty() || sans.empty()) {
        std::fprintf(stderr, "needs AR PL UMing and DejaVu Sans (scripts/install-deps.sh)\n");
        return 1;
    }
    QTemporaryDir folder;
    namespace fs = std::filesystem;
    const fs::path root = folder.path().toStdString();
    fs::create_directories(root / "fonts");
    fs::create_symlink(song, root / "fonts" / fs::path(song).filename());
    fs::create_symlink(sans, root / "fonts" / fs::path(sans).filename());
    std::ofstream(root / "fonts.conf")
        << "<?xml version=\"1.0\"?><fontconfig><dir>" << (root / "fonts").string() << "</dir><cachedir>"
        << (root / "cache").string()
        << "</cachedir><alias><family>sans-serif</family><prefer><family>AR PL UMing CN</family></prefer>"
           "</alias></fontconfig>";
    ::setenv("FONTCONFIG_FILE", (root / "fonts.conf").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    yy::qt::holdFaces(yy::qt::formFamilies());
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
