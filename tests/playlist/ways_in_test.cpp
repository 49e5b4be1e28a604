// Files from outside on the simulated platform: what a start's arguments
// name (a table, for Windows and for Linux paths), and how the files there
// join the list: as the eject button's dialog adds them, byte for byte.
#include <gtest/gtest.h>

#include "playlist/playlist.h"
#include "playlist/ways_in.h"
#include "tests/sim/sim_harness.h"

namespace yy::sim {
namespace {

struct Case {
    Text argument;
    Text path;  // empty: names nothing
};

std::vector<Text> Named(const Text& folder, const std::vector<Case>& cases, char separator) {
    OpenRequest request{folder, {}};
    for (const Case& c : cases) request.arguments.push_back(c.argument);
    return PathsFromArguments(request, separator);
}

std::vector<Text> Expected(const std::vector<Case>& cases) {
    std::vector<Text> paths;
    for (const Case& c : cases)
        if (!c.path.empty()) paths.push_back(c.path);
    return paths;
}

TEST(Arguments, WindowsPathsAndAddresses) {
    const std::vector<Case> cases{
        {"a.mp3", "C:\\用户\\音乐\\a.mp3"},
        {"..\\b.WAV", "C:\\用户\\b.WAV"},
        {"./子/c.aac", "C:\\用户\\音乐\\子\\c.aac"},
        {"D:\\x\\.\\\\y\\..\\z.mp3", "D:\\x\\z.mp3"},
        {"\\根.mp3", "C:\\根.mp3"},
        {"d:rel.mp3", "d:\\rel.mp3"},
        {"c:rel.mp3", "C:\\用户\\音乐\\rel.mp3"},
        {"\\\\server\\share\\..\\..\\a.mp3", "\\\\server\\share\\a.mp3"},
        // A backslash as the second byte of a character is not a separator.
        {"乗\\..\\俓.mp3", "C:\\用户\\音乐\\俓.mp3"},
        {"..\\..\\..\\..\\top.mp3", "C:\\top.mp3"},
        // Percent escapes are UTF-8: 音乐\一.mp3.
        {"file:///C:/%E9%9F%B3%E4%B9%90/%E4%B8%80.mp3", "C:\\音乐\\一.mp3"},
        {"FILE://localhost/C:/a%20b.mp3?x=1#end", "C:\\a b.mp3"},
        {"file:///c|/old.mp3", "c:\\old.mp3"},
        {"file://server/share/%E4%B8%80.wma", "\\\\server\\share\\一.wma"},
        {"file:///C:/bad%2", ""},
        {"file:///C:/bad%zz.mp3", ""},
        {"file:///C:/a%0Ab.mp3", ""},
        {"file:relative.mp3", ""},
        {"http://example.com/a.mp3", ""},
        {"a\nb.mp3", ""},
        {"a\rb.mp3", ""},
        {"", ""},
    };
    EXPECT_EQ(Named("C:\\用户\\音乐", cases, '\\'), Expected(cases));
    // Without a working folder, a relative path names nothing.
    EXPECT_EQ(Named("", {{"a.mp3", ""}, {"\\b.mp3", ""}, {"E:\\c.mp3", "E:\\c.mp3"}}, '\\'),
              std::vector<Text>{"E:\\c.mp3"});
}

TEST(Arguments, LinuxPathsAndAddresses) {
    const std::vector<Case> cases{
        {"a.mp3", "/home/u/音乐/a.mp3"},
        {"../b.wav", "/home/u/b.wav"},
        {"/abs/./x//../y.mp3", "/abs/y.mp3"},
        {"a\\b.mp3", "/home/u/音乐/a\\b.mp3"},  // a backslash is part of the name
        {"file:///home/u/%E9%9F%B3%E4%B9%90/a.mp3", "/home/u/音乐/a.mp3"},
        {"file://LOCALHOST/tmp/a.mp3", "/tmp/a.mp3"},
        {"file:/tmp/one-slash.mp3", "/tmp/one-slash.mp3"},
        {"file://other-machine/tmp/a.mp3", ""},
        {"file:///C:/a.mp3", "/C:/a.mp3"},
        {"file:///tmp/%00.mp3", ""},
        {"smb://server/a.mp3", ""},
        {"name\nwith a line break.mp3", ""},
    };
    EXPECT_EQ(Named("/home/u/音乐", cases, '/'), Expected(cases));
}

// The files the user names, on a scripted disk:
//   E:\音乐\ B.WAV  a.Mp3  cover.jpg  子\(三.aac  x.flac  回\ -> E:\音乐)
//   E:\other.wma  E:\locked.mp3 (unreadable)  E:\device.mp3 (not a file)
//   E:\乗\一.mp3 (a name whose GBK bytes hold a backslash)
void Disk(SimFiles& files) {
    for (const char* f : {"E:\\音乐\\B.WAV", "E:\\音乐\\a.Mp3", "E:\\音乐\\cover.jpg", "E:\\音乐\\子\\三.aac",
                          "E:\\音乐\\子\\x.flac", "E:\\other.wma", "E:\\乗\\一.mp3"})
        files.addFile(f);
    files.addLink("E:\\音乐\\子\\回", "E:\\音乐");
    files.addFile("E:\\locked.mp3", /*readable=*/false);
    files.addOther("E:\\device.mp3");
}

TEST(Arguments, FilesJoinTheListAsTheDialogAddsThemAndTheFirstPlays) {
    Harness byDialog, byArguments;
    Disk(byArguments.files);
    for (Harness* h : {&byDialog, &byArguments}) {
        h->storeSettings({"[配置]", "透明度=240", "cici=2", "[列表]", "1=E:\\old.wma"});
        h->media.add("E:\\音乐\\a.Mp3", 60000);
    }
    const std::vector<Text> added{"E:\\音乐\\a.Mp3",    "E:\\音乐\\B.WAV", "E:\\音乐\\子\\三.aac",
                                  "E:\\other.wma",      "E:\\other.wma",   "E:\\乗\\一.mp3"};
    byDialog.start();
    byDialog.dialogs.picks.push_back(added);
    byDialog.press(byDialog.ui().透明标签7);

    SimSession session;
    byArguments.startIn(session, {"E:\\", {"音乐", "missing.mp3", "locked.mp3", "device.mp3", "音乐\\cover.jpg",
                                          "other.wma", "file:///E:/other.wma", "E:\\乗"}});
    byArguments.start();

    std::vector<Text> all{"E:\\old.wma"};
    all.insert(all.end(), added.begin(), added.end());
    EXPECT_EQ(byArguments.app().PlaylistPaths, all);
    EXPECT_EQ(byArguments.ui().超级列表框1.rows(), byDialog.ui().超级列表框1.rows());
    EXPECT_EQ(byArguments.fileBytes(), byDialog.fileBytes());

    // The first added plays, as a click on its row would play it.
    EXPECT_EQ(byArguments.ui().超级列表框1.selection(), 1);
    EXPECT_EQ(byArguments.player().openPath(), "E:\\音乐\\a.Mp3");
    EXPECT_EQ(byArguments.player().playState(), PlayState::Playing);
    EXPECT_EQ(byArguments.app().CurrentFile, "E:\\音乐\\a.Mp3");
    EXPECT_TRUE(byArguments.dialogs.fileDialogs.empty());
    EXPECT_TRUE(byArguments.dialogs.boxes.empty());
}

TEST(Arguments, NothingUsableChangesNothing) {
    Harness plain, h;
    Disk(h.files);
    SimSession session;
    h.startIn(session, {"E:\\", {"missing.mp3", "locked.mp3", "音乐\\cover.jpg", "音乐\\子\\x.flac", "a\nb.mp3"}});
    for (Harness* copy : {&plain, &h}) {
        copy->storeSettings({"[配置]", "透明度=240", "cici=2", "[列表]", "1=E:\\old.wma"});
        copy->start();
    }
    EXPECT_EQ(h.fileBytes(), plain.fileBytes());
    EXPECT_EQ(h.ui().超级列表框1.rowCount(), 1);
    EXPECT_EQ(h.ui().超级列表框1.selection(), -1);
    EXPECT_TRUE(h.player().calls.empty());
}

TEST(Drops, AppendExactlyAsTheAddDialogDoes) {
    const std::vector<Text> picked{"E:\\音乐\\a.Mp3", "E:\\音乐\\B.WAV", "E:\\音乐\\子\\三.aac", "E:\\other.wma"};
    Harness byDialog, byDrop;
    Disk(byDrop.files);
    for (Harness* h : {&byDialog, &byDrop}) {
        h->storeSettings({"[配置]", "透明度=240", "cici=2", "[列表]", "1=E:\\old.wma"});
        h->start();
    }
    byDialog.dialogs.picks.push_back(picked);
    byDialog.press(byDialog.ui().透明标签7);
    byDrop.ui().超级列表框1.userDropFiles({"E:\\音乐", "E:\\other.wma"});
    byDrop.windows.settle();

    EXPECT_EQ(byDrop.ui().超级列表框1.rows(), byDialog.ui().超级列表框1.rows());
    EXPECT_EQ(byDrop.fileBytes(), byDialog.fileBytes());
    EXPECT_TRUE(byDrop.dialogs.fileDialogs.empty()) << "a drop opens no dialog";
    EXPECT_TRUE(byDrop.player().calls.empty()) << "a drop plays nothing";

    // Nothing usable: nothing changes, quietly.
    const std::string before = byDrop.fileBytes();
    byDrop.ui().超级列表框1.userDropFiles({"E:\\音乐\\cover.jpg", "E:\\b", "E:\\locked.mp3"});
    EXPECT_EQ(byDrop.fileBytes(), before);
    EXPECT_EQ(byDrop.ui().超级列表框1.rowCount(), 5);
    EXPECT_TRUE(byDrop.dialogs.boxes.empty());
}

}  // namespace
}  // namespace yy::sim
