// Reading a whole file with the stamp of its version, replacing a file
// whole (what killed writers left going, read-only files staying, a reader
// at that moment waited out), and the folder lock that two running copies
// share.
#include "tests/contract/durable_file_contract.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <memory>
#include <string>
#include <thread>

#include "store/durable_file.h"
#include "tests/support/temp_folder.h"

namespace yy::contract {
namespace {

namespace fs = std::filesystem;
using namespace yy::durable;
using std::chrono::milliseconds;

// The names in a folder, sorted, without the lock file that stays there.
std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> out;
    for (const auto& entry : fs::directory_iterator(folder)) out.insert(entry.path().filename().string());
    out.erase(kFolderLockName);
    return out;
}

void write(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool sameFile(const FileStamp& a, const FileStamp& b) { return a.device == b.device && a.inode == b.inode; }

bool datedAfter(const FileStamp& later, const FileStamp& earlier) {
    return later.mtimeSeconds > earlier.mtimeSeconds ||
           (later.mtimeSeconds == earlier.mtimeSeconds && later.mtimeNanoseconds > earlier.mtimeNanoseconds);
}

}  // namespace

TEST_P(DurableFileContract, StampsTellMissingFailedAndPresentFiles) {
    test::TempFolder folder("yy-durable");
    const fs::path file = folder.path() / "a.ylz";
    EXPECT_EQ(StampOf(file).state, FileStamp::State::Missing);
    EXPECT_EQ(StampOf(folder.path() / "no folder" / "a.ylz").state, FileStamp::State::Missing);
    EXPECT_EQ(StampOf(folder.path()).state, FileStamp::State::Failed) << "a folder is no settings file";

    write(file, "12345");
    const FileStamp stamp = StampOf(file);
    EXPECT_EQ(stamp.state, FileStamp::State::Present);
    EXPECT_EQ(stamp.size, 5u);
    EXPECT_EQ(StampOf(file), stamp) << "the same version, the same stamp";
    EXPECT_EQ(StampOf(file / "below").state, FileStamp::State::Missing) << "a file on the way";

    write(file, "1234567");  // edited in place by someone else
    const FileStamp edited = StampOf(file);
    EXPECT_NE(edited, stamp);
    write(file, "7654321");  // and again a second later, to the same size
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(1));
    EXPECT_NE(StampOf(file), edited);
}

TEST_P(DurableFileContract, ReadsTheWholeFileWithTheStampOfThatVersion) {
    test::TempFolder folder("yy-durable");
    const fs::path file = folder.path() / "a.ylz";
    std::string bytes = "old";
    FileStamp stamp;
    FileHandle pin;
    EXPECT_EQ(ReadWholeFile(file, 100, bytes, stamp, pin), ReadResult::Missing);
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(stamp.state, FileStamp::State::Missing);
    EXPECT_FALSE(pin.open());

    EXPECT_EQ(ReadWholeFile(folder.path(), 100, bytes, stamp, pin), ReadResult::Failed);
    EXPECT_EQ(stamp.state, FileStamp::State::Failed);

    const char raw[] = "[\xC5\xE4\xD6\xC3]\r\n\0x=1\r\n";  // GBK and a NUL byte
    const std::string content(raw, sizeof raw - 1);
    write(file, content);
    ASSERT_EQ(ReadWholeFile(file, content.size(), bytes, stamp, pin), ReadResult::Ok) << "exactly the limit";
    EXPECT_EQ(bytes, content);
    EXPECT_EQ(stamp, StampOf(file));
    EXPECT_EQ(pin.open(), pinsHoldVersions());

    FileHandle other;
    EXPECT_EQ(ReadWholeFile(file, content.size() - 1, bytes, stamp, other), ReadResult::TooLarge);
    EXPECT_TRUE(bytes.empty());

    write(file, "");
    ASSERT_EQ(ReadWholeFile(file, 100, bytes, stamp, other), ReadResult::Ok);
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(stamp.size, 0u);
}

TEST_P(DurableFileContract, ReplacingWritesANewVersionAndLeavesNothingBeside) {
    test::TempFolder folder("yy-durable");
    const fs::path file = folder.path() / "a.ylz";
    for (const bool locked : {true, false}) {
        SCOPED_TRACE(locked ? "under the lock" : "without the lock");
        FolderLock lock;
        if (locked) {
            ASSERT_EQ(FolderLock::acquire(folder.path(), milliseconds(0), lock), FolderLock::Result::Locked);
        }

        FileStamp first, second;
        FileHandle firstPin, secondPin;
        ASSERT_TRUE(ReplaceFile(file, "one", lock, first, firstPin));
        EXPECT_EQ(read(file), "one");
        EXPECT_EQ(first, StampOf(file));
        EXPECT_EQ(firstPin.open(), pinsHoldVersions());

        // Same size, new version: the stamp still tells them apart.
        ASSERT_TRUE(ReplaceFile(file, "two", lock, second, secondPin));
        EXPECT_EQ(read(file), "two");
        EXPECT_EQ(second, StampOf(file));
        EXPECT_NE(second, first);
        EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"a.ylz"});
        fs::remove(file);
    }
}

// Another copy of the program may be reading the file at the moment it is
// replaced (Windows cannot rename over a file that is open): the change
// waits for the read to end rather than fail.
TEST_P(DurableFileContract, AReadInAnotherCopyAtTheMomentOfAChangeIsWaitedOut) {
    test::TempFolder folder("yy-durable");
    const fs::path file = folder.path() / fs::path(u8"播放列表.ylz");
    FolderLock lock;
    ASSERT_EQ(FolderLock::acquire(folder.path(), milliseconds(0), lock), FolderLock::Result::Locked);
    FileStamp first, second;
    FileHandle pin;
    ASSERT_TRUE(ReplaceFile(file, "[a]\r\nk=1\r\n", lock, first, pin));
    auto reader = std::make_unique<std::ifstream>(file, std::ios::binary);
    ASSERT_TRUE(reader->is_open());
    std::thread reading([&reader] {
        std::this_thread::sleep_for(milliseconds(20));  // the other copy's read
        reader.reset();
    });
    const bool replaced = ReplaceFile(file, "[a]\r\nk=2\r\n", lock, second, pin);
    reading.join();
    ASSERT_TRUE(replaced);
    EXPECT_EQ(read(file), "[a]\r\nk=2\r\n");
    EXPECT_EQ(StampOf(file), second);
    EXPECT_NE(second, first);
}

// A change under the lock first removes what writers of the same file
// killed mid-change left beside it: plain files named as a writer names its
// new version ("." NAME "." six letters or digits ".new"); names alike,
// another file's, and folders stay. A file someone made read-only is left
// as it is.
TEST_P(DurableFileContract, LeftoversOfKilledWritersGoAndReadOnlyFilesStay) {
    test::TempFolder folder("yy-durable");
    const fs::path file = folder.path() / "a.ylz";
    const std::set<std::string> kept{".a.ylz.new",         ".a.ylz.keep.new",   ".a.ylz.a1.new",
                                     ".a.ylz.1234.new",    ".a.ylz.Q9w8E7x.new", ".b.ylz.Q9w8E7.new"};
    for (const std::string& name : kept) write(folder.path() / name, "[a]\r\nk=ha");
    write(folder.path() / ".a.ylz.Q9w8E7.new", "[a]\r\nk=ha");
    fs::create_directory(folder.path() / ".a.ylz.Dir000.new");
    FolderLock lock;
    ASSERT_EQ(FolderLock::acquire(folder.path(), milliseconds(0), lock), FolderLock::Result::Locked);
    FileStamp stamp;
    FileHandle pin;
    ASSERT_TRUE(ReplaceFile(file, "[a]\r\nk=1\r\n", lock, stamp, pin));
    std::set<std::string> left = kept;
    left.insert({"a.ylz", ".a.ylz.Dir000.new"});
    EXPECT_EQ(namesIn(folder.path()), left) << "the leftover .a.ylz.Q9w8E7.new goes, and only it";
    EXPECT_EQ(ResolveLinks(file), file) << "a plain file is its own target";

    pin = FileHandle();
    fs::permissions(file, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    EXPECT_FALSE(ReplaceFile(file, "[a]\r\nk=2\r\n", lock, stamp, pin));
    EXPECT_EQ(read(file), "[a]\r\nk=1\r\n");
    fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);  // so that the folder can go
}

// What the settings file relies on: while it holds a stamp with its pin,
// "the stamp is still the same" means "still that version", however fast
// versions of the same size follow each other, and a held pin never stops
// a writer. The version held starts out dated an hour ahead of the clock,
// as a file from a machine whose clock runs ahead would be.
TEST_P(DurableFileContract, NoLaterVersionHasAHeldStampAndPinsStopNoWriter) {
    test::TempFolder folder("yy-durable");
    const fs::path file = folder.path() / "a.ylz";
    FolderLock lock;
    ASSERT_EQ(FolderLock::acquire(folder.path(), milliseconds(0), lock), FolderLock::Result::Locked);
    {
        FileStamp written;
        FileHandle writtenPin;  // dropped: only the reader's pin holds the version
        ASSERT_TRUE(ReplaceFile(file, "one", lock, written, writtenPin));
    }
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::hours(1));

    std::string bytes;
    FileStamp held;
    FileHandle heldPin;
    ASSERT_EQ(ReadWholeFile(file, 100, bytes, held, heldPin), ReadResult::Ok);
    EXPECT_EQ(heldPin.open(), pinsHoldVersions());
    FileStamp previous = held;
    for (int i = 0; i < 24; ++i) {
        SCOPED_TRACE("version " + std::to_string(i + 2));
        FileStamp stamp;
        FileHandle pin;  // dropped at once: its identity may well come back
        ASSERT_TRUE(ReplaceFile(file, i % 2 ? "one" : "two", lock, stamp, pin)) << "a held pin stops no writer";
        EXPECT_NE(stamp, held);
        EXPECT_EQ(StampOf(file), stamp);
        if (pinsHoldVersions())
            EXPECT_FALSE(sameFile(stamp, held)) << "the held version's identity is not handed out again";
        else
            EXPECT_TRUE(datedAfter(stamp, previous)) << "each version is dated after the one it replaces";
        previous = stamp;
    }
    EXPECT_EQ(read(file), "one");
}

TEST_P(DurableFileContract, ReplacingIntoAMissingFolderFailsAndMakesNothing) {
    test::TempFolder folder("yy-durable");
    const fs::path file = folder.path() / "gone" / "a.ylz";
    FolderLock unheld;
    FileStamp stamp;
    FileHandle pin;
    EXPECT_FALSE(ReplaceFile(file, "x", unheld, stamp, pin));
    EXPECT_FALSE(pin.open());
    EXPECT_TRUE(namesIn(folder.path()).empty());
}

TEST_P(DurableFileContract, TheFolderLockIsHeldByOneAtATime) {
    test::TempFolder folder("yy-durable");
    FolderLock first;
    ASSERT_EQ(FolderLock::acquire(folder.path(), milliseconds(0), first), FolderLock::Result::Locked);
    EXPECT_TRUE(first.held());

    FolderLock second;
    EXPECT_EQ(FolderLock::acquire(folder.path(), milliseconds(20), second), FolderLock::Result::Busy);
    EXPECT_FALSE(second.held());

    first = FolderLock();  // released
    EXPECT_EQ(FolderLock::acquire(folder.path(), milliseconds(0), second), FolderLock::Result::Locked);
    EXPECT_TRUE(second.held());

    FolderLock none;
    EXPECT_EQ(FolderLock::acquire(folder.path() / "gone", milliseconds(0), none), FolderLock::Result::NoFolder);
    EXPECT_FALSE(none.held());
}

// Whatever stands at the lock file's name (here a folder, as anyone who can
// write into the folder may put there), two copies still exclude each
// other, and a copy that took the lock keeps it when the name is taken from
// under it.
TEST_P(DurableFileContract, TheLockExcludesWhateverStandsAtTheLockFilesName) {
    test::TempFolder folder("yy-durable");
    const fs::path lockName = folder.path() / kFolderLockName;
    for (const bool swappedWhileHeld : {false, true}) {
        SCOPED_TRACE(swappedWhileHeld ? "taken from under a held lock" : "there before");
        fs::remove_all(lockName);
        FolderLock first, second;
        if (!swappedWhileHeld) fs::create_directory(lockName);
        ASSERT_EQ(FolderLock::acquire(folder.path(), milliseconds(0), first), FolderLock::Result::Locked);
        if (swappedWhileHeld) {
            fs::rename(lockName, folder.path() / "moved away");
            fs::create_directory(lockName);
        }
        EXPECT_EQ(FolderLock::acquire(folder.path(), milliseconds(20), second), FolderLock::Result::Busy);
        first = FolderLock();
        ASSERT_EQ(FolderLock::acquire(folder.path(), milliseconds(0), second), FolderLock::Result::Locked);

        FileStamp stamp;
        FileHandle pin;
        EXPECT_TRUE(ReplaceFile(folder.path() / "a.ylz", "x", second, stamp, pin));
        EXPECT_EQ(read(folder.path() / "a.ylz"), "x");
        EXPECT_TRUE(fs::is_directory(lockName));
        EXPECT_TRUE(fs::is_empty(lockName)) << "nothing is written into it";
        fs::remove_all(folder.path() / "moved away");
    }
}

}  // namespace yy::contract
