// The desktop services: text and paths at the edge, the dialogs, the
// desktop launcher, files, random draws and watched descriptors.
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <fstream>
#include <set>

#include "backends/qt/desktop_entry.h"
#include "backends/qt/lazy_media_play.h"
#include "backends/qt/qt_dialogs.h"
#include "backends/qt/qt_services.h"
#include "backends/qt/qt_shell.h"
#include "backends/qt/qt_text.h"
#include "platform/encoding.h"
#include "qt_test_support.h"

namespace yy::qt::test {
namespace {

namespace fs = std::filesystem;

// QString::toStdString gives UTF-8, so non-ASCII parts of the temporary folder's name reach
// std::filesystem as UTF-8 bytes.
fs::path tempPath(const QTemporaryDir& dir) { return fs::path(dir.path().toStdString()); }

// The stream is a temporary, so it is closed by the end of the statement and the file exists with
// one byte before the next line runs.
void touch(const fs::path& file) { std::ofstream(file) << "x"; }

std::string readAll(const fs::path& file) {
    // Binary mode keeps every byte as stored, with no newline translation; a file that cannot be
    // opened reads back as an empty string.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// ---------------------------------------------------------------- text

TEST(FileFilterTest, WindowsFiltersBecomeQtFilters) {
    struct Case {
        QString given, expected;
    };
    // The cases show the mapping rules. Patterns split on ';' are joined with spaces inside
    // parentheses after the description. Further pairs are joined with ";;", and a description
    // already holding parentheses is kept as it is. Empty patterns, as in "*.a;;*.b;", are
    // dropped. A string with no '|' half gives an empty filter.
    for (const Case& c : {
             Case{QStringLiteral("所有音频文件|*.mp3;*.wav;*.wma;*.aac"),
                  QStringLiteral("所有音频文件 (*.mp3 *.wav *.wma *.aac)")},
             Case{QStringLiteral("MP3|*.mp3|Wave (*.wav)|*.wav"), QStringLiteral("MP3 (*.mp3);;Wave (*.wav) (*.wav)")},
             Case{QStringLiteral("a|*.a;;*.b;"), QStringLiteral("a (*.a *.b)")},
             Case{QStringLiteral(""), QStringLiteral("")},
             Case{QStringLiteral("name only"), QStringLiteral("")},
         })
        EXPECT_EQ(qtFileFilter(c.given), c.expected) << c.given.toStdString();
}

TEST(TextEdgeTest, NamesOutsideGbkSurviveTheWayToTheSettingsFileAndBack) {
    testApp();
    QTemporaryDir dir;
    // Hangul, an emoji, a dash and guillemets cannot be held in GBK, so they exercise the path
    // where toText must keep the character rather than substitute it.
    const QString name = QStringLiteral("노래 🎵 歌曲 — «x».mp3");
    const QString picked = dir.filePath(name);
    touch(fs::path(picked.toStdString()));

    const Text text = toText(picked);  // as the dialog hands it over
    // A '?' in the result would mean a character was replaced, and the name would no longer match
    // the file on disk.
    EXPECT_EQ(text.find('?'), Text::npos);
    // The settings file holds the bytes as they are; read back, they name
    // the same file.
    const fs::path store = tempPath(dir) / "store.ylz";
    std::ofstream(store, std::ios::binary) << text;
    const Text reread = readAll(store);
    EXPECT_EQ(reread, text);
    EXPECT_TRUE(fs::exists(pathFromText(reread)));
    EXPECT_EQ(toQString(reread), picked);
    // The conversion must round-trip in both directions: text to path and back gives the same
    // bytes.
    EXPECT_EQ(textFromPath(pathFromText(reread)), text);
    // GBK characters keep their two-byte form.
    EXPECT_EQ(toText(QStringLiteral("歌曲")), "\xB8\xE8\xC7\xFA");
}

// ---------------------------------------------------------------- dialogs

// Answers the next modal dialog once it shows.
template <class Dialog, class Answer>
void answerNextDialog(Answer answer) {
    // The timer has no parent, so it outlives this function. It polls every 20 ms because the
    // dialog's exec runs a nested event loop in which timers keep firing.
    auto* timer = new QTimer;
    timer->setInterval(20);
    // answer is captured by value because the lambda runs after answerNextDialog has returned.
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        // Only a visible dialog of the requested type is answered; hidden or other dialogs are
        // skipped, and polling continues.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<Dialog*>(w); d && d->isVisible()) {
                // The timer stops before answer runs, so a nested loop inside answer cannot
                // trigger a second call; deleteLater frees it once control returns to an event
                // loop.
                timer->stop();
                timer->deleteLater();
                answer(d);
                return;
            }
    });
    timer->start();
}

TEST(DialogsTest, QuestionDefaultsToYesAndEscapeMeansNo) {
    testApp();
    QtDialogs dialogs;
    QString caption, text;
    QStringList buttonTexts;
    // This must be armed before askYesNo, because askYesNo blocks until the box closes.
    answerNextDialog<QMessageBox>([&](QMessageBox* box) {
        caption = box->windowTitle();
        text = box->text();
        for (QAbstractButton* b : box->buttons()) buttonTexts << b->text();
        EXPECT_EQ(box->icon(), QMessageBox::Question);
        // Return activates the default button; the true result expected below shows that the
        // default is yes.
        QTest::keyClick(box, Qt::Key_Return);
    });
    // 信息： / 是否？
    EXPECT_TRUE(dialogs.askYesNo("\xCA\xC7\xB7\xF1\xA3\xBF", "\xD0\xC5\xCF\xA2\xA3\xBA"));
    EXPECT_EQ(caption, QStringLiteral("信息："));
    EXPECT_EQ(text, QStringLiteral("是否？"));
    // The buttons are sorted because their order depends on the platform style; by code point 否
    // sorts before 是.
    buttonTexts.sort();
    EXPECT_EQ(buttonTexts, (QStringList{QStringLiteral("否(&N)"), QStringLiteral("是(&Y)")}));

    // Escape closes the box with the no answer, so askYesNo returns false.
    answerNextDialog<QMessageBox>([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
    EXPECT_FALSE(dialogs.askYesNo("?", "caption"));

    // hadIcon starts true, so the check below also fails if the callback never ran.
    bool hadIcon = true;
    buttonTexts.clear();
    answerNextDialog<QMessageBox>([&](QMessageBox* box) {
        hadIcon = box->icon() != QMessageBox::NoIcon;
        for (QAbstractButton* b : box->buttons()) buttonTexts << b->text();
        QTest::keyClick(box, Qt::Key_Return);
    });
    dialogs.inform("note", "caption");
    EXPECT_FALSE(hadIcon);
    EXPECT_EQ(buttonTexts, QStringList{QStringLiteral("确定")});
}

TEST(DialogsTest, EveryPickedFileComesBackWithItsFullName) {
    testApp();
    QTemporaryDir dir;
    // Enough long names to pass any fixed-size buffer, some outside GBK.
    QStringList names;
    // There are 300 long names, every third holding Hangul and an emoji. Quoted and joined, they
    // run to many thousands of characters.
    for (int i = 0; i < 300; ++i)
        names << QStringLiteral("%1 %2 — a rather long title for a song number %1.mp3")
                     .arg(i)
                     .arg(i % 3 == 0 ? QStringLiteral("노래🎵") : QStringLiteral("歌曲"));
    for (const QString& n : names) touch(fs::path(dir.filePath(n).toStdString()));

    QString filterShown;
    answerNextDialog<QFileDialog>([&](QFileDialog* d) {
        filterShown = d->selectedNameFilter();
        // The dialog is pointed at the folder first, so the bare names typed below resolve inside
        // it.
        d->setDirectory(dir.path());
        QStringList quoted;
        for (const QString& n : names) quoted << QLatin1Char('"') + n + QLatin1Char('"');
        // Each name is wrapped in double quotes and separated by spaces, which is how the line
        // edit named fileNameEdit takes several files at once.
        d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(quoted.join(QLatin1Char(' ')));
        static_cast<QDialog*>(d)->accept();  // QFileDialog's own accept checks the names
    });
    QtDialogs dialogs;
    // 所有音频文件|*.mp3;*.wav;*.wma;*.aac
    const std::vector<Text> picked =
        dialogs.pickFiles("title", "\xCB\xF9\xD3\xD0\xD2\xF4\xC6\xB5\xCE\xC4\xBC\xFE|*.mp3;*.wav;*.wma;*.aac");
    EXPECT_EQ(filterShown, QStringLiteral("所有音频文件 (*.mp3 *.wav *.wma *.aac)"));
    ASSERT_EQ(picked.size(), std::size_t(names.size()));
    // Sets are used, so the order of the returned files does not matter; only the full names and
    // their count do.
    std::set<QString> expected, got;
    for (const QString& n : names) expected.insert(dir.filePath(n));
    for (const Text& p : picked) {
        got.insert(toQString(p));
        EXPECT_TRUE(fs::exists(pathFromText(p)));
    }
    EXPECT_EQ(got, expected);

    // Cancelled: nothing.
    answerNextDialog<QFileDialog>([](QFileDialog* d) { d->reject(); });
    // Rejecting the dialog yields an empty vector rather than any partial selection.
    EXPECT_TRUE(dialogs.pickFiles("title", "a|*.mp3").empty());
}

// Qt's own dialog (where the desktop offers none) speaks Chinese too.
TEST(DialogsTest, FileDialogSpeaksChinese) {
    testApp();
    QStringList shown;
    answerNextDialog<QFileDialog>([&](QFileDialog* d) {
        // Widgets are looked up by object name, and only those found are appended. A missing label
        // therefore shows up as a shorter list in the comparison below.
        for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
            if (auto* label = d->findChild<QLabel*>(QString::fromLatin1(name))) shown << label->text();
        if (auto* box = d->findChild<QDialogButtonBox*>())
            for (QAbstractButton* b : box->buttons()) shown << b->text();
        d->reject();
    });
    QtDialogs dialogs;
    dialogs.pickFiles("title", "a|*.mp3");
    EXPECT_EQ(shown, (QStringList{QStringLiteral("查找范围："), QStringLiteral("文件名称(&N)："),
                                  QStringLiteral("文件类型："), QStringLiteral("打开(&O)"), QStringLiteral("取消")}));
    // The type column of a folder, which Qt's translations file elsewhere.
    EXPECT_EQ(QFileIconProvider().type(QFileInfo(QDir::tempPath())), QStringLiteral("文件夹"));
}

// ---------------------------------------------------------------- launcher

// Reads an Exec value back the way the Desktop Entry format says: the
// string escapes first, then the quoting, then %% as %.
std::vector<std::string> parseExec(const std::string& value) {
    // First pass: \s, \n, \t and \r become their characters, and any other escaped character
    // stands for itself. A lone trailing backslash is kept as it is.
    std::string s;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            char n = value[++i];
            s.push_back(n == 's' ? ' ' : n == 'n' ? '\n' : n == 't' ? '\t' : n == 'r' ? '\r' : n);
        } else {
            s.push_back(value[i]);
        }
    }
    // Second pass: the string is split on spaces outside double quotes. Inside quotes, a backslash
    // escapes only ", `, $ and \.
    std::vector<std::string> args;
    std::string arg;
    bool inArg = false, quoted = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (quoted) {
            if (c == '\\' && i + 1 < s.size() && std::string("\"`$\\").find(s[i + 1]) != std::string::npos)
                arg.push_back(s[++i]);
            else if (c == '"')
                quoted = false;
            else
                arg.push_back(c);
        } else if (c == '"') {
            // A quote opens an argument even when nothing follows, so a bare pair of quotes yields
            // an empty argument.
            quoted = inArg = true;
        } else if (c == ' ') {
            // A run of spaces yields no empty arguments, because inArg is false after the first
            // space.
            if (inArg) args.push_back(arg);
            arg.clear();
            inArg = false;
        } else {
            // Unquoted reserved characters are not allowed.
            EXPECT_EQ(std::string(" \t\n\"'\\><~|&;$*?#()`").find(c), std::string::npos) << value;
            arg.push_back(c);
            inArg = true;
        }
    }
    // A quote still open at the end fails the test.
    EXPECT_FALSE(quoted) << value;
    if (inArg) args.push_back(arg);
    for (std::string& a : args)
        for (std::size_t p = a.find("%%"); p != std::string::npos; p = a.find("%%", p + 1)) a.erase(p, 1);
    return args;
}

TEST(LauncherTest, ProgramPathsReadBackExactlyFromTheExecLine) {
    // Together the paths cover spaces, both quote kinds, backquotes, $, a backslash, a % field
    // code, a lone %, non-ASCII and a tab.
    for (const std::string& path : {
             std::string("/usr/bin/youyou-music"),
             std::string("/home/me/My Programs/youyou-music"),
             std::string("/opt/it's \"quoted\"/a`b`$HOME\\x %f 100%/youyou-music"),
             std::string("/opt/柚柚 音乐/tab\there/youyou-music"),
         }) {
        const std::string exec = quoteExecArgument(path);
        EXPECT_EQ(parseExec(exec), std::vector<std::string>{path}) << exec;
        // A raw tab must not appear in the Exec value; it has to be written as an escape.
        EXPECT_EQ(exec.find('\t'), std::string::npos);
    }
}

// HOME and XDG_CONFIG_HOME for one test, put back afterwards.
class UserFolders {
public:
    UserFolders(const fs::path& home, const char* configHome) {
        // Both values are saved before either is changed, so the destructor can restore them.
        for (const char* name : {"HOME", "XDG_CONFIG_HOME"}) saved_.emplace_back(name, qgetenv(name));
        qputenv("HOME", QByteArray::fromStdString(home.string()));
        // configHome is set exactly as given; the empty and relative values used below test how
        // they are treated.
        qputenv("XDG_CONFIG_HOME", configHome);
    }
    ~UserFolders() {
        for (const auto& [name, value] : saved_) qputenv(name, value);
    }

private:
    std::vector<std::pair<const char*, QByteArray>> saved_;
};

TEST(LauncherTest, ConfigurationAndDesktopFoldersFollowTheXdgSettings) {
    testApp();
    QTemporaryDir dir;
    const fs::path home = tempPath(dir) / "home";
    const fs::path config = tempPath(dir) / "config";
    fs::create_directories(config);
    {
        // The braces end this UserFolders before the loop below creates new ones, so each scope
        // sets and restores the variables in turn.
        UserFolders user(home, config.c_str());
        EXPECT_EQ(configFolder(), config);
        // No user-dirs.dirs exists in config yet, so the default is Desktop under HOME.
        EXPECT_EQ(desktopFolder(), home / "Desktop") << "no user-dirs.dirs";
        struct Case {
            std::string line;
            fs::path expected;
        };
        for (const Case& c : {
                 Case{"XDG_DESKTOP_DIR=\"$HOME/桌面\"", home / "桌面"},
                 Case{"XDG_DESKTOP_DIR=\"/srv/desk top\"", fs::path("/srv/desk top")},
                 Case{"XDG_DESKTOP_DIR=\"$HOME/\"", home},
                 Case{"# XDG_DESKTOP_DIR=\"/nowhere\"", home / "Desktop"},
                 Case{"XDG_DESKTOP_DIR=relative", home / "Desktop"},
             }) {
            // Each case overwrites the file. The music line comes first, so only the desktop key
            // may be read. $HOME is expanded; an absolute path with a space is kept; "$HOME/"
            // gives HOME itself; a commented line and an unquoted relative value fall back to
            // HOME/Desktop.
            std::ofstream(config / "user-dirs.dirs") << "XDG_MUSIC_DIR=\"$HOME/Music\"\n" << c.line << "\n";
            EXPECT_EQ(desktopFolder(), c.expected) << c.line;
        }
    }
    // An empty or relative XDG_CONFIG_HOME is ignored in favour of HOME/.config.
    for (const char* ignored : {"", "relative"}) {
        UserFolders user(home, ignored);
        EXPECT_EQ(configFolder(), home / ".config") << "XDG_CONFIG_HOME=" << ignored;
    }
}

TEST(LauncherTest, ShortcutIsAnExecutableLauncherForThisProgram) {
    testApp();
    QTemporaryDir dir;
    // The home path contains a space and does not exist yet.
    const fs::path home = tempPath(dir) / "my home";
    UserFolders user(home, (tempPath(dir) / "config").c_str());
    QtAssets assets(std::vector<fs::path>{tempPath(dir)});
    touch(tempPath(dir) / "app.ico");
    QtShell shell(assets);

    const Text name = textFromUtf8("柚柚音乐");
    // No desktop folder: nothing is created.
    EXPECT_FALSE(shell.createDesktopShortcut(name));
    EXPECT_FALSE(fs::exists(home));

    fs::create_directories(home / "Desktop");
    ASSERT_TRUE(shell.createDesktopShortcut(name));
    const fs::path file = home / "Desktop" / "柚柚音乐.desktop";
    ASSERT_TRUE(fs::exists(file));
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    // The launcher must be executable, with mode 0755 exactly.
    EXPECT_EQ(st.st_mode & 0777, 0755u);

    const std::string text = readAll(file);
    // rfind starting at position 0 returns 0 only when the text begins with the header.
    EXPECT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u);
    EXPECT_NE(text.find("\nType=Application\n"), std::string::npos);
    EXPECT_NE(text.find("\nName=柚柚音乐\n"), std::string::npos);
    EXPECT_NE(text.find("\nIcon=" + (tempPath(dir) / "app.ico").string() + "\n"), std::string::npos);
    const std::size_t exec = text.find("\nExec=");
    ASSERT_NE(exec, std::string::npos);
    // The value starts six characters after the match, past "\nExec=". Searching for the end from
    // exec + 1 skips the match's own leading newline.
    const std::string value = text.substr(exec + 6, text.find('\n', exec + 1) - exec - 6);
    // Exec must name the running program and end with %U as a separate argument.
    EXPECT_EQ(parseExec(value),
              (std::vector<std::string>{QCoreApplication::applicationFilePath().toStdString(), "%U"}))
        << "files dropped on the launcher go to the program";
    EXPECT_EQ(shell.programPath(), toText(QCoreApplication::applicationFilePath()));

    // A name that would leave the folder is refused.
    EXPECT_FALSE(writeLauncher(home / "Desktop", "../escape", "x"));
    EXPECT_FALSE(fs::exists(home / "escape.desktop"));
}

TEST(LauncherTest, ALinkAtTheLaunchersNameIsReplacedNotWrittenThrough) {
    QTemporaryDir dir;
    const fs::path desktop = tempPath(dir) / "Desktop";
    fs::create_directories(desktop);
    // The link's target gets mode 0600 and known contents, so any write through the link or change
    // of mode would show.
    const fs::path victim = tempPath(dir) / "victim.sh";
    std::ofstream(victim) << "precious";
    fs::permissions(victim, fs::perms::owner_read | fs::perms::owner_write);
    const fs::path file = desktop / "柚柚音乐.desktop";
    fs::create_symlink(victim, file);

    // The name already exists as a symlink; the call must still succeed by replacing the link
    // itself.
    ASSERT_TRUE(writeLauncher(desktop, "柚柚音乐", "[Desktop Entry]\n"));
    EXPECT_EQ(readAll(victim), "precious");
    EXPECT_EQ(fs::status(victim).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_FALSE(fs::is_symlink(file));
    EXPECT_EQ(readAll(file), "[Desktop Entry]\n");
    // The new launcher is a regular file with mode 0755, while the target keeps 0600.
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms(0755));
    // Nothing else is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(desktop), fs::directory_iterator()), 1);
}

// ---------------------------------------------------------------- the rest

// A player that records what it was asked.
class RecordingPlay final : public MediaPlay {
public:
    // log_ refers to the caller's vector, which must outlive the player.
    RecordingPlay(const ControlSpec& spec, std::vector<std::string>& log) : MediaPlay(spec), log_(log) {}
    // The comma operator records the call, then returns a fixed answer; each method logs one
    // entry.
    bool openFile(const Text& path) override { return log("open " + path), true; }
    bool closeFile() override { return log("close"), true; }
    PlayState playState() override { return log("state"), PlayState::Stopped; }
    std::int32_t lengthMs() override { return log("length"), 5000; }
    std::int32_t positionMs() override { return log("position"), 0; }
    bool playFrom(std::int32_t ms) override { return log("play " + std::to_string(ms)), true; }
    bool pause() override { return log("pause"), true; }
    bool stopAndRewind() override { return log("stop"), true; }

private:
    void log(const std::string& s) { log_.push_back(s); }
    std::vector<std::string>& log_;
};

TEST(LazyMediaPlayTest, ThePlayerIsMadeAtItsFirstUseAndReadsAsNothingOpenUntilThen) {
    std::vector<std::string> log;
    int made = 0;
    // The factory counts how often it runs and checks that the control spec is passed through
    // unchanged.
    LazyMediaPlay play(control(ControlKind::MediaPlay, "media", {304, -40, 26, 26}), [&](const ControlSpec& spec) {
        ++made;
        EXPECT_EQ(spec.name, "media");
        return std::make_unique<RecordingPlay>(spec, log);
    });
    // Before first use, the reads return NotOpen, 0 length, -1 position and 0 seconds without
    // building a player.
    EXPECT_EQ(play.playState(), PlayState::NotOpen);
    EXPECT_EQ(play.lengthMs(), 0);
    EXPECT_EQ(play.positionMs(), -1);
    EXPECT_EQ(play.lengthSeconds(), 0);
    EXPECT_EQ(made, 0);

    EXPECT_TRUE(play.openFile("a.mp3"));
    EXPECT_TRUE(play.playFrom(-1));
    EXPECT_EQ(play.playState(), PlayState::Stopped);
    EXPECT_EQ(play.lengthMs(), 5000);
    EXPECT_TRUE(play.closeFile());
    // All the calls above share the single player made at openFile.
    EXPECT_EQ(made, 1);
    // The reads made before openFile are missing from the log, so they never reached a player.
    EXPECT_EQ(log, (std::vector<std::string>{"open a.mp3", "play -1", "state", "length", "close"}));

    // No player to be had: nothing opens.
    LazyMediaPlay none(control(ControlKind::MediaPlay, "media", {}), [](const ControlSpec&) { return nullptr; });
    EXPECT_FALSE(none.openFile("a.mp3"));
    EXPECT_EQ(none.playState(), PlayState::NotOpen);
    EXPECT_EQ(none.positionMs(), -1);
}

TEST(FilesTest, AnyEntryExistsAndDirectoriesAreMadeOneLevelAtATime) {
    QTemporaryDir dir;
    const fs::path base = tempPath(dir);
    QtFiles files;
    EXPECT_FALSE(files.exists(base / "none"));
    fs::create_symlink(base / "none", base / "dangling");
    // A dangling symlink counts as existing: the entry itself is tested, not its target.
    EXPECT_TRUE(files.exists(base / "dangling"));
    // With the parent missing, the call fails and creates nothing, not even a.
    EXPECT_FALSE(files.createDirectory(base / "a" / "b"));
    EXPECT_FALSE(fs::exists(base / "a"));
    EXPECT_TRUE(files.createDirectory(base / "a"));
    EXPECT_TRUE(files.createDirectory(base / "a"));  // already there
    touch(base / "file");
    // A plain file at the path is not accepted as a directory.
    EXPECT_FALSE(files.createDirectory(base / "file"));
}

TEST(SettingsPlaceTest, SettingsLiveInTheirOwnFolderInTheConfigurationFolder) {
    // The place is worked out from the given folder alone.
    const SettingsPlace place = settingsPlaceIn("/home/u/.config");
    EXPECT_EQ(place.folder, fs::path("/home/u/.config/柚柚音乐"));
    EXPECT_EQ(place.file, fs::path("/home/u/.config/柚柚音乐/播放列表.ylz"));
}

TEST(RandomTest, DrawsCoverTheWholeRangeAndNoMore) {
    QtRandom random;
    std::set<int> seen;
    // In 2000 draws from 0 to 4, missing any value has chance below 5 × 0.8^2000, so all five are
    // expected.
    for (int i = 0; i < 2000; ++i) {
        int d = random.draw(4);
        ASSERT_GE(d, 0);
        ASSERT_LE(d, 4);
        seen.insert(d);
    }
    EXPECT_EQ(seen.size(), 5u);
    // draw(0) has only one possible result.
    EXPECT_EQ(random.draw(0), 0);
    for (int i = 0; i < 100; ++i) EXPECT_LE(random.draw(1677215), 1677215);
}

TEST(EventLoopTest, ReadableDescriptorsCallBackOnTheLoopUntilUnwatched) {
    testApp();
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    QtEventLoop loop;
    int calls = 0;
    // id is declared first because the callback captures it by reference; it reads the value that
    // watchReadable returns.
    EventLoop::WatchId id = 0;
    id = loop.watchReadable(fds[0], [&] {
        char c;
        ASSERT_EQ(read(fds[0], &c, 1), 1);
        if (++calls == 2) loop.unwatch(id);  // from inside its own callback
    });
    ASSERT_EQ(write(fds[1], "a", 1), 1);
    // QTRY keeps the event loop running for up to 5 s until the comparison holds.
    QTRY_COMPARE_WITH_TIMEOUT(calls, 1, 5000);
    ASSERT_EQ(write(fds[1], "b", 1), 1);
    QTRY_COMPARE_WITH_TIMEOUT(calls, 2, 5000);
    ASSERT_EQ(write(fds[1], "c", 1), 1);
    // The third byte is written after unwatching; after 50 ms of event processing the count must
    // still be 2.
    QTest::qWait(50);
    EXPECT_EQ(calls, 2);
    // Both pipe ends are closed only after the last check.
    close(fds[0]);
    close(fds[1]);
}

}  // namespace
}  // namespace yy::qt::test
