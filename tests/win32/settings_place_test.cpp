// The place of the settings file under Wine, with its fallback to the
// application-data folder. (The settings file's Windows calls pass the
// contract of tests/contract/.)
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include "backends/win32/settings_place.h"
#include "backends/win32/win32_text.h"
#include "store/settings.h"
#include "tests/win32/win32_temp.h"

namespace yy {
namespace {

using testing::Win32TempFolder;

// Each case calls chooseSettingsPlace with the same application-data fallback. The first two use
// one preferred folder: the first case makes it and the second finds it already there. A missing
// parent or drive falls back to application data plus 柚柚音乐. Whichever folder is chosen must exist
// afterwards, and the file name is always 播放列表.ylz inside it.
TEST(SettingsPlace, TheFixedFolderWhenItCanBeMadeElseApplicationData) {
    Win32TempFolder preferredBase, appData;
    struct Case {
        const char* name;
        Text preferred;
        Text expectedFolder;
    };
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
        EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) << c.name;
    }
    EXPECT_EQ(win32::defaultSettingsFolder(), "D:\\Program Files\\柚柚音乐");
    EXPECT_FALSE(win32::applicationDataFolder().empty());
}

// The folder is the shell's own, found without loading the shell's library.
TEST(SettingsPlace, ApplicationDataIsTheShellsFolderWithoutTheShell) {
    // shell32 must not already be loaded, or the check after the call would prove nothing.
    ASSERT_EQ(::GetModuleHandleA("shell32.dll"), nullptr);
    const Text folder = win32::applicationDataFolder();
    EXPECT_EQ(::GetModuleHandleA("shell32.dll"), nullptr);
    // The result must equal what the shell's own CSIDL_APPDATA lookup gives.
    EXPECT_EQ(folder, win32::shellFolder(CSIDL_APPDATA));
    EXPECT_FALSE(folder.empty());
}

// Each start chooses the place anew from a drive that is not there. The block's end destroys the
// first SettingsFile before the second reads, so 240 can only come from the fallback file on disk.
TEST(SettingsPlace, AFallbackPlaceKeepsSettingsFromOneStartToTheNext) {
    Win32TempFolder appData;
    auto start = [&] { return win32::chooseSettingsPlace("Q:\\Program Files\\柚柚音乐", [&] { return appData.text(); }); };
    {
        SettingsFile settings(start().file);
        settings.WriteSetting("配置", "透明度", 240);
    }
    SettingsFile again(start().file);
    EXPECT_EQ(again.ReadSettingNumber("配置", "透明度"), 240);
}

}  // namespace
}  // namespace yy
