// The whole program on the real desktop backend, headless: a stored
// playlist of three real files loads as three rows by name, a click on the
// first row plays it through the real player, the close button ends the
// loop with 0, and a restart restores the list.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "app/program_run.h"
#include "backends/gst/gst_media_play.h"
#include "backends/qt/qt_list_view.h"
#include "backends/qt/qt_services.h"
#include "backends/qt/qt_trans_label.h"
#include "mixer/alsa_mixer_api.h"
#include "mixer/mixer_volume.h"
#include "platform/encoding.h"
#include "tests/media/sample_files.h"
#include "tests/qt/desktop_program.h"
#include "tests/qt/qt_test_support.h"
#include "tests/sim/sim_mixer.h"

namespace yy::qt {
namespace {

using test::Desktop;
using test::pumpUntil;

// Both runs share one temporary home: the first block writes the settings file, plays and closes,
// and its Desktop and Program are destroyed at the block's end, before the second block starts on
// the same home and must find the three rows stored there.
TEST(Program, PlaysAStoredPlaylistAndRestoresItAfterARestart) {
    test::testApp();
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const std::filesystem::path homeDir(home.path().toStdString());

    const std::vector<std::string> files{yy::test::samplePath("sine.mp3"), yy::test::samplePath("sine.wav"),
                                         yy::test::samplePath("测试 歌曲.mp3")};
    {
        Desktop desktop(homeDir);
        std::filesystem::create_directories(desktop.platform->settings.folder);
        // The stored form uses CRLF line ends, and cici holds one more than the row count, as the
        // drop test below also expects: three rows here, so 4.
        std::string ini = "[配置]\r\n透明度=240\r\ncici=4\r\n[列表]\r\n";
        for (std::size_t i = 0; i < files.size(); ++i) ini += std::to_string(i + 1) + "=" + files[i] + "\r\n";
        // The text goes through textFromUtf8 before writing, and binary mode writes the CRLF pairs
        // byte for byte.
        std::ofstream(desktop.platform->settings.file, std::ios::binary) << textFromUtf8(ini);

        Program program(*desktop.platform);
        program.start();
        MainWindow& ui = program.app().ui();
        // The backend's list is a QtListView, whose row count, shown titles and row height the
        // checks below need.
        auto& list = static_cast<QtListView&>(ui.超级列表框1);
        ASSERT_EQ(list.rowCount(), 3);
        // Shown titles are the file names alone, not the stored paths; the third, with CJK
        // characters and a space, must come through the stored encoding intact.
        EXPECT_EQ(list.shownTitle(0), QStringLiteral("sine.mp3"));
        EXPECT_EQ(list.shownTitle(1), QStringLiteral("sine.wav"));
        EXPECT_EQ(list.shownTitle(2), QStringLiteral("测试 歌曲.mp3"));

        // A real click on the first row.
        QWidget* viewport = list.scrollArea()->viewport();
        // The first row sits at the top of the viewport, so 20 pixels in and half a row height
        // down lands inside row 0.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(20, list.rowHeight() / 2));
        EXPECT_EQ(list.selection(), 0);
        // The click alone starts playback: no separate play step comes between it and these
        // checks.
        EXPECT_EQ(ui.媒体播放1.playState(), PlayState::Playing);
        // CurrentFile is held in the program's text encoding, so it is turned back into UTF-8 to
        // compare with the sample path.
        EXPECT_EQ(utf8FromText(program.app().CurrentFile), files[0]);
        // Positions and the wait limit are both in milliseconds: more than 300 ms played within 3
        // s shows the real player advancing.
        EXPECT_TRUE(pumpUntil([&] { return ui.媒体播放1.positionMs() > 300; }, 3000));
        EXPECT_TRUE(pumpUntil([&] { return ui.多功能条1.position() > 0; }, 2500)) << "the tick moves the bar";

        // The close button ends the message loop with 0.
        auto& close = static_cast<QtTransLabel&>(ui.透明标签10);
        // Only a press is sent: the label acts on the way down, as TransLabelTest checks, so no
        // release is needed before the loop starts.
        QTest::mousePress(close.widget(), Qt::LeftButton, {}, QPoint(5, 5));
        // run() enters the message loop and returns its exit code once the press has closed the
        // window.
        EXPECT_EQ(desktop.platform->windows.run(), 0);
        // finish is called only after the loop has returned.
        program.finish();
    }
    {
        // The same homeDir gives the same settings folder and file the first run used.
        Desktop desktop(homeDir);
        Program program(*desktop.platform);
        program.start();
        auto& list = static_cast<QtListView&>(program.app().ui().超级列表框1);
        ASSERT_EQ(list.rowCount(), 3);
        EXPECT_EQ(list.shownTitle(2), QStringLiteral("测试 歌曲.mp3"));
        // destroyLater queues the window's end, so the loop started next processes it and returns
        // 0.
        program.app().ui().window.destroyLater();
        EXPECT_EQ(desktop.platform->windows.run(), 0);
    }
}

// Opening the mixer can take longer than the whole window (some drivers
// load and enumerate their devices first): it opens once the window has
// painted, and the volume restored meanwhile reaches the line then.
TEST(Program, OpensTheMixerOnceTheWindowHasShownAndGivesItTheRestoredVolume) {
    test::testApp();
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // The simulated mixer is handed to the Desktop so its opens, hooks and volume writes can be
    // read back here.
    SimMixer mixer;
    Desktop desktop(std::filesystem::path(home.path().toStdString()), {.mixer = &mixer});
    std::filesystem::create_directories(desktop.platform->settings.folder);
    // Only a stored volume of 350, with no list.
    std::ofstream(desktop.platform->settings.file, std::ios::binary) << textFromUtf8("[配置]\r\n音量=350\r\n");

    Program program(*desktop.platform);
    program.start();
    MainWindow& ui = program.app().ui();
    // The slider already holds the stored value when start returns, before any mixer is open.
    EXPECT_EQ(ui.滑块条1.position(), 350);
    // start returns before the window has painted, so no handle may be open yet and no volume
    // written.
    EXPECT_TRUE(mixer.openHandles().empty()) << "opened before the window showed";
    EXPECT_TRUE(mixer.volumeWrites().empty());

    // Events are pumped for up to 3 s until isOpen(0) holds.
    ASSERT_TRUE(pumpUntil([&] { return program.app().MixerVolume->isOpen(0); }, 3000));
    EXPECT_TRUE(mixer.hooked(ui.window.nativeHandle()));
    // The stored 350 reaches the mixer as a single write of 35000 on each of the two channels, a
    // factor of 100 between slider and mixer units.
    EXPECT_EQ(mixer.volumeWrites(), (std::vector<std::pair<std::int32_t, std::int32_t>>{{35000, 35000}}));

    ui.window.destroyLater();
    EXPECT_EQ(desktop.platform->windows.run(), 0);
    program.finish();
}

// Real drop events on the real list: a folder (opened up recursively in name
// order, a link back into it passed over), a lone file and a web address.
TEST(Program, FilesAndFoldersDroppedOnTheListJoinItAsTheAddButtonsDo) {
    test::testApp();
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const std::filesystem::path root(home.path().toStdString());
    const std::filesystem::path music = root / "音乐";
    // The sub folder makes the drop descend into it.
    std::filesystem::create_directories(music / "sub");
    // notes.txt and sub/e.flac never appear in the expected rows while b.MP3, sub/D.WMA and x.Wma
    // do, so the extension check ignores case.
    for (const char* name : {"b.MP3", "A.wav", "notes.txt", "sub/c.aac", "sub/D.WMA", "sub/e.flac", "z.mp3"})
        std::ofstream(music / name) << "x";
    // loop points back at music itself; following it would repeat every row, and the expected list
    // holds each file once.
    std::filesystem::create_directory_symlink(music, music / "loop");
    std::ofstream(root / "x.Wma") << "x";

    Desktop desktop(root);
    std::filesystem::create_directories(desktop.platform->settings.folder);
    // One earlier row and cici=2 (rows plus one), so the dropped rows must come after /old.mp3 and
    // cici must grow with them.
    std::ofstream(desktop.platform->settings.file, std::ios::binary)
        << textFromUtf8("[配置]\r\ncici=2\r\n[列表]\r\n1=/old.mp3\r\n");
    Program program(*desktop.platform);
    program.start();
    auto& list = static_cast<QtListView&>(program.app().ui().超级列表框1);
    QWidget* viewport = list.scrollArea()->viewport();

    QMimeData data;
    // The https address is among the URLs but never among the expected rows: only local files
    // join.
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(music.string())),
                  QUrl::fromLocalFile(QString::fromStdString((root / "x.Wma").string())),
                  QUrl(QStringLiteral("https://example.com/a.mp3"))});
    // Enter and drop go straight to the viewport, and the enter must be accepted before the drop
    // is sent.
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    EXPECT_TRUE(drop.isAccepted());

    // Order is by name ignoring case, and depth first: in sub, c.aac precedes D.WMA though 'D'
    // sorts before 'c' by byte; sub's files come before z.mp3, and the lone x.Wma follows the
    // folder's rows.
    const std::vector<std::string> expected{"/old.mp3",
                                            (music / "A.wav").string(),
                                            (music / "b.MP3").string(),
                                            (music / "sub/c.aac").string(),
                                            (music / "sub/D.WMA").string(),
                                            (music / "z.mp3").string(),
                                            (root / "x.Wma").string()};
    ASSERT_EQ(list.rowCount(), int(expected.size()));
    SettingsFile& settings = program.app().settings;
    // Seven rows give cici 8.
    EXPECT_EQ(settings.ReadSetting(textFromUtf8("配置"), "cici"), std::to_string(expected.size() + 1));
    // Each row is checked in three places: the program's path list, the settings file's 列表
    // section, and the shown title, which is the file name alone.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(utf8FromText(program.app().PlaylistPaths[i]), expected[i]);
        EXPECT_EQ(utf8FromText(settings.ReadSetting(textFromUtf8("列表"), std::to_string(i + 1))), expected[i]);
        EXPECT_EQ(list.shownTitle(int(i)).toStdString(), std::filesystem::path(expected[i]).filename().string());
    }

    // A drag of something else is refused.
    QMimeData text;
    // Plain text carrying a path, but no URLs.
    text.setText(QStringLiteral("/tmp/a.mp3"));
    QDragEnterEvent refused(QPoint(20, 20), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &refused);
    EXPECT_FALSE(refused.isAccepted());

    program.app().ui().window.destroyLater();
    EXPECT_EQ(desktop.platform->windows.run(), 0);
}

// The lines of a settings file's section "列表", its folder written as
// "%FOLDER%".
std::vector<std::string> listRows(const std::string& file, const std::string& folder) {
    // Splits on CRLF; a last line without one runs to the end of the text.
    std::vector<std::string> rows;
    bool inList = false;
    std::size_t at = 0;
    while (at < file.size()) {
        std::size_t end = file.find("\r\n", at);
        if (end == std::string::npos) end = file.size();
        std::string line = file.substr(at, end - at);
        // Steps past the two-byte CRLF; after a last line without one, at exceeds the size and the
        // loop stops.
        at = end + 2;
        // Any section header resets the flag, so rows are taken only between [列表] and the next
        // header.
        if (!line.empty() && line.front() == '[') {
            // The header is compared in the file's encoding, so the marker goes through
            // textFromUtf8 as the file's text did.
            inList = line == textFromUtf8("[列表]");
            continue;
        }
        if (!inList) continue;
        // Only the first occurrence on a line is replaced: with folder /tmp/x/names, a row
        // /tmp/x/names/a.mp3 becomes %FOLDER%/a.mp3, so runs in any temporary folder compare
        // equal.
        if (std::size_t f = line.find(folder); f != std::string::npos) line.replace(f, folder.size(), "%FOLDER%");
        rows.push_back(line);
    }
    return rows;
}

// Files of every name dropped on the list are stored as the checked-in
// settings file tests/support/names.ylz holds them, byte for byte: GBK
// names in GBK, the others in GB18030's four-byte forms. The Windows
// program's end-to-end test plays the rows of that same file under Wine.
TEST(Program, FileNamesOfEveryKindAreStoredAsTheWindowsProgramReadsThem) {
    test::testApp();
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const std::filesystem::path root(home.path().toStdString());
    const std::filesystem::path folder = root / "names";
    std::filesystem::create_directories(folder);
    // Seven names mixing CJK, Hangul and emoji, so the stored rows need both GBK and GB18030's
    // four-byte forms.
    const char8_t* names[] = {u8"晴天.mp3", u8"한글.mp3", u8"한국.mp3", u8"🎵.mp3",
                              u8"㐀.wma",   u8"𪚥.wav",   u8"노래-歌曲🎵.aac"};
    QMimeData data;
    QList<QUrl> urls;
    for (const char8_t* name : names) {
        // Built from a u8string so the path's bytes come from UTF-8 whatever the process locale.
        const std::filesystem::path file = folder / std::u8string(name);
        std::ofstream(file) << "x";
        urls.push_back(QUrl::fromLocalFile(QString::fromStdString(file.string())));
    }
    data.setUrls(urls);

    Desktop desktop(root);
    std::filesystem::create_directories(desktop.platform->settings.folder);
    // The settings start with no 列表 section, so every row in the written file comes from this
    // drop.
    std::ofstream(desktop.platform->settings.file, std::ios::binary) << textFromUtf8("[配置]\r\n透明度=240\r\n");
    Program program(*desktop.platform);
    program.start();
    auto& list = static_cast<QtListView&>(program.app().ui().超级列表框1);
    QWidget* viewport = list.scrollArea()->viewport();
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    ASSERT_EQ(list.rowCount(), int(std::size(names)));
    // Each title read back as UTF-8 must equal the name given, so no character was lost or
    // replaced on the way in.
    for (int i = 0; i < list.rowCount(); ++i)
        EXPECT_EQ(list.shownTitle(i).toStdString(), std::string(reinterpret_cast<const char*>(names[i])));
    program.app().ui().window.destroyLater();
    EXPECT_EQ(desktop.platform->windows.run(), 0);
    // The settings file is read only after finish.
    program.finish();

    auto bytesOf = [](const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string written = bytesOf(desktop.platform->settings.file);
    // YY_NAMES_SETTINGS is the path of the reference file described above.
    const std::string expected = bytesOf(YY_NAMES_SETTINGS);
    // An empty reference would yield no rows on either side and the comparison below would pass
    // with nothing checked.
    ASSERT_FALSE(expected.empty());
    // The real folder is encoded with textFromUtf8 to match its bytes in the written file; the
    // reference already holds %FOLDER%, which listRows maps to itself.
    EXPECT_EQ(listRows(written, textFromUtf8(folder.string())), listRows(expected, "%FOLDER%"));
}

}  // namespace
}  // namespace yy::qt
