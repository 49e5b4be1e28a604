// The settings file's Windows calls on a real file system under Wine: atomic
// replacing, stamps that tell versions apart, the folder lock, and the place
// of the settings file with its fallback to the application-data folder.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <thread>

#include "backends/win32/settings_place.h"
#include "backends/win32/win32_text.h"
#include "store/durable_file.h"
#include "store/settings.h"
#include "tests/win32/win32_temp.h"

namespace yy {
namespace {

using durable::FileStamp;
using durable::FolderLock;
using durable::ReadResult;
using testing::Win32TempFolder;

// Reads the whole file as raw bytes, so the test sees the exact bytes on disk with CRLFs kept; a
// file that cannot be opened reads as an empty string.
std::string bytesOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each test works in a temporary folder from Win32TempFolder, on a file whose name is not ASCII,
// so the calls are exercised through pathFromText with such names.
class DurableFile : public ::testing::Test {
protected:
    Win32TempFolder folder;
    std::filesystem::path file = win32::pathFromText(folder.text() + "\\播放列表.ylz");

    // Takes the folder lock, then replaces the file under it. The lock and the pin live only for
    // this call. EXPECT rather than ASSERT lets a failed acquire fall through to ReplaceFile,
    // which then reports the failure as its result.
    bool replace(const std::string& bytes, FileStamp& stamp) {
        FolderLock lock;
        EXPECT_EQ(FolderLock::acquire(folder.path(), std::chrono::milliseconds(500), lock),
                  FolderLock::Result::Locked);
        durable::FileHandle pin;
        return durable::ReplaceFile(file, bytes, lock, stamp, pin);
    }
};

TEST_F(DurableFile, ReplacesWholeAndEveryVersionHasItsOwnStamp) {
    ASSERT_FALSE(folder.text().empty());
    // Before anything is written, the stamp says Missing rather than Failed.
    EXPECT_EQ(durable::StampOf(file).state, FileStamp::State::Missing);

    FileStamp first, second;
    ASSERT_TRUE(replace("[配置]\r\n透明度=240\r\n", first));
    // The stamp ReplaceFile hands back is the one StampOf reads afterwards, so a later check can
    // tell whether anyone has replaced the file since.
    EXPECT_EQ(first, durable::StampOf(file));
    // Windows cannot rename over an open file: another copy of the program
    // reading it at that moment is waited out.
    HANDLE reader = ::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    // The reader's handle is closed 20 ms into the second replace. That replace has to wait for
    // the reader to go away rather than fail at once.
    std::thread readerDone([reader] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ::CloseHandle(reader);
    });
    bool replaced = replace("[配置]\r\n透明度=200\r\n", second);
    // Joined before any ASSERT can return from the test: destroying a still-joinable std::thread
    // calls std::terminate.
    readerDone.join();
    ASSERT_TRUE(replaced);
    // Two versions of the file carry different stamps.
    EXPECT_NE(first, second);
    EXPECT_EQ(second, durable::StampOf(file));
    EXPECT_EQ(bytesOf(file), "[配置]\r\n透明度=200\r\n");

    std::string bytes;
    FileStamp read;
    durable::FileHandle pin;
    // The limit is 1 << 20 bytes, far above this file's size. The read hands back the same stamp
    // as the replace.
    EXPECT_EQ(durable::ReadWholeFile(file, 1 << 20, bytes, read, pin), ReadResult::Ok);
    EXPECT_EQ(bytes, "[配置]\r\n透明度=200\r\n");
    EXPECT_EQ(read, second);
    // Any limit below the file's size gives TooLarge instead of a cut-off read.
    EXPECT_EQ(durable::ReadWholeFile(file, 4, bytes, read, pin), ReadResult::TooLarge);

    // Nothing but the file and the lock is left in the folder.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        auto name = entry.path().filename();
        // Only the settings file and the lock file named kFolderLockName may remain, so no
        // temporary file from either replace is left behind.
        EXPECT_TRUE(name == file.filename() || name == durable::kFolderLockName) << win32::textFromPath(name);
    }
}

TEST_F(DurableFile, MissingFoldersAndFoldersInTheFilesPlace) {
    std::string bytes;
    FileStamp stamp;
    durable::FileHandle pin;
    // An absent file in an existing folder reads as Missing.
    EXPECT_EQ(durable::ReadWholeFile(file, 1024, bytes, stamp, pin), ReadResult::Missing);
    auto deeper = win32::pathFromText(folder.text() + "\\无\\播放列表.ylz");
    EXPECT_EQ(durable::StampOf(deeper).state, FileStamp::State::Missing);
    FolderLock lock;
    // The folder 无 does not exist, so the lock reports NoFolder instead of waiting out its 10 ms.
    EXPECT_EQ(FolderLock::acquire(deeper.parent_path(), std::chrono::milliseconds(10), lock),
              FolderLock::Result::NoFolder);
    // With the lock never taken, ReplaceFile refuses, and it makes no folder for the file.
    EXPECT_FALSE(durable::ReplaceFile(deeper, "x", lock, stamp, pin));

    // A folder standing where the file should be is neither Missing nor a file: both the stamp and
    // the read report Failed.
    ASSERT_TRUE(::CreateDirectoryA((folder.text() + "\\播放列表.ylz").c_str(), nullptr));
    EXPECT_EQ(durable::StampOf(file).state, FileStamp::State::Failed);
    EXPECT_EQ(durable::ReadWholeFile(file, 1024, bytes, stamp, pin), ReadResult::Failed);
}

// Only a plain file named as a writer of this program names its new
// version ("." NAME "." six letters or digits ".new") is a leftover; names
// alike, another file's, and folders stay. (That it must be this user's
// too cannot be shown here: Wine keeps no other owner a program sets.)
TEST_F(DurableFile, LeftoversOfKilledWritersGoAndReadOnlyFilesStay) {
    const Text base = folder.text() + "\\.播放列表.ylz";
    const Text leftover = base + ".Q9w8E7.new";
    // Each kept name misses the leftover pattern in one way: no six-letter tag, a tag of four
    // letters, two or four characters, seven characters, or another file's name.
    const Text kept[] = {base + ".new", base + ".keep.new", base + ".a1.new", base + ".1234.new",
                         base + ".Q9w8E7x.new", folder.text() + "\\.其他.ylz.Q9w8E7.new"};
    for (const Text& name : kept) {
        HANDLE h = ::CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE) << name;
        ::CloseHandle(h);
    }
    HANDLE h = ::CreateFileA(leftover.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    ::CloseHandle(h);
    // A folder that matches the pattern exactly (Dir000 has six characters) must stay, because
    // only plain files count as leftovers.
    const Text folderAlike = base + ".Dir000.new";
    ASSERT_TRUE(::CreateDirectoryA(folderAlike.c_str(), nullptr));
    FileStamp stamp;
    // The replace clears leftovers as it runs, so after it only the matching plain file is gone.
    ASSERT_TRUE(replace("a=1\r\n", stamp));
    EXPECT_EQ(::GetFileAttributesA(leftover.c_str()), INVALID_FILE_ATTRIBUTES) << "this file's leftover is gone";
    for (const Text& name : kept) EXPECT_NE(::GetFileAttributesA(name.c_str()), INVALID_FILE_ATTRIBUTES) << name;
    EXPECT_NE(::GetFileAttributesA(folderAlike.c_str()), INVALID_FILE_ATTRIBUTES);

    // A read-only file cannot be replaced: the replace returns false and the old contents stay.
    ASSERT_TRUE(::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(replace("a=2\r\n", stamp));
    EXPECT_EQ(bytesOf(file), "a=1\r\n");
    ::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(durable::ResolveLinks(file), file) << "a plain file is its own target";
}

TEST_F(DurableFile, TheFolderLockIsHeldByOneAtATime) {
    FolderLock first, second;
    ASSERT_EQ(FolderLock::acquire(folder.path(), std::chrono::milliseconds(10), first), FolderLock::Result::Locked);
    // A second holder waits its 30 ms and gets Busy while the first is held.
    EXPECT_EQ(FolderLock::acquire(folder.path(), std::chrono::milliseconds(30), second), FolderLock::Result::Busy);
    // Assigning an empty FolderLock gives the held lock up, which the next acquire proves.
    first = FolderLock();
    EXPECT_EQ(FolderLock::acquire(folder.path(), std::chrono::milliseconds(10), second), FolderLock::Result::Locked);
}

TEST(SettingsPlace, TheFixedFolderWhenItCanBeMadeElseApplicationData) {
    Win32TempFolder preferredBase, appData;
    struct Case {
        const char* name;
        Text preferred;
        Text expectedFolder;
    };
    // The cases run in order: the first one makes the folder and the second finds it already
    // there. Only one level is made, so a missing parent falls back to the application-data
    // folder, and so does a drive that does not exist.
    const Case cases[] = {
        {"made one level", preferredBase.text() + "\\柚柚音乐", preferredBase.text() + "\\柚柚音乐"},
        {"already there", preferredBase.text() + "\\柚柚音乐", preferredBase.text() + "\\柚柚音乐"},
        {"parent missing", preferredBase.text() + "\\无\\柚柚音乐", appData.text() + "\\柚柚音乐"},
        {"no such drive", "Q:\\Program Files\\柚柚音乐", appData.text() + "\\柚柚音乐"},
    };
    for (const Case& c : cases) {
        SettingsPlace place = win32::chooseSettingsPlace(c.preferred, [&] { return appData.text(); });
        EXPECT_EQ(win32::textFromPath(place.folder), c.expectedFolder) << c.name;
        EXPECT_EQ(win32::textFromPath(place.file), c.expectedFolder + "\\播放列表.ylz") << c.name;
        DWORD attributes = ::GetFileAttributesA(c.expectedFolder.c_str());
        // In every case the chosen folder exists as a directory afterwards.
        EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) << c.name;
    }
    EXPECT_EQ(win32::defaultSettingsFolder(), "D:\\Program Files\\柚柚音乐");
    EXPECT_FALSE(win32::applicationDataFolder().empty());
}

TEST(SettingsPlace, AFallbackPlaceKeepsSettingsFromOneStartToTheNext) {
    Win32TempFolder appData;
    auto start = [&] { return win32::chooseSettingsPlace("Q:\\Program Files\\柚柚音乐", [&] { return appData.text(); }); };
    {
        // The first SettingsFile is gone before the second one opens the same file, and each start
        // picks the same fallback place.
        SettingsFile settings(start().file);
        settings.WriteSetting("配置", "透明度", 240);
    }
    SettingsFile again(start().file);
    EXPECT_EQ(again.ReadSettingNumber("配置", "透明度"), 240);
}

}  // namespace
}  // namespace yy
