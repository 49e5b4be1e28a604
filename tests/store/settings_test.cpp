/*
 * Checks SettingsFile, the store behind settings.ylz, from the outside. It covers how values and
 * numbers are read, where writes and deletions land byte for byte, and how batches and queued
 * changes land. It also covers how several copies of one file merge under the folder lock, and how
 * the store behaves among links, leftovers, read-only files and folders it cannot list. Each
 * fixture test gets a fresh temporary folder, files are prepared with WriteBytes, and results are
 * compared as exact bytes with ReadBytes. A last test bounds the heap an IniDocument holds after
 * parsing about 1 MB of hostile input.
 */
#include "store/settings.h"

#include <gtest/gtest.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <functional>

#include "store/durable_file.h"
#include "store/ini_document.h"
#include "platform/numbers.h"
#include "tests/support/heap_count.h"
#include "tests/support/temp_folder.h"

namespace yy {
namespace {

using namespace std::string_literals;
namespace fs = std::filesystem;
using yy::test::ReadBytes;
using yy::test::TempFolder;
using yy::test::WriteBytes;

// Members are initialized in declaration order, so `folder` exists before `file` is built from its
// path. The folder and everything in it go away with the fixture after each test.
class SettingsTest : public ::testing::Test {
protected:
    TempFolder folder;
    fs::path file = folder.path() / "settings.ylz";

    // The inode identifies the file on disk: if it is unchanged after a call, the file was left in
    // place rather than replaced by a new one.
    std::uint64_t inodeOf(const fs::path& p) { return yy::durable::StampOf(p).inode; }
};

TEST_F(SettingsTest, ReadsValuesByTheProfileRules) {
    struct Case {
        const char* line;
        const char* text;
        std::int32_t number;
    };
    // Each line is read as key k under [配置]. Spaces and tabs around the name and the value go, one
    // pair of matching quotes around the whole value is removed, and only the first '=' splits
    // name from value. The number follows TextToNumber, so "-1e300" clamps to INT_MIN.
    const Case cases[] = {
        {"k=", "", 0},
        {"k=  240  ", "240", 240},
        {"k=\t240\t", "240", 240},
        {"k=3.9", "3.9", 3},
        {"k=-3.9", "-3.9", -3},
        {"k=-5", "-5", -5},
        {"k=２４０", "２４０", 240},
        {"k=240abc", "240abc", 240},
        {"k=abc", "abc", 0},
        {"k=\" 12 \"", " 12 ", 12},   // one pair of quotes goes, the inside stays
        {"k=' 7'", " 7", 7},
        {"k=\"\"", "", 0},
        {"k=\"open", "\"open", 0},
        {"k=\"a\" \"b\"", "a\" \"b", 0},
        {"k=a=b", "a=b", 0},
        {"K=5", "5", 5},              // names ignore ASCII case
        {"  k  =  7 ", "7", 7},
        {"k=99999999999", "99999999999", INT_MAX},
        {"k=-1e300", "-1e300", INT_MIN},
        {"k=nan", "nan", 0},
    };
    // Each case rewrites the file and opens a new SettingsFile, so every read sees only that one
    // line.
    for (const auto& c : cases) {
        WriteBytes(file, "[配置]\r\n"s + c.line + "\r\n");
        SettingsFile settings(file);
        EXPECT_EQ(settings.ReadSetting("配置", "k"), c.text) << c.line;
        EXPECT_EQ(settings.ReadSettingNumber("配置", "k"), c.number) << c.line;
    }
}

TEST_F(SettingsTest, MissingThingsReadEmptyAndZero) {
    // With no file on disk, reads give empty text and zero, and reading creates nothing.
    SettingsFile settings(file);
    EXPECT_EQ(settings.ReadSetting("配置", "cici"), "");
    EXPECT_EQ(settings.ReadSettingNumber("配置", "cici"), 0);
    EXPECT_FALSE(fs::exists(file));

    // The file appears after this SettingsFile was made, yet the same object reads it at once:
    // reads take the file as it is now, not as it was at construction.
    WriteBytes(file, "[配置]\r\ncici=3\r\n");
    EXPECT_EQ(settings.ReadSettingNumber("配置", "cici"), 3);
    EXPECT_EQ(settings.ReadSetting("配置", "音量"), "");
    EXPECT_EQ(settings.ReadSetting("列表", "cici"), "");
    // An empty section or key name matches nothing and reads empty.
    EXPECT_EQ(settings.ReadSetting("", "cici"), "");
    EXPECT_EQ(settings.ReadSetting("配置", ""), "");
}

TEST_F(SettingsTest, LastNumberedKeyCountsOnlyPlainNumbersOfItsSection) {
    // Only keys of plain decimal digits count. "1" and "3" do, even with an empty value. "07" with
    // its leading zero does not, nor do "-9", "abc", "12x" or "99999999999", which is beyond the
    // 32-bit range. "50" lies in another section, so the answer is 3.
    WriteBytes(file,
               "[列表]\r\n1=a\r\n3=\r\n07=x\r\n-9=x\r\nabc=x\r\n12x=x\r\n99999999999=x\r\n"
               "[配置]\r\n50=x\r\n");
    SettingsFile settings(file);
    EXPECT_EQ(settings.LastNumberedKey("列表"), 3);
    EXPECT_EQ(settings.LastNumberedKey("其他"), 0);
    {
        // Inside the batch the pending "4" already counts. Deleting "4" and "3" before the close
        // leaves "1" as the highest once the batch lands.
        SettingsFile::Batch batch(settings);
        settings.WriteSetting("列表", "4", "d");
        EXPECT_EQ(settings.LastNumberedKey("列表"), 4);
        settings.DeleteSetting("列表", "4");
        settings.DeleteSetting("列表", "3");
    }
    EXPECT_EQ(settings.LastNumberedKey("列表"), 1);
    // A file that does not exist has no numbered keys.
    SettingsFile none(folder.path() / "none.ylz");
    EXPECT_EQ(none.LastNumberedKey("列表"), 0);
}

TEST_F(SettingsTest, NumbersAreWrittenAsPlainDigits) {
    SettingsFile settings(file);
    // Numbers are written as bare decimal digits. Each write outside a batch lands at once, so the
    // three lines follow the order of the calls.
    settings.WriteSetting("配置", "背景颜色", static_cast<long long>(rgb(255, 206, 255)));
    settings.WriteSetting("配置", "cici", 12);
    settings.WriteSetting("配置", "音量", -5);
    EXPECT_EQ(ReadBytes(file), "[配置]\r\n背景颜色=16764671\r\ncici=12\r\n音量=-5\r\n");
}

// The file after a first run, two added files and one change of play mode.
const char* const kExampleFile =
    "[配置]\r\n"
    "透明度=240\r\n"
    "背景颜色=16764671\r\n"
    "文本颜色=12632256\r\n"
    "标签颜色=16711824\r\n"
    "cici=3\r\n"
    "播放模式=1\r\n"
    "[列表]\r\n"
    "1=E:\\音乐\\一.mp3\r\n"
    "2=E:\\音乐\\二.wma\r\n";

// The 列表 keys come between the 配置 writes, yet cici and 播放模式 still go under [配置], before [列表]. A
// new key ends its own section, not the file, and that is what makes the bytes match kExampleFile.
void writeExampleInOrderOfUse(SettingsFile& settings) {
    settings.WriteSetting("配置", "透明度", 240);
    settings.WriteSetting("配置", "背景颜色", 16764671);
    settings.WriteSetting("配置", "文本颜色", 12632256);
    settings.WriteSetting("配置", "标签颜色", 16711824);
    settings.WriteSetting("列表", "1", "E:\\音乐\\一.mp3");
    settings.WriteSetting("列表", "2", "E:\\音乐\\二.wma");
    settings.WriteSetting("配置", "cici", 3);
    settings.WriteSetting("配置", "播放模式", 1);
}

TEST_F(SettingsTest, ExampleFileComesOutByteForByteAndReadsBack) {
    {
        // The inner scope closes this SettingsFile before the bytes are read.
        SettingsFile settings(file);
        writeExampleInOrderOfUse(settings);
    }
    EXPECT_EQ(ReadBytes(file), kExampleFile);

    SettingsFile again(file);
    EXPECT_EQ(again.ReadSettingNumber("配置", "透明度"), 240);
    EXPECT_EQ(again.ReadSettingNumber("配置", "背景颜色"), 16764671);
    EXPECT_EQ(again.ReadSettingNumber("配置", "文本颜色"), 12632256);
    EXPECT_EQ(again.ReadSettingNumber("配置", "标签颜色"), 16711824);
    EXPECT_EQ(again.ReadSettingNumber("配置", "cici"), 3);
    EXPECT_EQ(again.ReadSettingNumber("配置", "播放模式"), 1);
    EXPECT_EQ(again.ReadSetting("列表", "1"), "E:\\音乐\\一.mp3");
    EXPECT_EQ(again.ReadSetting("列表", "2"), "E:\\音乐\\二.wma");

    // Writing every key again, in the same order, changes nothing.
    writeExampleInOrderOfUse(again);
    // Writing values equal to those stored leaves the bytes exactly as they were.
    EXPECT_EQ(ReadBytes(file), kExampleFile);
}

TEST_F(SettingsTest, WriteReplacesInPlaceNewKeyEndsItsSectionNewSectionEndsTheFile) {
    // Traced: x is replaced on its own line. "A" matches [a] whatever the case, so new=4 follows
    // y=2 and comes before the blank line. Section c does not exist and goes at the end. "Z" finds
    // z, and the line keeps the file's spelling of the name.
    WriteBytes(file, "[a]\r\nx=1\r\ny=2\r\n\r\n[b]\r\nz=3\r\n");
    SettingsFile settings(file);
    settings.WriteSetting("a", "x", "9");
    settings.WriteSetting("A", "new", "4");
    settings.WriteSetting("c", "k", "v");
    settings.WriteSetting("b", "Z", "5");
    EXPECT_EQ(ReadBytes(file), "[a]\r\nx=9\r\ny=2\r\nnew=4\r\n\r\n[b]\r\nz=5\r\n[c]\r\nk=v\r\n");
}

TEST_F(SettingsTest, DeleteRemovesTheLineAndMissingThingsAreNoError) {
    WriteBytes(file, "[a]\r\nx=1\r\ny=2\r\n");
    // Deleting a key or section that is not there writes nothing, as the unchanged inode shows.
    // The names in the real deletion that follows differ from the file's only in ASCII case.
    auto inode = inodeOf(file);
    SettingsFile settings(file);
    settings.DeleteSetting("a", "nothing");
    settings.DeleteSetting("nowhere", "x");
    EXPECT_EQ(ReadBytes(file), "[a]\r\nx=1\r\ny=2\r\n");
    EXPECT_EQ(inodeOf(file), inode) << "an unchanged file is not rewritten";

    settings.DeleteSetting("A", "X");
    EXPECT_EQ(ReadBytes(file), "[a]\r\ny=2\r\n");
    EXPECT_EQ(settings.ReadSetting("a", "x"), "");

    // Deleting from a file that does not exist does not create it.
    SettingsFile none(folder.path() / "none.ylz");
    none.DeleteSetting("a", "x");
    EXPECT_FALSE(fs::exists(folder.path() / "none.ylz"));
}

TEST_F(SettingsTest, WriteIntoMissingFolderFailsSilentlyAndLeavesNothing) {
    // The folder is missing, so every write fails without any error. Nothing is created, and a
    // failed write is not kept in memory either: the later reads come back empty.
    fs::path missing = folder.path() / "gone" / "settings.ylz";
    SettingsFile settings(missing);
    settings.WriteSetting("配置", "透明度", 240);
    {
        SettingsFile::Batch batch(settings);
        settings.WriteSetting("列表", "1", "a.mp3");
        // Inside the batch the pending value can be read; it is dropped when the close cannot
        // write it.
        EXPECT_EQ(settings.ReadSetting("列表", "1"), "a.mp3");
    }
    settings.DeleteSetting("列表", "1");
    EXPECT_FALSE(fs::exists(folder.path() / "gone"));
    EXPECT_EQ(settings.ReadSetting("配置", "透明度"), "");
    EXPECT_EQ(settings.ReadSetting("列表", "1"), "");
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

TEST_F(SettingsTest, GbkNamesAndValues) {
    // 運 is DF 5C: its second byte is the backslash byte. 乚 is 81 5D, ending
    // in "]"; 丄 (81 41) and 乤 (81 61) differ only in a second byte that
    // looks like an ASCII letter.
    const Text path = "E:\\運\\運.mp3";
    SettingsFile settings(file);
    settings.WriteSetting("列表", "運", path);
    settings.WriteSetting("乚", "1", "one");
    settings.WriteSetting("配置", "丄", "upper");
    settings.WriteSetting("配置", "乤", "lower");
    settings.WriteSetting("配置", "CICI", 4);

    // A second SettingsFile sees only what reached the disk. The byte comparison then shows
    // sections in the order they were first written.
    SettingsFile again(file);
    EXPECT_EQ(again.ReadSetting("列表", "運"), path);
    EXPECT_EQ(again.ReadSetting("乚", "1"), "one");
    EXPECT_EQ(again.ReadSetting("配置", "丄"), "upper");
    EXPECT_EQ(again.ReadSetting("配置", "乤"), "lower");
    EXPECT_EQ(again.ReadSettingNumber("配置", "cici"), 4);
    EXPECT_EQ(ReadBytes(file),
              "[列表]\r\n運=" + path + "\r\n[乚]\r\n1=one\r\n[配置]\r\n丄=upper\r\n乤=lower\r\nCICI=4\r\n");
}

TEST_F(SettingsTest, LongValuesAreCutAt10239BytesWithoutSplittingACharacter) {
    struct Case {
        std::string value;
        std::size_t readLength;
    };
    // A read gives at most 10239 bytes, and a double-byte character that would cross that limit is
    // left out whole. Traced: 10237 letters plus 中 end at byte 10239 and are kept, but 10238
    // letters plus 中 would end at 10240, so the read stops at 10238.
    const Case cases[] = {
        {std::string(10239, 'a'), 10239},
        {std::string(10240, 'a'), 10239},
        {std::string(20000, 'a'), 10239},
        {std::string(10237, 'a') + "中", 10239},
        {std::string(10238, 'a') + "中", 10238},  // 中 would end at byte 10,240
        {std::string(10238, 'a') + "中中", 10238},
    };
    // The same key is rewritten for every case; the file keeps the whole value, and only the read
    // is cut.
    SettingsFile settings(file);
    for (const auto& c : cases) {
        settings.WriteSetting("列表", "1", c.value);
        Text read = settings.ReadSetting("列表", "1");
        EXPECT_EQ(read.size(), c.readLength) << c.value.size();
        EXPECT_EQ(read, c.value.substr(0, c.readLength));
    }
    // The file itself keeps the whole value.
    EXPECT_NE(ReadBytes(file).find(std::string(10238, 'a') + "中中"), std::string::npos);
}

TEST_F(SettingsTest, BadInputIsReadCalmlyAndKeptOnRewrite) {
    // The s suffix on one piece makes the whole concatenated literal a std::string of its full
    // length. The NUL bytes inside are therefore kept rather than ending the text.
    const std::string original =
        "junk before any section\x01\x02\n"
        "x=orphan\r\n"
        "[配置]\n"
        "no equals sign\r\n"
        "\0\0\xff\xfe=\x80\r\n"s
        "=no name\r\n"
        "; comment=yes\r\n"
        "dup=first\r\n"
        "dup=second\n"
        "nul=ab\0cd\r\n"s
        "[broken\r\n"
        "lost=1\r\n"
        "[列表]\r\n"
        "1=a\r\r\n"
        "2=b";  // no line ending at the end
    WriteBytes(file, original);
    SettingsFile settings(file);
    // The first of two duplicate keys wins, and a key before any section belongs to none. A ';'
    // line is a comment. "lost" follows a header with no closing ']' and is not a key of 配置. A
    // value stops at a NUL byte, and a stray CR before the line ending is dropped.
    EXPECT_EQ(settings.ReadSetting("配置", "dup"), "first");
    EXPECT_EQ(settings.ReadSetting("配置", "x"), "");
    EXPECT_EQ(settings.ReadSetting("配置", "; comment"), "");
    EXPECT_EQ(settings.ReadSetting("配置", "lost"), "");
    EXPECT_EQ(settings.ReadSetting("配置", "nul"), "ab");
    EXPECT_EQ(settings.ReadSetting("列表", "1"), "a");
    EXPECT_EQ(settings.ReadSetting("列表", "2"), "b");

    // Replaces only the first occurrence of `from`, and every call relies on `from` being present.
    auto replaced = [](std::string s, const std::string& from, const std::string& to) {
        return s.replace(s.find(from), from.size(), to);
    };
    // A write replaces the first line of a duplicated key and touches nothing else.
    settings.WriteSetting("配置", "dup", "third");
    // Only the first dup line changes; the second and every other byte stay as they were.
    std::string expected = replaced(original, "dup=first", "dup=third");
    EXPECT_EQ(ReadBytes(file), expected);

    // A new key goes after the last key of its section; the unended last line
    // gets an ending when a line follows it.
    settings.WriteSetting("配置", "new", "1");
    // The new key goes straight after the nul line, the last key line of 配置, and before the
    // "[broken" line.
    expected = replaced(expected, "[broken", "new=1\r\n[broken");
    settings.WriteSetting("列表", "3", "c");
    // "2=b" had no line ending. It gets "\r\n" now that a line follows it, and the new line ends
    // with "\r\n" too.
    expected += "\r\n3=c\r\n";
    EXPECT_EQ(ReadBytes(file), expected);

    // A deletion removes every line of the key, so it does not come back.
    settings.DeleteSetting("配置", "dup");
    // Both lines of dup go, so a later read cannot fall back on the second one.
    expected = replaced(replaced(expected, "dup=third\r\n", ""), "dup=second\n", "");
    EXPECT_EQ(ReadBytes(file), expected);
    EXPECT_EQ(settings.ReadSetting("配置", "dup"), "");
}

TEST_F(SettingsTest, LfOnlyLinesKeepTheirEndings) {
    // Lines that end in LF alone keep that ending when rewritten, while a new line gets CR LF.
    WriteBytes(file, "[a]\nx=1\ny=2\n");
    SettingsFile settings(file);
    settings.WriteSetting("a", "x", "5");
    settings.WriteSetting("a", "z", "3");
    EXPECT_EQ(ReadBytes(file), "[a]\nx=5\ny=2\nz=3\r\n");
}

TEST_F(SettingsTest, NothingWrittenCanBreakTheFileApart) {
    SettingsFile settings(file);
    // Each CR and each LF in a value becomes a space. The text therefore stays one line under
    // [配置], and no section [列表] comes into being.
    settings.WriteSetting("配置", "a", "x\r\n[列表]\r\n1=evil");
    EXPECT_EQ(settings.ReadSetting("列表", "1"), "");
    EXPECT_EQ(settings.ReadSetting("配置", "a"), "x  [列表]  1=evil");
    EXPECT_EQ(ReadBytes(file), "[配置]\r\na=x  [列表]  1=evil\r\n");

    // Names that could not be read back as themselves are not written.
    const std::pair<const char*, const char*> unstorable[] = {
        {"配置", ""}, {"配置", "  "}, {"配置", "a=b"}, {"配置", "[k"}, {"配置", ";k"}, {"配置", "k\n"},
        {"", "k"},    {"a]b", "k"},   {"a\nb", "k"},    {"配置", "\xD6"},  // half a character
    };
    for (const auto& [section, key] : unstorable) settings.WriteSetting(section, key, "v");
    EXPECT_EQ(ReadBytes(file), "[配置]\r\na=x  [列表]  1=evil\r\n");
}

TEST_F(SettingsTest, HugeFileIsNeitherParsedNorReplaced) {
    // 200 << 20 is 200 MiB. A file this large is not parsed, so the read is empty, and a write
    // does not replace it: its size and its first bytes stay.
    const std::string head = "[配置]\r\na=1\r\n";
    WriteBytes(file, head);
    fs::resize_file(file, 200ull << 20);  // sparse: costs no disk
    SettingsFile settings(file);
    EXPECT_EQ(settings.ReadSetting("配置", "a"), "");
    settings.WriteSetting("配置", "a", "2");
    EXPECT_EQ(fs::file_size(file), 200ull << 20);
    std::ifstream in(file, std::ios::binary);
    std::string start(head.size(), '\0');
    in.read(start.data(), static_cast<std::streamsize>(start.size()));
    EXPECT_EQ(start, head);
}

TEST_F(SettingsTest, UnreadableFileIsNotReplaced) {
    // A folder at the file's path cannot be read as a file. The write must leave it a folder, and
    // nothing written can be read back.
    fs::create_directory(file);  // something that is not a readable file
    SettingsFile settings(file);
    EXPECT_EQ(settings.ReadSetting("配置", "a"), "");
    settings.WriteSetting("配置", "a", "1");
    EXPECT_TRUE(fs::is_directory(file));
    EXPECT_EQ(settings.ReadSetting("配置", "a"), "");
}

TEST_F(SettingsTest, SeesAChangeMadeInPlaceBySomeoneElse) {
    SettingsFile settings(file);
    settings.WriteSetting("配置", "a", "1");
    EXPECT_EQ(settings.ReadSetting("配置", "a"), "1");
    auto inode = inodeOf(file);
    auto time = fs::last_write_time(file);
    // The inode and the size stay the same; only the bytes and the modification time differ. The
    // copy still picks up the new value, so the check for a change cannot rest on inode and size
    // alone.
    WriteBytes(file, "[配置]\r\na=2\r\n");  // same file, same size
    fs::last_write_time(file, time + std::chrono::seconds(1));
    ASSERT_EQ(inodeOf(file), inode);
    EXPECT_EQ(settings.ReadSetting("配置", "a"), "2");
}

TEST_F(SettingsTest, BatchLandsWhenTheOutermostBatchCloses) {
    WriteBytes(file, "[配置]\r\ncici=3\r\n");
    SettingsFile settings(file);
    SettingsFile other(file);
    {
        SettingsFile::Batch outer(settings);
        settings.WriteSetting("列表", "1", "a.mp3");
        {
            SettingsFile::Batch inner(settings);
            settings.WriteSetting("列表", "2", "b.mp3");
            settings.DeleteSetting("配置", "cici");
        }
        // Neither the inner close nor the writes inside it touch the disk while the outer batch is
        // open, and the other copy still reads the old file.
        EXPECT_EQ(ReadBytes(file), "[配置]\r\ncici=3\r\n");
        EXPECT_EQ(other.ReadSetting("列表", "2"), "");
        // Reads inside the batch see its pending changes.
        EXPECT_EQ(settings.ReadSetting("列表", "1"), "a.mp3");
        EXPECT_EQ(settings.ReadSetting("列表", "2"), "b.mp3");
        EXPECT_EQ(settings.ReadSetting("配置", "cici"), "");
        // cici is deleted and then written again with its old value in the same batch, so after
        // the close it still stands under [配置].
        settings.WriteSetting("配置", "cici", 3);
    }
    EXPECT_EQ(ReadBytes(file), "[配置]\r\ncici=3\r\n[列表]\r\n1=a.mp3\r\n2=b.mp3\r\n");
    EXPECT_EQ(other.ReadSetting("列表", "2"), "b.mp3");
}

TEST_F(SettingsTest, BatchThatChangesNothingWritesNothing) {
    SettingsFile settings(file);
    {
        // Deleting a missing key on a missing file changes nothing, so no file is made.
        SettingsFile::Batch batch(settings);
        settings.DeleteSetting("列表", "1");
    }
    EXPECT_FALSE(fs::exists(file));
    {
        SettingsFile::Batch batch(settings);
        settings.WriteSetting("列表", "1", "a");
        settings.DeleteSetting("列表", "1");
    }
    // The write creates [列表] and the deletion removes only the key line, so the header remains.
    EXPECT_EQ(ReadBytes(file), "[列表]\r\n") << "the section created on the way stays, as the profile writer does";
}

TEST_F(SettingsTest, TwoCopiesKeepEachOthersKeysAndTheLastWriterWins) {
    // Outside batches each write works on the file as it is at that moment. Keys the other copy
    // wrote therefore survive, and for one key the later write wins.
    SettingsFile first(file), second(file);
    first.WriteSetting("配置", "x", "1");
    second.WriteSetting("配置", "y", "2");
    first.WriteSetting("配置", "z", "3");
    EXPECT_EQ(second.ReadSetting("配置", "z"), "3");
    EXPECT_EQ(first.ReadSetting("配置", "y"), "2");

    first.WriteSetting("配置", "shared", "first");
    second.WriteSetting("配置", "shared", "second");
    EXPECT_EQ(first.ReadSetting("配置", "shared"), "second");

    {
        // Traced at the close: first's changes land on top of the file second wrote in the
        // meantime. x is gone; y, z and w stay. shared holds "first again" because first lands
        // last, and 列表/1 reaches second too.
        SettingsFile::Batch batch(first);
        first.WriteSetting("配置", "shared", "first again");
        first.WriteSetting("列表", "1", "mine");
        first.DeleteSetting("配置", "x");
        second.WriteSetting("配置", "w", "4");
        second.WriteSetting("配置", "shared", "second again");
        // A batch reads the version of the file it opened on, with its own
        // pending changes on top; the other copy's writes show from the
        // next batch on, and the commit keeps them.
        EXPECT_EQ(first.ReadSetting("配置", "w"), "");
        EXPECT_EQ(first.ReadSetting("配置", "shared"), "first again");
        EXPECT_EQ(second.ReadSetting("列表", "1"), "");
        EXPECT_EQ(second.ReadSetting("配置", "x"), "1");
    }
    SettingsFile fresh(file);
    EXPECT_EQ(fresh.ReadSetting("配置", "x"), "");
    EXPECT_EQ(fresh.ReadSetting("配置", "y"), "2");
    EXPECT_EQ(fresh.ReadSetting("配置", "z"), "3");
    EXPECT_EQ(fresh.ReadSetting("配置", "w"), "4");
    EXPECT_EQ(fresh.ReadSetting("配置", "shared"), "first again");
    EXPECT_EQ(fresh.ReadSetting("列表", "1"), "mine");
    EXPECT_EQ(second.ReadSetting("列表", "1"), "mine");
}

TEST_F(SettingsTest, AnotherCopysWriteShowsAtTheNextBatchAndAtOnceOutsideBatches) {
    SettingsFile mine(file), other(file);
    other.WriteSetting("配置", "a", "1");
    {
        SettingsFile::Batch batch(mine);
        // The batch reads the file as it was when the batch began. other's write of 2 stays unseen
        // until the next batch, and so does its row 7 for LastNumberedKey.
        EXPECT_EQ(mine.ReadSetting("配置", "a"), "1");
        other.WriteSetting("配置", "a", "2");
        EXPECT_EQ(mine.ReadSetting("配置", "a"), "1");
    }
    {
        SettingsFile::Batch batch(mine);
        EXPECT_EQ(mine.ReadSetting("配置", "a"), "2");
        EXPECT_EQ(mine.LastNumberedKey("列表"), 0);
        other.WriteSetting("列表", "7", "x.mp3");
        EXPECT_EQ(mine.LastNumberedKey("列表"), 0);
    }
    EXPECT_EQ(mine.LastNumberedKey("列表"), 7);
    other.WriteSetting("配置", "a", "3");
    EXPECT_EQ(mine.ReadSetting("配置", "a"), "3");
}

// A change whose keys depend on what is stored, as the playlist makes them:
// one more row after the last stored one.
void AppendRow(SettingsFile& settings, const Text& value) {
    // Change takes a function of the file rather than fixed keys. The row number is therefore
    // worked out from LastNumberedKey wherever the change is applied.
    settings.Change([value](SettingsFile& file) {
        file.WriteSetting("列表", NumberToText(file.LastNumberedKey("列表") + 1), value);
    });
}

TEST_F(SettingsTest, AChangeLandsOnTheFileAsItIsWhenItLands) {
    SettingsFile mine(file), theirs(file);
    theirs.WriteSetting("列表", "1", "a");
    {
        SettingsFile::Batch batch(mine);
        // Traced: inside the batch the function runs on what mine reads and gives row 2. theirs
        // then writes row 2 on disk. When the batch lands, the row is worked out again on that
        // file, which holds 1 and 2, so mine's row becomes 3.
        AppendRow(mine, "mine");
        EXPECT_EQ(mine.ReadSetting("列表", "2"), "mine") << "at once on what this copy reads";
        theirs.WriteSetting("列表", "2", "theirs");  // meanwhile, by the other copy
    }
    EXPECT_EQ(ReadBytes(file), "[列表]\r\n1=a\r\n2=theirs\r\n3=mine\r\n");
    // One foreign version: the file theirs wrote during the batch.
    EXPECT_EQ(mine.ForeignVersions(), 1u) << "the version it merged with";
}

TEST_F(SettingsTest, ChangesWaitInMemoryWhileAnotherCopyHoldsTheLockAndLandWhenItComes) {
    SettingsFile mine(file), theirs(file);
    mine.WriteSetting("配置", "a", "1");
    // With a wait of zero, each landing gives up at once if the lock is held.
    mine.setLockWait(std::chrono::milliseconds(0));
    {
        // Holding the folder lock here stands in for another copy in the middle of a write.
        durable::FolderLock held;  // a slow writer's
        ASSERT_EQ(durable::FolderLock::acquire(folder.path(), std::chrono::milliseconds(0), held),
                  durable::FolderLock::Result::Locked);
        mine.WriteSetting("配置", "a", "2");
        AppendRow(mine, "mine");
        { SettingsFile::Batch tick(mine); }  // a retry while it is still held
        // Neither the batch close nor LandPending without a wait gets the lock. The file keeps
        // a=1, yet reads show the waiting values.
        mine.LandPending(std::chrono::milliseconds(0));
        EXPECT_EQ(ReadBytes(file), "[配置]\r\na=1\r\n");
        EXPECT_EQ(mine.ReadSetting("配置", "a"), "2") << "reads see what waits";
        EXPECT_EQ(mine.ReadSetting("列表", "1"), "mine");
    }
    // The slow writer's own change lands first; ours reads it as it shows.
    theirs.WriteSetting("列表", "1", "theirs");
    theirs.WriteSetting("配置", "a", "9");
    // With the lock free, theirs writes straight away. mine reads that file with its own waiting
    // changes laid over it: the appended row moves to 2, behind theirs, and a keeps the waiting 2
    // over theirs' 9.
    EXPECT_EQ(mine.ReadSetting("列表", "1"), "theirs");
    EXPECT_EQ(mine.ReadSetting("列表", "2"), "mine");
    EXPECT_EQ(mine.ReadSetting("配置", "a"), "2");
    { SettingsFile::Batch tick(mine); }  // the next batch lands what waited
    EXPECT_EQ(ReadBytes(file), "[配置]\r\na=2\r\n[列表]\r\n1=theirs\r\n2=mine\r\n");

    // And at the close, waiting for the lock.
    {
        durable::FolderLock held;
        ASSERT_EQ(durable::FolderLock::acquire(folder.path(), std::chrono::milliseconds(0), held),
                  durable::FolderLock::Result::Locked);
        AppendRow(mine, "last");
    }
    // The lock was released when `held` left its scope. This wait of up to five seconds finds it
    // free, and the queued row lands as 3.
    mine.LandPending(std::chrono::seconds(5));
    EXPECT_EQ(ReadBytes(file), "[配置]\r\na=2\r\n[列表]\r\n1=theirs\r\n2=mine\r\n3=last\r\n");
}

TEST_F(SettingsTest, ForeignVersionsCountWhatOthersWrote) {
    SettingsFile mine(file), theirs(file);
    EXPECT_EQ(mine.ForeignVersions(), 0u);
    mine.WriteSetting("配置", "a", "1");
    // A copy's own write is not a foreign version.
    EXPECT_EQ(mine.ForeignVersions(), 0u);
    theirs.WriteSetting("配置", "b", "2");
    EXPECT_EQ(mine.ForeignVersions(), 1u);
    EXPECT_EQ(mine.ForeignVersions(), 1u);
    // theirs read the file, with a=1, before writing, and its own write is not foreign to it.
    EXPECT_EQ(theirs.ForeignVersions(), 0u) << "it read the file before writing";
    theirs.WriteSetting("配置", "b", "3");
    fs::remove(file);
    fs::create_directory(file);
    // Only versions this copy gets to read are counted. The file with b=3 is replaced by a folder
    // before mine looks, so the count stays at 1, and the file with b=5 brings it to 2, not 3.
    EXPECT_EQ(mine.ForeignVersions(), 1u) << "a version that cannot be read is not counted";
    fs::remove(file);
    theirs.WriteSetting("配置", "b", "5");
    EXPECT_EQ(mine.ForeignVersions(), 2u);
}

// ---------------------------------------------------------------- odd and hostile file systems

// Names in the folder other than the settings file and the lock file.
std::vector<std::string> Litter(const fs::path& folder, const std::string& keep) {
    // Only the top level is listed, in whatever order the folder gives, so callers sort before
    // comparing lists.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        if (name != keep && name != ".settings.lock") names.push_back(name);
    }
    return names;
}

// Whatever stands beside the file under names like those of its temporary
// files: only a regular file of this user's, named exactly as a writer of
// this program names it, is a leftover; everything else stays, and no link
// is followed. The same in the folder of a linked file's target.
TEST_F(SettingsTest, OnlyOurOwnLeftoversGoAndOnlyBesideTheFileWeWrite) {
    // Files are made to belong to another user with chown, which needs privileges; each call is
    // asserted to succeed.
    const uid_t nobody = 65534;
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "linked settings file" : "plain settings file");
        TempFolder scratch;
        fs::path where = scratch.path() / "dotfiles";
        fs::create_directories(where);
        const fs::path settingsPath = scratch.path() / "settings.ylz";
        const std::string name = linked ? "target.ylz" : "settings.ylz";
        // The link target is relative and resolves against the link's own folder. The real file is
        // therefore dotfiles/target.ylz, and its temporaries are named after target.ylz there.
        if (linked) fs::create_symlink("dotfiles/target.ylz", settingsPath);
        else where = scratch.path();
        const fs::path victim = scratch.path() / "victim.txt";
        WriteBytes(victim, "precious");
        fs::permissions(victim, fs::perms::owner_read | fs::perms::owner_write);

        std::vector<std::string> kept;
        // Makes an entry named "." + file name + suffix beside the real file and records it as one
        // that must survive.
        auto plant = [&](const std::string& suffix, const std::function<void(const fs::path&)>& make) {
            make(where / ("." + name + suffix));
            kept.push_back("." + name + suffix);
        };
        auto file = [](const fs::path& p) { WriteBytes(p, "a stranger's"); };
        auto link = [&](const fs::path& p) { fs::create_symlink(victim, p); };
        // Only the ".Q9w8E7.new" shape planted further down is removed. Each of these differs from
        // it by five or seven middle characters, a '-', a missing middle, or an extra ending, so
        // each must stay.
        for (const char* suffix : {".new", ".keep.new", ".a1.new", ".12345.new", ".aB3xY.new", ".aB3xYzz.new",
                                   ".aB-xYz.new", ".aB3xYz.new.bak", ".bak"})
            plant(suffix, file);
        // These have the right shape, but a link, a folder and another user's file are not this
        // user's regular file. They stay, and the link is not followed.
        plant(".Lk9Lk9.new", link);
        plant(".Dir000.new", [](const fs::path& p) { fs::create_directory(p); });
        plant(".Nb0dy1.new", [&](const fs::path& p) {
            file(p);
            ASSERT_EQ(::chown(p.c_str(), nobody, nobody), 0);
        });
        // The right middle on the wrong base name.
        WriteBytes(where / "other.Q9w8E7.new", "o");
        kept.push_back("other.Q9w8E7.new");
        if (linked) {  // not the target's: its name is the link's
            // This name is the link's, not the target's, so in the target's folder it is not a
            // leftover of the file being written.
            WriteBytes(where / ".settings.ylz.Q9w8E7.new", "o");
            kept.push_back(".settings.ylz.Q9w8E7.new");
        }
        // The only entry expected to go: a regular file of this user's, named as a writer names
        // its temporary.
        WriteBytes(where / ("." + name + ".Q9w8E7.new"), "[配置]\r\na=half");  // a killed writer's

        {
            SettingsFile settings(settingsPath);
            EXPECT_EQ(settings.ReadSetting("配置", "a"), "");  // the start
            settings.WriteSetting("配置", "a", "1");
            settings.WriteSetting("配置", "a", "2");
        }  // the close
        // The victim keeps its bytes and its mode, so nothing wrote through the planted link or
        // changed permissions through it.
        EXPECT_EQ(ReadBytes(victim), "precious");
        EXPECT_EQ(fs::status(victim).permissions(), fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(fs::is_symlink(settingsPath), linked);
        EXPECT_EQ(ReadBytes(where / name), "[配置]\r\na=2\r\n");
        std::vector<std::string> litter = Litter(where, name);
        // In the plain case `where` is the scratch folder itself, which also holds victim.txt and
        // the empty dotfiles folder.
        if (!linked) std::erase(litter, "victim.txt");
        if (!linked) std::erase(litter, "dotfiles");
        std::sort(litter.begin(), litter.end());
        std::sort(kept.begin(), kept.end());
        EXPECT_EQ(litter, kept);
    }
}

TEST_F(SettingsTest, ALeftoverTemporaryIsRemovedAtTheNextStart) {
    WriteBytes(file, "[配置]\r\na=1\r\n");
    WriteBytes(folder.path() / ".settings.ylz.Q1w2E3.new", "[配置]\r\na=half");
    SettingsFile settings(file);
    // The leftover temporary is gone by the time the settings are first read.
    EXPECT_EQ(settings.ReadSetting("配置", "a"), "1");
    EXPECT_TRUE(Litter(folder.path(), "settings.ylz").empty());

    // Not while another copy holds the lock: the file may be its own.
    WriteBytes(folder.path() / ".settings.ylz.Q1w2E3.new", "[配置]\r\na=half");
    // While another copy holds the lock, the same name may belong to a live writer's temporary. It
    // stays, though the read still works.
    durable::FolderLock held;
    ASSERT_EQ(durable::FolderLock::acquire(folder.path(), std::chrono::milliseconds(0), held),
              durable::FolderLock::Result::Locked);
    SettingsFile other(file);
    EXPECT_EQ(other.ReadSetting("配置", "a"), "1");
    EXPECT_EQ(Litter(folder.path(), "settings.ylz"), std::vector<std::string>{".settings.ylz.Q1w2E3.new"});
}

TEST_F(SettingsTest, ALinkedSettingsFileStaysALinkAndItsTargetChanges) {
    fs::path dotfiles = folder.path() / "dotfiles";
    fs::path config = folder.path() / "config";
    fs::create_directories(dotfiles / "player");
    fs::create_directories(config);
    WriteBytes(dotfiles / "player" / "real.ylz", "[配置]\r\na=1\r\n");
    // A relative link to a link to the file.
    fs::create_symlink("dotfiles/player/real.ylz", folder.path() / "middle.ylz");
    fs::create_symlink("../middle.ylz", config / "settings.ylz");

    // The write goes through both links to real.ylz. Both links remain links, and neither folder
    // keeps a temporary.
    SettingsFile settings(config / "settings.ylz");
    EXPECT_EQ(settings.ReadSetting("配置", "a"), "1");
    settings.WriteSetting("配置", "a", "2");
    EXPECT_TRUE(fs::is_symlink(config / "settings.ylz"));
    EXPECT_TRUE(fs::is_symlink(folder.path() / "middle.ylz"));
    EXPECT_EQ(ReadBytes(dotfiles / "player" / "real.ylz"), "[配置]\r\na=2\r\n");
    EXPECT_TRUE(Litter(config, "settings.ylz").empty());
    EXPECT_TRUE(Litter(dotfiles / "player", "real.ylz").empty());
    SettingsFile again(config / "settings.ylz");
    EXPECT_EQ(again.ReadSetting("配置", "a"), "2");
}

TEST_F(SettingsTest, ADanglingLinkIsAMissingFileThatTheFirstWriteCreates) {
    fs::path dotfiles = folder.path() / "dotfiles";
    fs::create_directories(dotfiles);
    // A link to a file that does not exist yet counts as a missing file. Reads are empty, and the
    // first write creates the target while keeping the link.
    fs::create_symlink(dotfiles / "new.ylz", file);
    SettingsFile settings(file);
    EXPECT_EQ(settings.ReadSetting("配置", "透明度"), "");
    settings.WriteSetting("配置", "透明度", 240);
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(ReadBytes(dotfiles / "new.ylz"), "[配置]\r\n透明度=240\r\n");

    // A link into a folder that does not exist: nothing is created.
    fs::path nowhere = folder.path() / "nowhere.ylz";
    // The target's folder does not exist, so the write fails without creating it, and the link
    // stays as it was.
    fs::create_symlink(folder.path() / "gone" / "x.ylz", nowhere);
    SettingsFile lost(nowhere);
    lost.WriteSetting("配置", "a", "1");
    EXPECT_FALSE(fs::exists(folder.path() / "gone"));
    EXPECT_TRUE(fs::is_symlink(nowhere));
}

TEST_F(SettingsTest, AReadOnlyFileIsLeftUntouchedAndStillRead) {
    WriteBytes(file, "[配置]\r\na=1\r\n");
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    auto inode = inodeOf(file);
    SettingsFile settings(file);
    // With the file read-only, neither a plain write nor a batch replaces it. Bytes, inode and
    // mode stay and nothing is left beside it; since nothing landed, b reads empty while a still
    // reads 1.
    settings.WriteSetting("配置", "a", "2");
    {
        SettingsFile::Batch batch(settings);
        settings.WriteSetting("配置", "b", "3");
        settings.DeleteSetting("配置", "a");
    }
    EXPECT_EQ(ReadBytes(file), "[配置]\r\na=1\r\n");
    EXPECT_EQ(inodeOf(file), inode);
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(settings.ReadSetting("配置", "a"), "1");
    EXPECT_EQ(settings.ReadSetting("配置", "b"), "");
    EXPECT_TRUE(Litter(folder.path(), "settings.ylz").empty());
}

TEST_F(SettingsTest, ANewFileTakesTheUsersFileModeAndAChangedFileKeepsItsOwn) {
    // umask 027 clears group write and every bit for others, so the new file comes out owner
    // read-write and group read-only. The old umask is restored after the write.
    const mode_t before = ::umask(027);
    SettingsFile settings(file);
    settings.WriteSetting("配置", "a", "1");
    ::umask(before);
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    // A mode the user set on an existing file survives a rewrite, even one that lets others read.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    settings.WriteSetting("配置", "a", "2");
    EXPECT_EQ(ReadBytes(file), "[配置]\r\na=2\r\n");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
}

// Whatever stands at the lock file's name, two copies still exclude each
// other (through the folder's own lock), nothing is created or written
// through it, and a change still lands once the other copy lets go.
TEST_F(SettingsTest, TwoCopiesExcludeEachOtherWhateverStandsAtTheLockFilesName) {
    const uid_t nobody = 65534;
    const fs::path lockName = folder.path() / ".settings.lock";
    const fs::path victim = folder.path() / "victim.txt";
    const fs::path throughLink = folder.path() / "made-through-a-link";
    struct Case {
        const char* name;
        std::function<void()> make;
    };
    // The returned lambda takes perms by value, because it runs after othersFile has returned.
    // lockName and nobody are captured by reference and outlive it.
    auto othersFile = [&](fs::perms perms) {
        return [&, perms] {
            WriteBytes(lockName, "");
            fs::permissions(lockName, perms);
            ASSERT_EQ(::chown(lockName.c_str(), nobody, nobody), 0);
        };
    };
    const Case cases[] = {
        {"a link to a file", [&] { fs::create_symlink(victim, lockName); }},
        {"a dangling link", [&] { fs::create_symlink(throughLink, lockName); }},
        {"a folder", [&] { fs::create_directory(lockName); }},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(lockName.c_str(), 0600), 0); }},
        {"another user's file open to all", othersFile(fs::perms::all)},
        {"another user's private file", othersFile(fs::perms::owner_read | fs::perms::owner_write)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no lock entry, no settings file and a fresh victim.
        fs::remove_all(lockName);
        fs::remove(file);
        WriteBytes(victim, "precious");
        c.make();
        // symlink_status looks at the entry itself, not at what a link points to, so the later
        // checks compare the planted entry.
        const fs::file_status before = fs::symlink_status(lockName);

        durable::FolderLock first, second;
        ASSERT_EQ(durable::FolderLock::acquire(folder.path(), std::chrono::milliseconds(0), first),
                  durable::FolderLock::Result::Locked);
        // A second acquire, waiting 20 ms, is refused while the first is held, whatever entry
        // stands at the lock's name.
        EXPECT_EQ(durable::FolderLock::acquire(folder.path(), std::chrono::milliseconds(20), second),
                  durable::FolderLock::Result::Busy);
        SettingsFile settings(file);
        settings.setLockWait(std::chrono::milliseconds(0));
        // No wait is allowed and the lock is held, so this write stays in memory.
        settings.WriteSetting("配置", "a", "1");
        EXPECT_FALSE(fs::exists(file)) << "written while another copy held the lock";
        // Assigning an empty FolderLock releases the held one; after that, LandPending lands the
        // waiting write.
        first = durable::FolderLock();
        settings.LandPending(std::chrono::milliseconds(0));
        EXPECT_EQ(ReadBytes(file), "[配置]\r\na=1\r\n");

        EXPECT_EQ(ReadBytes(victim), "precious");
        EXPECT_FALSE(fs::exists(throughLink));
        EXPECT_EQ(fs::symlink_status(lockName).type(), before.type());
        EXPECT_EQ(fs::symlink_status(lockName).permissions(), before.permissions());
    }
}

// Runs `body` as an ordinary user: as root every folder can be opened.
void AsOrdinaryUser(const fs::path& folder, const std::function<void()>& body) {
    // A process that is not root already works under ordinary limits, so body runs in place.
    if (::geteuid() != 0) return body();
    const uid_t nobody = 65534;
    // The folder is given to nobody, and its parent gets search permission for others, so the
    // child can reach and write the folder once it is nobody.
    ASSERT_EQ(::chown(folder.c_str(), nobody, nobody), 0);
    fs::permissions(folder.parent_path(), fs::perms::others_exec, fs::perm_options::add);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // setgroups and setgid come before setuid, because once root is given up the other two
        // calls would be refused. Any failure exits with 3 before body runs.
        if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) ::_exit(3);
        try {
            body();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            ::_exit(2);
        }
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "as an ordinary user: status " << status;
}

TEST_F(SettingsTest, TheLockHoldsInAFolderThatCannotBeListed) {
    fs::path locked = folder.path() / "locked";
    fs::create_directory(locked);
    AsOrdinaryUser(locked, [&] {
        fs::path inside = locked / "settings.ylz";
        SettingsFile settings(inside);
        settings.WriteSetting("配置", "a", "1");
        // Writable and searchable, but not readable: the folder itself
        // cannot be opened.
        fs::permissions(locked, fs::perms::owner_write | fs::perms::owner_exec);
        durable::FolderLock held;
        // The folder is writable and searchable but not readable, yet the lock can still be taken
        // and held, and a write made meanwhile waits.
        ASSERT_EQ(durable::FolderLock::acquire(locked, std::chrono::milliseconds(0), held),
                  durable::FolderLock::Result::Locked);
        settings.setLockWait(std::chrono::milliseconds(0));
        settings.WriteSetting("配置", "a", "2");
        EXPECT_EQ(ReadBytes(inside), "[配置]\r\na=1\r\n") << "written while another copy held the lock";
        held = durable::FolderLock();
        // Once the lock is free the next write lands, and the value 3 takes the place of the
        // waiting 2.
        settings.WriteSetting("配置", "a", "3");
        EXPECT_EQ(ReadBytes(inside), "[配置]\r\na=3\r\n");
        // With neither lock to be had (the folder cannot be opened, and a
        // link stands at the lock file's name), nothing is written at all.
        fs::remove(locked / ".settings.lock");
        fs::create_symlink(locked / "elsewhere", locked / ".settings.lock");
        // The folder cannot be opened and a link stands at the lock's name, so neither lock can be
        // had and the write of 4 is never made.
        EXPECT_EQ(durable::FolderLock::acquire(locked, std::chrono::milliseconds(0), held),
                  durable::FolderLock::Result::Unsupported);
        settings.WriteSetting("配置", "a", "4");
        EXPECT_EQ(ReadBytes(inside), "[配置]\r\na=3\r\n");
        // Full permissions come back so the folder can be listed and the lock entry removed before
        // the check for leftovers.
        fs::permissions(locked, fs::perms::owner_all);
        fs::remove(locked / ".settings.lock");
        EXPECT_TRUE(Litter(locked, "settings.ylz").empty());
    });
}

// Hostile shapes of a file of about 1 MB: whatever it holds, what the parsed
// document holds on the heap (as the program's operator new counts it) stays
// a small multiple of its size, and it still reads and writes back byte for
// byte.
TEST(IniDocumentMemory, StaysASmallMultipleOfTheFileWhateverItHolds) {
    auto repeated = [](const std::string& head, const std::string& line) {
        std::string bytes = head;
        while (bytes.size() < (1u << 20)) bytes += line;
        return bytes;
    };
    auto numbered = [](const std::string& head, const char* before, const char* after) {
        std::string bytes = head;
        for (int i = 0; bytes.size() < (1u << 20); ++i) bytes += before + std::to_string(i) + after;
        return bytes;
    };
    struct Case {
        const char* name;
        std::string bytes;
        // Blank lines, comments and keys outside a section may cost 1.5 heap bytes per file byte;
        // cases made of keys or sections may cost 12.
        double limit;  // bytes held per byte of the file
    };
    const Case cases[] = {
        {"blank LF lines", repeated("[a]\nk=1\n", "\n"), 1.5},
        {"blank CR LF lines", repeated("[a]\nk=1\n", "\r\n"), 1.5},
        {"mixed blank lines", repeated("[a]\nk=1\n", "\n\r\n\r\r\n \n"), 1.5},
        {"comments and junk", repeated("[a]\n", ";\nx\n  \n"), 1.5},
        {"one key repeated", repeated("[a]\n", "k=\n"), 12},
        {"distinct keys", numbered("[a]\n", "", "=\n"), 12},
        {"distinct sections", numbered("", "[", "]\n"), 12},
        {"keys outside a section", repeated("", "k=\n"), 1.5},
    };
    for (const Case& c : cases) {
        // Measured before doc is constructed, so every allocation it makes is counted. c.bytes was
        // built earlier and falls outside the count.
        const std::size_t before = test::heapBytesInUse();
        IniDocument doc;
        doc.parse(c.bytes);
        const std::size_t held = test::heapBytesInUse() - before;
        EXPECT_LE(double(held), c.limit * double(c.bytes.size())) << c.name;
        // The bytes come back exactly, so blank and odd lines are kept rather than dropped to save
        // memory.
        EXPECT_EQ(doc.serialize(), c.bytes) << c.name;
    }
    IniDocument blank;
    blank.parse(repeated("[a]\nk=1\n", "\n") + "[b]\r\n\r\nz=2\r\n\n");
    EXPECT_EQ(blank.find("a", "k").value_or("?"), "1");
    EXPECT_EQ(blank.find("b", "z").value_or("?"), "2");
    blank.set("a", "new", "3");
    // Traced over the first 17 bytes: "[a]\n" and "k=1\n" make 8, the new "new=3\r\n" adds 7, and
    // two blank "\n" lines follow. The key goes after k=1, before the run of blank lines, and
    // takes CR LF.
    EXPECT_EQ(blank.serialize().substr(0, 17), "[a]\nk=1\nnew=3\r\n\n\n");
}

}  // namespace
}  // namespace yy
