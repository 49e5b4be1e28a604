// The playlist on the simulated platform: the rows, PlaylistPaths and
// section "列表" stay in step after every action, and survive a restart.
#include <gtest/gtest.h>

#include "playlist/playlist.h"
#include "store/durable_file.h"
#include "tests/sim/sim_harness.h"
#include "tests/support/replace_count.h"

namespace yy::sim {
namespace {

// The invariant: N rows, N paths, keys "1".."N" with the same paths, no
// higher key, and "cici" = N + 1.
void ExpectInStep(Harness& h, const std::vector<Text>& paths, char separator = '\\') {
    ListView& list = h.ui().超级列表框1;
    ASSERT_EQ(list.rowCount(), int(paths.size()));
    EXPECT_EQ(h.app().PlaylistPaths, paths);
    EXPECT_EQ(h.stored("配置", "cici"), std::to_string(paths.size() + 1));
    for (std::size_t i = 0; i < paths.size(); ++i) {
        EXPECT_EQ(list.rowTitle(int(i)), DisplayName(paths[i], separator));
        EXPECT_EQ(h.stored("列表", std::to_string(i + 1)), paths[i]);
    }
    EXPECT_EQ(h.stored("列表", std::to_string(paths.size() + 1)), "");
}

class Playlist : public ::testing::Test {
protected:
    void SetUp() override {
        h.start();  // a first run: empty list
    }
    void add(std::vector<Text> files) {
        h.dialogs.picks.push_back(std::move(files));
        h.press(h.ui().透明标签7);
    }
    Harness h;
};

TEST_F(Playlist, AddingAppendsRowsKeysAndNextKey) {
    add({"E:\\音乐\\一.mp3", "E:\\音乐\\二.wma"});
    ExpectInStep(h, {"E:\\音乐\\一.mp3", "E:\\音乐\\二.wma"});
    ASSERT_EQ(h.dialogs.fileDialogs.size(), 1u);
    EXPECT_EQ(h.dialogs.fileDialogs[0].first, "选择要播放的文件（可多选可多次添加）");
    EXPECT_EQ(h.dialogs.fileDialogs[0].second, "所有音频文件|*.mp3;*.wav;*.wma;*.aac");

    // The same file again is a second row and a second key.
    add({"E:\\音乐\\一.mp3"});
    ExpectInStep(h, {"E:\\音乐\\一.mp3", "E:\\音乐\\二.wma", "E:\\音乐\\一.mp3"});
    EXPECT_EQ(h.ui().超级列表框1.selection(), -1);
}

TEST_F(Playlist, CancellingRewritesTheNextKeyAndAddsNothing) {
    EXPECT_EQ(h.stored("配置", "cici"), "");
    add({});
    ExpectInStep(h, {});
}

// Right clicks on rows ("a\\1.mp3", "a\\2.mp3", … in turn; -1 is empty
// space): each deletes the clicked row, its path and its key, the keys
// after it shifting down, in one replacement of the settings file; a click
// on empty space (which clears the selection first) deletes nothing and
// writes nothing.
struct DeleteCase {
    const char* name;
    int rows;
    std::vector<int> clicks;
    friend void PrintTo(const DeleteCase& c, std::ostream* os) { *os << c.name; }
};

class Deleting : public Playlist, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(Deleting, TakesTheRowItsPathAndItsKeyInOneWrite) {
    std::vector<Text> paths;
    for (int i = 1; i <= GetParam().rows; ++i) paths.push_back("a\\" + std::to_string(i) + ".mp3");
    add(paths);
    h.ui().超级列表框1.setSelection(0);
    const std::u8string name = h.platform->settings.file.filename().u8string();
    const std::string file(name.begin(), name.end());
    for (int row : GetParam().clicks) {
        SCOPED_TRACE("right click on " + std::to_string(row));
        const int before = test::replacementsOf(file);
        h.rightClickRow(row);
        if (row >= 0) paths.erase(paths.begin() + row);
        EXPECT_EQ(test::replacementsOf(file) - before, row >= 0 ? 1 : 0);
        ExpectInStep(h, paths);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Deleting,
    ::testing::Values(DeleteCase{"TheFirstOfThree", 3, {0}}, DeleteCase{"TheMiddleTheLastThenTheOnlyRow", 3, {1, 1, 0}},
                      DeleteCase{"NothingOnEmptySpace", 2, {-1}}, DeleteCase{"TheFirstOfAThousand", 1000, {0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Playlist, DeletingThePlayingRowKeepsPlaying) {
    h.media.add("a\\1.mp3", 60000);
    add({"a\\1.mp3", "a\\2.mp3"});
    h.clickRow(0);
    h.seconds(2);
    h.rightClickRow(0);
    ExpectInStep(h, {"a\\2.mp3"});
    EXPECT_EQ(h.player().playState(), PlayState::Playing);
    EXPECT_EQ(h.app().CurrentFile, "a\\1.mp3");
}

TEST_F(Playlist, AFileNameWithALineBreakIsNotAdded) {
    add({"a\\1.mp3", "a\\two\nlines.mp3", "a\\cr\r.mp3", "a\\3.mp3"});
    ExpectInStep(h, {"a\\1.mp3", "a\\3.mp3"});
    add({"a\\only\r\n.mp3"});
    ExpectInStep(h, {"a\\1.mp3", "a\\3.mp3"});
}

// Two running copies on one settings file: the playlist loses nothing,
// whichever copy changes it, and each shows the other's changes by its next
// playback tick.
class TwoCopies : public ::testing::Test {
protected:
    void SetUp() override {
        a.storeSettings({"[配置]", "透明度=240", "cici=4", "[列表]", "1=p\\1.mp3", "2=p\\2.mp3", "3=p\\3.mp3"});
        a.start();
        b.start();
    }
    static void add(Harness& h, std::vector<Text> files) {
        h.dialogs.picks.push_back(std::move(files));
        h.press(h.ui().透明标签7);
    }
    Harness a;
    Harness b{a};
};

TEST_F(TwoCopies, AddsOfBothLandAfterEachOther) {
    add(a, {"x\\X.mp3"});
    add(b, {"y\\Y.mp3"});
    ExpectInStep(b, {"p\\1.mp3", "p\\2.mp3", "p\\3.mp3", "x\\X.mp3", "y\\Y.mp3"});
    add(a, {"z\\Z.mp3"});
    ExpectInStep(a, {"p\\1.mp3", "p\\2.mp3", "p\\3.mp3", "x\\X.mp3", "y\\Y.mp3", "z\\Z.mp3"});
}

TEST_F(TwoCopies, WhatTheOtherCopyAddsWhileTheDialogIsOpenIsKept) {
    b.dialogs.whilePicking = [&] { add(a, {"x\\X.mp3"}); };
    add(b, {"y\\Y.mp3"});
    ExpectInStep(b, {"p\\1.mp3", "p\\2.mp3", "p\\3.mp3", "x\\X.mp3", "y\\Y.mp3"});
}

TEST_F(TwoCopies, ADeleteRemovesTheClickedRowByItsPathAndNothingElse) {
    add(a, {"x\\X.mp3"});
    b.rightClickRow(0);  // b still shows p1 p2 p3: it removes p1
    ExpectInStep(b, {"p\\2.mp3", "p\\3.mp3", "x\\X.mp3"});
    a.rightClickRow(2);  // a still shows p1 p2 p3 X: it removes p3
    ExpectInStep(a, {"p\\2.mp3", "x\\X.mp3"});

    // A row the other copy already removed is not looked for elsewhere.
    b.rightClickRow(1);  // b still shows p2 p3 X: p3 is gone
    ExpectInStep(b, {"p\\2.mp3", "x\\X.mp3"});
}

TEST_F(TwoCopies, EachShowsTheOthersChangesByItsNextTickKeepingItsSelection) {
    b.ui().超级列表框1.setSelection(2);  // p3
    add(a, {"x\\X.mp3"});
    a.rightClickRow(0);
    // A setting that is not the playlist changes nothing of the list.
    a.ui().滑块条1.setPosition(a.ui().滑块条1.position() == 10 ? 20 : 10);
    EXPECT_EQ(b.ui().超级列表框1.rowCount(), 3);
    b.seconds(1);
    ExpectInStep(b, {"p\\2.mp3", "p\\3.mp3", "x\\X.mp3"});
    EXPECT_EQ(b.ui().超级列表框1.selection(), 1);
}

TEST_F(TwoCopies, AChangeWaitingForTheLockLandsWhenTheProgramCloses) {
    a.app().settings.setLockWait(std::chrono::milliseconds(0));
    a.ui().时钟2.setPeriod(0);  // no tick to land it
    {
        durable::FolderLock slowWriter;
        ASSERT_EQ(durable::FolderLock::acquire(a.platform->settings.folder, std::chrono::milliseconds(0), slowWriter),
                  durable::FolderLock::Result::Locked);
        add(a, {"x\\X.mp3"});
        a.rightClickRow(0);
    }
    add(b, {"y\\Y.mp3"});
    a.finish();
    b.seconds(1);
    ExpectInStep(b, {"p\\2.mp3", "p\\3.mp3", "y\\Y.mp3", "x\\X.mp3"});
}

TEST_F(TwoCopies, AFileThatCannotBeReadLeavesTheListAsItIs) {
    std::filesystem::path file = a.platform->settings.file;
    std::filesystem::remove(file);
    std::filesystem::create_directory(file);  // something that is not a readable file
    b.seconds(1);
    EXPECT_EQ(b.app().PlaylistPaths, (std::vector<Text>{"p\\1.mp3", "p\\2.mp3", "p\\3.mp3"}));
    EXPECT_EQ(b.ui().超级列表框1.rowCount(), 3);
}

// The file's section "列表" line by line: exactly "k=path" for k = 1..N, in
// order, and nothing else (no gap, no key twice, nothing past N).
void ExpectStoredExactly(Harness& h, const std::vector<Text>& paths) {
    const std::string bytes = h.fileBytes();
    const std::size_t at = bytes.find("[列表]\r\n");
    ASSERT_NE(at, std::string::npos);
    std::string expected;
    for (std::size_t i = 0; i < paths.size(); ++i) expected += std::to_string(i + 1) + "=" + paths[i] + "\r\n";
    EXPECT_EQ(bytes.substr(at + std::string("[列表]\r\n").size()), expected);
}

// Two copies change the list while a slow writer holds the settings file's
// lock longer than they wait: nothing they work out from what they read
// without the lock is written. Their changes wait in memory, land when the
// lock comes (at their next tick, in the order given), each on the file as
// it is then, and both windows then show the file.
struct Interleaving {
    struct Step {
        char copy;
        enum { Add, Delete, Play } action;
        std::vector<Text> paths;  // Add
        int row = -1;             // Delete, Play: a row as that copy shows it
    };
    std::string name;
    std::vector<Step> whileLocked;
    std::string landingOrder;
    std::vector<Text> rows;  // the file, and both lists, afterwards
    friend void PrintTo(const Interleaving& c, std::ostream* os) { *os << c.name; }
};

class SlowWriter : public ::testing::TestWithParam<Interleaving> {};

TEST_P(SlowWriter, EveryRowEitherCopyKeptIsStoredOnceAndBothListsShowTheFile) {
    const Interleaving& c = GetParam();
    Harness a;
    a.storeSettings({"[配置]", "透明度=240", "cici=5", "[列表]", "1=p\\1.mp3", "2=p\\2.mp3", "3=p\\3.mp3",
                     "4=p\\4.mp3"});
    a.media.add("p\\2.mp3", 60000);
    a.start();
    Harness b{a};
    b.start();
    auto copy = [&](char which) -> Harness& { return which == 'a' ? a : b; };
    for (Harness* h : {&a, &b}) h->app().settings.setLockWait(std::chrono::milliseconds(0));
    {
        durable::FolderLock slowWriter;
        ASSERT_EQ(durable::FolderLock::acquire(a.platform->settings.folder, std::chrono::milliseconds(0), slowWriter),
                  durable::FolderLock::Result::Locked);
        const std::string before = a.fileBytes();
        for (const Interleaving::Step& step : c.whileLocked) {
            Harness& h = copy(step.copy);
            switch (step.action) {
                case Interleaving::Step::Add:
                    h.dialogs.picks.push_back(step.paths);
                    h.press(h.ui().透明标签7);
                    break;
                case Interleaving::Step::Delete: h.rightClickRow(step.row); break;
                case Interleaving::Step::Play: h.clickRow(step.row); break;
            }
            h.seconds(1);  // a tick while the lock is still held
        }
        EXPECT_EQ(a.fileBytes(), before) << "written without the lock";
    }
    for (char which : c.landingOrder) copy(which).seconds(1);
    for (char which : c.landingOrder) copy(which).seconds(1);  // the first to land sees the others

    ExpectStoredExactly(a, c.rows);
    ExpectInStep(a, c.rows);
    ExpectInStep(b, c.rows);
    for (const Interleaving::Step& step : c.whileLocked) {
        if (step.action != Interleaving::Step::Play) continue;
        // The row it plays went from the list; playing goes on.
        EXPECT_EQ(copy(step.copy).app().CurrentFile, "p\\2.mp3");
        EXPECT_EQ(copy(step.copy).player().playState(), PlayState::Playing);
    }
}

using Step = Interleaving::Step;
INSTANTIATE_TEST_SUITE_P(
    Cases, SlowWriter,
    ::testing::Values(
        Interleaving{"AddAdd",
                     {{'a', Step::Add, {"x\\X.mp3"}}, {'b', Step::Add, {"y\\Y.mp3", "y\\Z.mp3"}}},
                     "ba",
                     {"p\\1.mp3", "p\\2.mp3", "p\\3.mp3", "p\\4.mp3", "y\\Y.mp3", "y\\Z.mp3", "x\\X.mp3"}},
        Interleaving{"AddDelete",
                     {{'a', Step::Add, {"x\\X.mp3"}}, {'b', Step::Delete, {}, 0}},
                     "ab",
                     {"p\\2.mp3", "p\\3.mp3", "p\\4.mp3", "x\\X.mp3"}},
        Interleaving{"DeleteAdd",
                     {{'a', Step::Delete, {}, 3}, {'b', Step::Add, {"y\\Y.mp3"}}},
                     "ba",
                     {"p\\1.mp3", "p\\2.mp3", "p\\3.mp3", "y\\Y.mp3"}},
        Interleaving{"DeleteDeleteTheSameRow",
                     {{'a', Step::Delete, {}, 1}, {'b', Step::Delete, {}, 1}},
                     "ab",
                     {"p\\1.mp3", "p\\3.mp3", "p\\4.mp3"}},
        Interleaving{"DeleteDeleteOtherRows",
                     {{'a', Step::Delete, {}, 0}, {'b', Step::Delete, {}, 3}, {'a', Step::Delete, {}, 0}},
                     "ba",
                     {"p\\3.mp3"}},
        Interleaving{"TheOtherCopyDeletesThePlayingRow",
                     {{'a', Step::Play, {}, 1}, {'b', Step::Delete, {}, 1}},
                     "ba",
                     {"p\\1.mp3", "p\\3.mp3", "p\\4.mp3"}},
        Interleaving{"SeveralChangesOfEach",
                     {{'a', Step::Add, {"x\\X.mp3", "x\\Y.mp3"}},
                      {'b', Step::Delete, {}, 2},
                      {'a', Step::Delete, {}, 0},
                      {'b', Step::Add, {"z\\Z.mp3"}}},
                     "ab",
                     {"p\\2.mp3", "p\\4.mp3", "x\\X.mp3", "x\\Y.mp3", "z\\Z.mp3"}}),
    [](const auto& info) { return info.param.name; });

TEST(PlaylistRestart, RestoresTheRowsInOrder) {
    Harness h;
    h.storeSettings({"[配置]", "透明度=240"});
    h.start();
    h.dialogs.picks.push_back({"x\\c.mp3", "x\\a.mp3", "x\\b.mp3"});
    h.press(h.ui().透明标签7);

    Harness again;
    again.storeSettings({});
    // Removed first: libstdc++'s copy_file cannot overwrite on Windows.
    std::filesystem::remove(again.platform->settings.file);
    std::filesystem::copy_file(h.platform->settings.file, again.platform->settings.file);
    again.start();
    ExpectInStep(again, {"x\\c.mp3", "x\\a.mp3", "x\\b.mp3"});
}

struct StoredList {
    std::string name;
    std::vector<std::string> lines;
    std::vector<Text> rows;
    std::string cici;  // as stored after the start
    friend void PrintTo(const StoredList& c, std::ostream* os) { *os << c.name; }
};

class DamagedList : public ::testing::TestWithParam<StoredList> {};

TEST_P(DamagedList, LoadsWithRowsAndKeysInStep) {
    const StoredList& c = GetParam();
    Harness h;
    h.storeSettings(c.lines);
    h.start();
    EXPECT_EQ(h.app().PlaylistPaths, c.rows);
    EXPECT_EQ(h.ui().超级列表框1.rowCount(), int(c.rows.size()));
    EXPECT_EQ(h.stored("配置", "cici"), c.cici);

    // The next add lands right after the rows and is read back at a restart.
    h.dialogs.picks.push_back({"new\\n.mp3"});
    h.press(h.ui().透明标签7);
    auto rows = c.rows;
    rows.push_back("new\\n.mp3");
    ExpectInStep(h, rows);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedList,
    ::testing::Values(
        // A first run that never used the add button has no "cici".
        StoredList{"NoNextKeyEmpty", {"[配置]", "透明度=240"}, {}, ""},
        StoredList{"NoNextKeyWithRows", {"[配置]", "[列表]", "1=p\\1.mp3", "2=p\\2.mp3"}, {"p\\1.mp3", "p\\2.mp3"}, ""},
        StoredList{"ZeroNextKey", {"[配置]", "cici=0", "[列表]", "1=p\\1.mp3"}, {"p\\1.mp3"}, "2"},
        // A key missing in the middle still gives its (empty) row.
        StoredList{"GapInTheMiddle", {"[配置]", "cici=4", "[列表]", "1=p\\1.mp3", "3=p\\3.mp3"},
                   {"p\\1.mp3", "", "p\\3.mp3"}, "4"},
        // A hand-edited "cici" far past the stored keys.
        StoredList{"HugeNextKey", {"[配置]", "cici=2000000000", "[列表]", "1=p\\1.mp3", "2=p\\2.mp3"},
                   {"p\\1.mp3", "p\\2.mp3"}, "3"}),
    [](const auto& info) { return info.param.name; });

struct NameCase {
    std::string path;
    char separator;
    std::string name;
    friend void PrintTo(const NameCase& c, std::ostream* os) { *os << "path of " << c.path.size() << " bytes"; }
};

class DisplayNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(DisplayNames, CutAtTheLastRealSeparator) {
    EXPECT_EQ(DisplayName(GetParam().path, GetParam().separator), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayNames,
    ::testing::Values(NameCase{"E:\\音乐\\一.mp3", '\\', "一.mp3"}, NameCase{"song.mp3", '\\', "song.mp3"},
                      NameCase{"E:\\music\\", '\\', ""}, NameCase{"/home/u/音乐/歌.mp3", '/', "歌.mp3"},
                      NameCase{"/home/u/a\\b.mp3", '/', "a\\b.mp3"}, NameCase{"", '/', ""},
                      // 表 is B1 ED, 兄 is D0 D6; 圹 (DB 5C) has the backslash byte second.
                      NameCase{"C:\\x\\\xDB\x5C.mp3", '\\', "\xDB\x5C.mp3"},
                      NameCase{"C:\\\xDB\x5C\\\xDB\x5C\xDB\x5C", '\\', "\xDB\x5C\xDB\x5C"},
                      // A lead byte at the very end is no character of its own.
                      NameCase{"a\\b\xDB", '\\', "b\xDB"}));

}  // namespace
}  // namespace yy::sim

namespace yy::sim {
namespace {

TEST(FileTypes, TheAddDialogsPatternsMatchWithoutRegardToCase) {
    const struct {
        const char* path;
        bool kept;
    } cases[] = {
        {"E:\\a.mp3", true},   {"E:\\a.MP3", true},    {"E:\\b.Wav", true},      {"E:\\歌.wma", true},
        {"E:\\c.aAc", true},   {"E:\\a.mp4", false},   {"E:\\notes.txt", false}, {"E:\\mp3", false},
        {".mp3", false},       {"E:\\a.mp3.txt", false}, {"E:\\a.flac", false},  {"E:\\amp3", false},
    };
    for (const auto& c : cases) EXPECT_EQ(MatchesFileTypes(c.path, "*.mp3;*.wav;*.wma;*.aac"), c.kept) << c.path;
}

}  // namespace
}  // namespace yy::sim
